// sketchrun's strict reading: a small good PCF, and one fault at a time.
#include "pcfread/pcf_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "pcfread/pcf_reader.h"

using namespace sketchrun;
using namespace pcfread;

namespace {

const std::string kGood =
    "ISOGEN-FILES ISOGEN.FLS\n"
    "UNITS-BORE MM\n"
    "UNITS-CO-ORDS MM\n"
    "PIPELINE-REFERENCE L-1\n"
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100\n"
    "    END-POINT 1000.00 0.00 0.00 100\n"
    "    ITEM-CODE P-100\n"
    "TEE\n"
    "    END-POINT 1000.00 0.00 0.00 100\n"
    "    END-POINT 1200.00 0.00 0.00 100\n"
    "    CENTRE-POINT 1100.00 0.00 0.00\n"
    "    BRANCH1-POINT 1100.00 100.00 0.00 50\n"
    "    ITEM-CODE T-100\n"
    "BOLT\n"
    "    CO-ORDS 0.00 0.00 0.00 100\n"
    "    ITEM-CODE SB-16\n"
    "END-CONNECTION-PIPELINE\n"
    "    CO-ORDS 0.00 0.00 0.00\n"
    "    PIPELINE-REFERENCE L-2\n"
    "MATERIALS\n"
    "ITEM-CODE P-100 \n"
    "ITEM-CODE T-100 \n";

// "" when `text` passes, else "line: message".
std::string Strict(const std::string& text) {
  std::istringstream in(text);
  const PcfResult read = ReadPcf(in, "t.pcf");
  if (const auto* e = std::get_if<PcfError>(&read)) return std::to_string(e->line) + ": " + e->message;
  // Reached only when the reader has built a document. The reader itself takes a decimal comma, so
  // that fault comes from this second stage.
  const auto problem = CheckPcfStrictly(text, std::get<PcfDocument>(read), "t.pcf");
  return problem ? std::to_string(problem->line) + ": " + problem->message : std::string();
}

// Replaces the first match only. A `from` that is not found fails the test without ending it, and
// the guard then keeps replace() from throwing on npos.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PcfCheck, AGoodFilePasses) { EXPECT_EQ(Strict(kGood), ""); }

TEST(PcfCheck, EachFaultIsNamedWithItsLine) {
  struct Case {
    const char* from;
    const char* to;
    const char* problem;
  };
  // Each `from` carries enough context to hit one place: the newline right after "CO-ORDS 0.00
  // 0.00 0.00" passes over the bolt's line, which goes on with a bore. A missing bore or point is
  // reported at the record's keyword line (5 or 9), a comma, a tab or a bad number at its own line
  // (19, 8, 7).
  const Case cases[] = {
      {"0.00 0.00 0.00 100\n    END-POINT 1000", "0.00 0.00 0.00\n    END-POINT 1000",
       "5: PIPE: END-POINT without a bore"},
      {"1100.00 100.00 0.00 50", "1100.00 100.00 0.00", "9: TEE: BRANCH1-POINT without a bore"},
      {"    ITEM-CODE P-100\n", "    END-POINT 1.00 0.00 0.00 100\n    ITEM-CODE P-100\n",
       "5: PIPE with 3 END-POINT lines; its kind has 2"},
      {"    ITEM-CODE T-100\n", "    ITEM-CODE T-999\n", "9: TEE: ITEM-CODE T-999 is not listed under MATERIALS"},
      {"    BRANCH1-POINT 1100.00 100.00 0.00 50\n", "", "9: TEE without BRANCH1-POINT"},
      {"    CO-ORDS 0.00 0.00 0.00\n", "", "18: END-CONNECTION-PIPELINE without CO-ORDS"},
      {"    CO-ORDS 0.00 0.00 0.00\n", "    CO-ORDS 0,00 0.00 0.00\n",
       "19: a decimal comma in CO-ORDS; PCF numbers use \".\""},
      {"    ITEM-CODE P-100\n", "    ITEM-CODE\tP-100\n", "8: a tab; PCF fields are separated by blanks"},
      {"END-CONNECTION-PIPELINE\n", "END-CONNEXION-PIPELINE\n", "18: unknown keyword \"END-CONNEXION-PIPELINE\""},
      {"    END-POINT 1000.00 0.00 0.00 100\n    ITEM-CODE P-100",
       "    END-POINT 1000.00 x 0.00 100\n    ITEM-CODE P-100",
       "7: malformed END-POINT line: expected three numbers, found \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(Strict(Replaced(kGood, c.from, c.to)), c.problem);
  }
}

// The runner reads strictly by option, or by SKETCHRUN_STRICT=1 for runs
// that pcfgen starts; without either a tab is only a blank.
TEST(PcfCheck, TheRunnerReadsStrictlyByOptionOrEnvironment) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pcfgen-strict-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pcf = (dir / "t.pcf").string(), log = (dir / "run.log").string();
  std::ofstream(pcf) << Replaced(kGood, "    ITEM-CODE P-100\n", "    ITEM-CODE\tP-100\n");
  // Style is an absolute path, so the drawings directory follows from it alone and neither
  // RootDirectory nor Project is needed.
  std::ofstream(dir / "in.txt") << "Style=" << (dir / "style").string() << "\nErrlogFile=" << log << "\n";
  const std::string run = "/run=" + (dir / "in.txt").string();
  const auto read_log = [&] {
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    return first;
  };
  std::ostringstream out, err;
  EXPECT_EQ(sketchrun::Run({"--strict", run, pcf}, out, err), kExitPcfError);
  EXPECT_EQ(read_log(), "ERROR " + pcf + ":8: a tab; PCF fields are separated by blanks");
  ASSERT_EQ(::setenv("SKETCHRUN_STRICT", "1", 1), 0);
  EXPECT_EQ(sketchrun::Run({run, pcf}, out, err), kExitPcfError);
  // The environment belongs to the whole process: left set, the variable would make the next run,
  // and later tests here, read strictly.
  ASSERT_EQ(::unsetenv("SKETCHRUN_STRICT"), 0);
  EXPECT_EQ(sketchrun::Run({run, pcf}, out, err), kExitOk) << err.str();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
