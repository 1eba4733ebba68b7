// import-pcf --force writes the project, never what a link reaches, and puts
// each file in place only when every one is whole, so a full disk leaves the
// project as it was; a project the loader would refuse is not written.
#include <string>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "pcfimport/import_pcf.h"

namespace {

using cli_test::fs::exists;
using cli_test::ReadFile;
using cli_test::WriteFile;
namespace fs = std::filesystem;

// Gives each test a scratch directory with a real PCF in it as p.pcf. The base's SetUp runs first,
// as the copy is written below dir_.
class ProjectWriter : public cli_test::Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    WriteFile(dir_ / "p.pcf", ReadFile(PCFGEN_FIXTURES "/sketchrun/demo.pcf"));
  }
};

TEST_F(ProjectWriter, LinksAreReplacedNotWrittenThrough) {
  WriteFile(dir_ / "victim.txt", "keep\n");
  WriteFile(dir_ / "other/ISOSymbols.csv", "other's table\n");
  fs::create_directories(dir_ / "t");
  // A relative link is resolved from the directory it is in, so from t the target ../victim.txt is
  // the file beside t.
  fs::create_symlink("../victim.txt", dir_ / "t/model.json");
  fs::create_symlink("../other", dir_ / "t/tables");
  const auto o = Shell("pcfgen import-pcf p.pcf -o t --force");
  // Exit code 1 is accepted besides 0; the runs below that write nothing end with 2.
  EXPECT_LE(o.exit_code, 1) << o.err;
  EXPECT_EQ(ReadFile(dir_ / "victim.txt"), "keep\n");
  EXPECT_EQ(ReadFile(dir_ / "other/ISOSymbols.csv"), "other's table\n");
  // The links must be gone, not merely unused: a real file and a real directory stand in their
  // place.
  EXPECT_FALSE(fs::is_symlink(dir_ / "t/model.json"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "t/tables"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "t/tables/ISOSymbols.csv"));
  EXPECT_EQ(Shell("pcfgen check t").exit_code, 0);
}

TEST_F(ProjectWriter, ADanglingLinkIsNamedAsOne) {
  fs::create_symlink("nowhere", dir_ / "dangling");
  for (const char* command : {"pcfgen import-pcf p.pcf -o dangling", "pcfgen init dangling"}) {
    SCOPED_TRACE(command);
    const auto o = Shell(command);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_NE(o.err.find("dangling: is a symbolic link to nothing (its target does not exist)"), std::string::npos)
        << o.err;
    // The link's target must not come into being either, as it would if the project were created
    // through the link.
    EXPECT_FALSE(exists(dir_ / "nowhere"));
  }
}

// Needs a mount namespace of its own (root) for a small file system.
TEST_F(ProjectWriter, AFullDiskLeavesTheProjectAsItWas) {
  if (Shell("unshare -m true").exit_code != 0) GTEST_SKIP() << "no mount namespace for a full disk";
  fs::create_directories(dir_ / "full");
  // The first import fills a 400 kB file system in part, and its model is copied outside it. dd
  // then takes the rest and is expected to fail, hence the semicolon after it and not &&. The
  // second import meets the full disk; cmp and the count of names with "part" show what it left.
  const auto o = Shell(
      "unshare -m sh -c 'mount -t tmpfs -o size=400k tmpfs full && "
      "{ pcfgen import-pcf p.pcf -o full/t >/dev/null; test $? -le 1; } && cp full/t/model.json before.json && "
      "dd if=/dev/zero of=full/filler bs=1k count=1000 2>/dev/null; "
      "pcfgen import-pcf p.pcf -o full/t --force; echo \"exit $?\"; "
      "cmp full/t/model.json before.json && echo same; ls full/t full/t/tables | grep -c part'");
  EXPECT_NE(o.out.find("exit 2\n"), std::string::npos) << o.out << o.err;
  EXPECT_NE(o.err.find("cannot be written (disk full?); nothing was written"), std::string::npos) << o.err;
  // "same" from cmp and then 0 from grep: the old model is unchanged and no name with "part"
  // remains.
  EXPECT_NE(o.out.find("same\n0\n"), std::string::npos) << "the project is whole, no partial file left\n" << o.out;
}

TEST_F(ProjectWriter, AProjectTheLoaderWouldRefuseIsNotWritten) {
  pcfimport::ImportResult result;
  result.files["model.json"] = "{}\n";
  // 64 << 20 is 67108864 bytes, so this is one byte over the limit.
  result.files["tables/ISOSymbols.csv"] = std::string((std::size_t{64} << 20) + 1, 'x');
  const std::string problem = pcfimport::WriteProject(result, (dir_ / "big").string(), false);
  EXPECT_NE(problem.find("tables/ISOSymbols.csv would be larger than the 64 MB pcfgen reads; nothing was written"),
            std::string::npos)
      << problem;
  // Not even the directory is there, so the size is checked before anything is created.
  EXPECT_FALSE(exists(dir_ / "big"));
}

}  // namespace
