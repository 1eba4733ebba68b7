// Runs started together on one project, as real processes: each names and
// writes a PCF of its own and reports only what it wrote; runs that would
// share a file take turns or are refused, and nothing is lost.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using namespace cli_test;

constexpr int kRuns = 4;

class RunsAtOnce : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
  }
  // `command` started kRuns times at once, its output in o<i>, e<i> and
  // rc<i>; "$i" in it is the run's number.
  void StartTogether(const std::string& command) {
    std::string script;
    for (int i = 1; i <= kRuns; ++i)
      script += "(set +e; i=" + std::to_string(i) + "; " + command + " >o$i 2>e$i; echo $? >rc$i) &\n";
    script += "wait\n";
    ASSERT_EQ(Shell(script).exit_code, 0);
  }
  std::string Of(const char* what, int i) const { return ReadFile(dir_ / (what + std::to_string(i))); }
  // The lines of run i's standard output that start with `prefix`.
  std::vector<std::string> Lines(int i, const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream in(Of("o", i));
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
    return lines;
  }
  // The PCFs of a folder and anything partial left there.
  std::set<std::string> FilesIn(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / folder))
      if (entry.path().extension() == ".pcf" || entry.path().extension() == ".part")
        names.insert(entry.path().filename().string());
    return names;
  }
};

// Every run finishes a PCF of its own name with its own drawing: none is
// lost, none reported by two runs, no partial file is left.
TEST_F(RunsAtOnce, GenerateRunsEachWriteAndReportTheirOwnPcf) {
  StartTogether("pcfgen generate proj --pipeline L-100 --run-isogen --import");
  std::set<std::string> pcfs, documents;
  for (int i = 1; i <= kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    EXPECT_EQ(Of("rc", i), "0\n") << Of("e", i);
    const auto pcf = Lines(i, "PCF: ");
    ASSERT_EQ(pcf.size(), 1u) << Of("o", i);
    EXPECT_TRUE(fs::is_regular_file(pcf[0])) << pcf[0];
    pcfs.insert(pcf[0]);
    const auto document = Lines(i, "drawing document: ");
    ASSERT_EQ(document.size(), 1u) << Of("o", i);
    documents.insert(document[0]);
    // The drawing a run imports is of its own PCF.
    const std::string name = fs::path(pcf[0]).stem().string();
    EXPECT_NE(ReadFile(dir_ / document[0]).find(name + ".dxf"), std::string::npos) << name;
  }
  EXPECT_EQ(pcfs.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(documents.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(FilesIn("proj/isogen/Starter/INPUTS"),
            (std::set<std::string>{"L-100.pcf", "L-100_A.pcf", "L-100_B.pcf", "L-100_C.pcf"}));
}

// Runs given one PCF path: the one holding it writes it, the others are
// refused while it does, naming the key; none says it wrote what it did not.
TEST_F(RunsAtOnce, RunsGivenOnePathNeverShareItsPartialFile) {
  StartTogether("pcfgen pcf proj -o same.pcf --log run$i.log");
  int succeeded = 0;
  for (int i = 1; i <= kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    if (Of("rc", i) == "0\n") {
      ++succeeded;
      EXPECT_EQ(Lines(i, "PCF: "), std::vector<std::string>{"same.pcf"});
    } else {
      EXPECT_EQ(Of("rc", i), "1\n");
      EXPECT_EQ(Lines(i, "PCF: "), std::vector<std::string>{"(none written)"});
      EXPECT_NE(Of("e", i).find("the PCF run failed: PCFInUse: Another run is writing this PCF file now"),
                std::string::npos)
          << Of("e", i);
    }
  }
  EXPECT_GE(succeeded, 1);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "same.pcf"));
  EXPECT_FALSE(fs::exists(dir_ / "same.pcf.part"));
}

// A run holding a name (here a process that holds the partial file) makes
// the naming take the next one; the project's lock makes a second run wait.
TEST_F(RunsAtOnce, AHeldNameIsPassedByAndAHeldProjectWaitedFor) {
  fs::create_directories(dir_ / "proj/isogen/Starter/INPUTS");
  const Outcome held = Shell("flock proj/isogen/Starter/INPUTS/L-100.pcf.part pcfgen generate proj --pipeline L-100");
  EXPECT_EQ(held.exit_code, 0) << held.err;
  EXPECT_NE(held.out.find("/INPUTS/L-100_A.pcf\n"), std::string::npos) << held.out;

  const Outcome waited = Shell(
      "mkfifo ready\n"
      "flock proj sh -c 'echo >ready; sleep 1' &\n"
      "read x <ready\n"
      "pcfgen generate proj --pipeline L-100\n");
  EXPECT_EQ(waited.exit_code, 0) << waited.err;
  EXPECT_NE(waited.err.find("another run is using this project (proj); waiting for it to finish\n"),
            std::string::npos)
      << waited.err;
  // The partial file the holder left is no PCF and holds its name no more.
  EXPECT_NE(waited.out.find("/INPUTS/L-100.pcf\n"), std::string::npos) << waited.out;
}

// --each-pipeline runs into one folder take turns on a pipeline's folder;
// each writes every PCF.
TEST_F(RunsAtOnce, EachPipelineRunsIntoOneFolderTakeTurns) {
  StartTogether("pcfgen generate proj --each-pipeline --out out --jobs 2");
  for (int i = 1; i <= kRuns; ++i) EXPECT_EQ(Of("rc", i), "0\n") << Of("e", i);
  EXPECT_EQ(FilesIn("out/L-100/INPUTS"),
            (std::set<std::string>{"L-100.pcf", "L-100_A.pcf", "L-100_B.pcf", "L-100_C.pcf"}));
}

}  // namespace
