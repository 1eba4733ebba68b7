// Project files that are no plain files (links to devices, FIFOs, folders,
// links that lead nowhere) or that are too large are refused with the path.
#include "filehost/project/project_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filehost/project/session.h"
#include "filehost/rules/lua_rule.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

// Reaches the file checks in three ways: opening a whole project, calling ReadProjectFile directly
// and running a rule script. The project tests put one bad entry into an otherwise empty scratch
// folder and leave the verdict to ExpectRefused, which wants no session and a single problem. Each
// case has its own ScratchDir, since a leftover entry would add a second problem. Limits are in
// units of 1 << 20 bytes and come from the filehost constants, so the size case moves with them.
struct ProjectFile {
  const char* name;
  std::size_t limit_mb;
};
constexpr ProjectFile kFiles[] = {
    {"model.json", filehost::kModelLimitMb},
    {"project.toml", filehost::kSettingsLimitMb},
    {"tables/ISOSymbols.csv", filehost::kTableLimitMb},
    {"catalogs/ORNCluUIErrorMsg.txt", filehost::kCatalogLimitMb},
};

// Opens the project and expects exactly one problem, on `path`, saying `fragment`.
void ExpectRefused(const ScratchDir& project, const std::string& path, const std::string& fragment) {
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(project.Dir(), errors);
  EXPECT_FALSE(session) << path;
  // Guards the errors[0] uses below. It only leaves this helper, so the calling test goes on with
  // its next case.
  ASSERT_EQ(errors.size(), 1u) << path << (errors.empty() ? "" : ": " + errors[0].Render());
  // rfind from position 0 can match only at the start, so the message has to open with the path.
  EXPECT_EQ(errors[0].Render().rfind(path + ": ", 0), 0u) << errors[0].Render();
  EXPECT_NE(errors[0].message.find(fragment), std::string::npos) << errors[0].Render();
}

void MakeParent(const std::string& path) { fs::create_directories(fs::path(path).parent_path()); }

TEST(ProjectFile, SpecialFilesAreRefusedWithThePath) {
  for (const ProjectFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    {
      ScratchDir project;
      const std::string path = project.Path(f.name);
      MakeParent(path);
      // /dev/zero never reaches an end, so a read up to end of file would not finish.
      fs::create_symlink("/dev/zero", path);
      ExpectRefused(project, path, "is a character device, not a regular file");
    }
    {
      ScratchDir project;
      const std::string path = project.Path(f.name);
      MakeParent(path);
      // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      ExpectRefused(project, path, "is a FIFO, not a regular file");
    }
    {
      ScratchDir project;
      const std::string path = project.Path(f.name);
      fs::create_directories(path);
      ExpectRefused(project, path, "is a directory, not a regular file");
    }
    {
      // Sparse: the size is checked before anything is read.
      ScratchDir project;
      const std::string path = project.Write(f.name, "");
      // One byte past the limit, the smallest size that must be refused.
      fs::resize_file(path, (f.limit_mb << 20) + 1);
      ExpectRefused(project, path, "is larger than " + std::to_string(f.limit_mb) + " MB");
    }
  }
}

TEST(ProjectFile, LinksThatLeadNowhereAreNotAbsentFiles) {
  for (const char* name : {"model.json", "project.toml", "tables", "catalogs"}) {
    SCOPED_TRACE(name);
    {
      ScratchDir project;
      // A check that follows links sees a dangling one as missing, and a missing file is no
      // problem here: the other absent entries add no error.
      fs::create_symlink(project.Path("gone"), project.Path(name));
      ExpectRefused(project, project.Path(name), "is a symbolic link to nothing");
    }
    {
      ScratchDir project;
      // The target need not exist yet, so the loop can be closed by the second link.
      fs::create_symlink(project.Path(std::string(name) + ".b"), project.Path(name));
      fs::create_symlink(project.Path(name), project.Path(std::string(name) + ".b"));
      ExpectRefused(project, project.Path(name), "is a symbolic link loop");
    }
  }
}

TEST(ProjectFile, ReadsUpToTheLimitAndNotABytePast) {
  ScratchDir dir;
  const std::string path = dir.Write("f.txt", std::string(std::size_t{1} << 20, 'x'));
  filehost::FileText read = filehost::ReadProjectFile(path, 1);
  ASSERT_TRUE(read.Ok()) << read.problem;
  EXPECT_EQ(read.text.size(), std::size_t{1} << 20);
  dir.Write("f.txt", std::string((std::size_t{1} << 20) + 1, 'x'));
  read = filehost::ReadProjectFile(path, 1);
  EXPECT_EQ(read.problem, "is larger than 1 MB");
  // A refused file yields no text at all, not the first megabyte.
  EXPECT_TRUE(read.text.empty());
  read = filehost::ReadProjectFile(dir.Path("none.txt"), 1);
  EXPECT_EQ(read.problem, "cannot be opened: No such file or directory");
}

TEST(ProjectFile, RuleScriptThatIsNoFileIsAnError) {
  ScratchDir dir;
  const std::string fifo = dir.Path("rule.lua");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const filehost::RuleAttributeReader none = [](const std::string&, bool) { return std::optional<std::string>(); };
  // The first path is the one opened; the second is the name shown in the error.
  const auto outcome = filehost::RunRuleFile(fifo, "rules/rule.lua", {{"A"}, std::nullopt}, none);
  EXPECT_EQ(outcome.error, "rules/rule.lua: cannot read the rule script: it is a FIFO, not a regular file");
}

}  // namespace
