// pcfgen report on any PCF, and the report a generate run writes beside its PCF.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace {

using namespace cli_test;

// Runs the report command on small PCFs written by hand, and a generate run that makes its own
// report, and checks where the page lands, what is printed and which inputs are refused. The tests
// go from the default name and an explicit one, through the refusals, to the copy a generate run
// leaves in its --out folder. The class adds nothing to Scratch and just gives the tests their
// suite name.
class Report : public Scratch {};

// One straight pipe, 1000 mm long with bore 100. P-1 is also the part named in the error log of
// the first test.
constexpr const char* kPcf =
    "UNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE L-1\nPIPE\n    END-POINT 0 0 0 100\n"
    "    END-POINT 1000 0 0 100\n    NAME P-1\n";

TEST_F(Report, AnyPcfGetsOneBesideItOrWhereTold) {
  WriteFile(dir_ / "line.pcf", kPcf);
  Outcome o = Shell("pcfgen report line.pcf");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.out, "report: line.html\n");
  // rfind from position 0 can match only at the very start, so 0 means the page begins with the
  // doctype.
  EXPECT_EQ(ReadFile(dir_ / "line.html").rfind("<!DOCTYPE html>", 0), 0u);

  WriteFile(dir_ / "ErrorLog.txt", "ISOGEN Error Log File\n\n[ISO-BoltMapping]\nno bolt for P-1\n");
  o = Shell("pcfgen report line.pcf --log ErrorLog.txt -o page.html");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.out, "report: page.html\n");
  const std::string page = ReadFile(dir_ / "page.html");
  // The 1 is the number of entries under that heading: the log above has one line there.
  EXPECT_NE(page.find("ISO-BoltMapping <span class=\"n\">1</span>"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "page.html.part"));
}

TEST_F(Report, AFileThatCannotBeReadIsBadInput) {
  // Serves two rows: as an input that is a directory, and as the parent of the absent folder none,
  // where the page cannot be written.
  fs::create_directory(dir_ / "folder");
  WriteFile(dir_ / "line.pcf", kPcf);
  WriteFile(dir_ / "empty.pcf", "");
  WriteFile(dir_ / "notes.txt", "some notes\nnot a PCF\n");
  // Past what a page can draw, though lint still reads a file of that size.
  WriteFile(dir_ / "big.pcf", "");
  // The size is 268,435,457 bytes, one past the limit. Growing the file fills it with zero bytes,
  // which is what lint complains about below.
  fs::resize_file(dir_ / "big.pcf", (std::size_t{256} << 20) + 1);
  const struct {
    const char* command;
    const char* err;
  } cases[] = {
      {"pcfgen report missing.pcf", "missing.pcf: cannot open the PCF file\n"},
      {"pcfgen report folder", "folder: is a directory, not a regular file\n"},
      {"pcfgen report line.pcf --log missing.log", "missing.log: cannot open the error log\n"},
      {"pcfgen report line.pcf -o folder/none/x.html", "cannot write folder/none/x.html.part\n"},
      {"pcfgen report empty.pcf", "empty.pcf: the PCF file is empty (no records)\n"},
      {"pcfgen report notes.txt", "notes.txt: no PCF records: no line begins with a PCF keyword\n"},
      {"pcfgen report big.pcf", "big.pcf: is larger than 256 MB\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome o = Shell(c.command);
    EXPECT_EQ(o.exit_code, 2);
    // The whole of standard error is compared, so an extra warning would fail the row too.
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
  }
  EXPECT_FALSE(fs::exists(dir_ / "empty.html"));
  const Outcome lint = Shell("pcfgen lint big.pcf");
  EXPECT_EQ(lint.exit_code, 2);
  // Lint ends with 2 as well, so the exit code alone would not show that the size was accepted;
  // its findings do.
  EXPECT_EQ(lint.out.find("larger than"), std::string::npos) << lint.out;
  EXPECT_NE(lint.out.find("NUL"), std::string::npos) << lint.out;
}

TEST_F(Report, AGenerateRunWritesItsReportBesideItsPcf) {
  ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
  fs::create_directory(dir_ / "copies");
  const Outcome o = Shell("pcfgen generate proj --pipeline L-100 --out copies");
  ASSERT_EQ(o.exit_code, 0) << o.err;
  const fs::path page = dir_ / "proj/isogen/Starter/INPUTS/L-100.html";
  // Both lines are in one search string, so the report line has to follow the error log line
  // directly.
  EXPECT_NE(o.out.find("error log: " + (dir_ / "proj/isogen/Starter/ErrorLog.txt").string() + "\nreport: " +
                       page.string() + "\n"),
            std::string::npos)
      << o.out;
  const std::string html = ReadFile(page);
  EXPECT_NE(html.find("<p class=\"outcome ok\">the run succeeded: "), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "copies/L-100.html"), html);
}

}  // namespace
