// Project -> PCF -> import-pcf -> PCF, through the pcfgen command: the
// records come back as they were (keywords, points, bores, end styles,
// item codes, in order), or, for the fixture PCFs and goldens that do not,
// as not_kept.h says they do today.
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "branch_goldens.h"
#include "cases.h"
#include "end_goldens.h"
#include "import_outcome.h"
#include "joint_goldens.h"
#include "not_kept.h"
#include "pipe_goldens.h"
#include "record_compare.h"
#include "shape_goldens.h"

namespace {

using cli_test::ReadFile;
using import_test::kFixturesNotKept;
using import_test::kGoldensNotKept;

// `outcome` is what `expected` holds, or, with no row, the records came back
// with nothing reported lost. A mismatch prints the row as it would read.
void ExpectOutcome(const import_test::Outcome& outcome, const import_test::NotKept* expected) {
  const import_test::Outcome whole{0, {}, {}, {}};
  if (expected == nullptr) {
    EXPECT_TRUE(outcome == whole) << "it does not come back whole; reviewed, its row would read\n" << Render(outcome);
    return;
  }
  EXPECT_TRUE(outcome == expected->outcome)
      << "it no longer comes back as its row says; reviewed, the row would read\n" << Render(outcome);
  EXPECT_FALSE(expected->outcome == whole) << "it comes back whole: its row goes";
  EXPECT_NE(*expected->why, '\0');
}

// The report's lines that start with `heading` ("changed: "), each up to its reason.
std::vector<std::string> ReportLines(const std::string& report, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(heading, 0) == 0) lines.push_back(line.substr(0, line.find(" (")));
  return lines;
}

// What an imported demo cannot give back: its rule writes COMPONENT-ATTRIBUTE3
// with each record's keyword, and an imported project has no rule, so a
// pipe's bends and set-ons are written with the pipe's own value.
const std::vector<std::string> kDemoChanges = {"changed: 1 BEND-TEED", "changed: 1 BEND", "changed: 1 TEE-SET-ON"};

class RoundTrip : public cli_test::Scratch {
 protected:
  // Imports `pcf`, then writes the imported project's PCF as again.pcf with
  // the run's `options`; the import's exit code and report are kept.
  void ImportAndRegenerate(const std::string& pcf, const std::string& options = "") {
    const auto o = Shell("set +e\npcfgen import-pcf '" + pcf + "' -o imported >import.txt 2>&1\necho $? >import.rc\n"
                         "set -e\npcfgen pcf imported --all" + options + " -o again.pcf --log again.log >/dev/null\n");
    import_report_ = ReadFile(dir_ / "import.txt");
    import_exit_ = std::stoi(ReadFile(dir_ / "import.rc"));
    ASSERT_EQ(o.exit_code, 0) << o.err << import_report_;
  }

  // `name` in `folder` through import-pcf and a run of the imported project
  // with `options`, the records compared as `compared` leaves both PCFs.
  import_test::Outcome Through(const std::string& folder, const std::string& name, const std::string& options = "",
                               std::string (*compared)(const std::string&) = nullptr) {
    import_test::Outcome outcome;
    Shell("set +e\n(cd '" + folder + "' && pcfgen import-pcf '" + name + "' -o '" + dir_.string() +
          "/imported') >import.txt 2>import.err\necho $? >import.rc\n");
    outcome.exit_code = std::stoi(ReadFile(dir_ / "import.rc"));
    if (outcome.exit_code == 2) {
      outcome.differs = {"refused: " + FirstLine(ReadFile(dir_ / "import.err"))};
    } else {
      outcome.lost = import_test::LostLines(ReadFile(dir_ / "import.txt"), name);
      outcome.changed = import_test::ChangedLines(ReadFile(dir_ / "import.txt"), name);
      const auto run = Shell("pcfgen pcf imported --all" + options + " -o again.pcf --log again.log >/dev/null\n");
      if (run.exit_code != 0) {
        outcome.differs = {"the run writes no PCF: " + FirstLine(run.err)};
      } else {
        std::string again = ReadFile(dir_ / "again.pcf"), original = ReadFile(cli_test::fs::path(folder) / name);
        if (compared) again = compared(again), original = compared(original);
        outcome.differs = import_test::RecordDiff(again, original);
        EXPECT_EQ(outcome.differs.empty(), static_cast<bool>(import_test::SameRecords(again, original)));
      }
    }
    Shell("rm -rf imported again.pcf again.log import.txt import.err import.rc\n");
    return outcome;
  }

  static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

  std::string import_report_;
  int import_exit_ = -1;
};

TEST_F(RoundTrip, TheDemoPlantComesBackRecordForRecord) {
  // The demo's PCF is made here: the demo changes, a copy would not.
  const auto o = Shell("pcfgen pcf '" PCFGEN_SOURCE_DIR "/examples/demo-plant' --all -o demo.pcf --log demo.log\n");
  ASSERT_EQ(o.exit_code, 0) << o.err;
  ImportAndRegenerate("demo.pcf");
  EXPECT_EQ(import_exit_, 1) << import_report_;
  EXPECT_EQ(ReportLines(import_report_, "changed: "), kDemoChanges) << import_report_;
  EXPECT_NE(import_report_.find("lost: nothing"), std::string::npos) << import_report_;
  EXPECT_TRUE(import_test::SameRecords(ReadFile(dir_ / "again.pcf"), ReadFile(dir_ / "demo.pcf"))) << import_report_;
  // The imported project is one to go on with: it checks, and the host's
  // isometric command runs on it to its drawings.
  const auto check =
      Shell("pcfgen check imported\npcfgen lint again.pcf\npcfgen generate imported --all --run-isogen --import\n");
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("the run succeeded"), std::string::npos) << check.out;
}

// In inches, pcfgen writes END-POINTs with 4 decimals and some other lines
// (CENTRE-POINTs, joint welds) coarser: the import matches each point to the
// precision of its line and comes back whole.
TEST_F(RoundTrip, TheDemoInInchesComesBackWhole) {
  auto o = Shell("cp -r '" PCFGEN_SOURCE_DIR "/examples/demo-plant' inch\n"
                 "sed -i 's/^NominalSize,mm,/NominalSize,in,/; s/^Co-ordinates,mm,/Co-ordinates,in,/' "
                 "inch/tables/ISOUnitMapping.csv\n"
                 "pcfgen pcf inch --all -o demo.pcf --log demo.log\n");
  ASSERT_EQ(o.exit_code, 0) << o.err;
  ASSERT_NE(ReadFile(dir_ / "demo.pcf").find("UNITS-CO-ORDS INCH"), std::string::npos);
  ImportAndRegenerate("demo.pcf");
  EXPECT_EQ(ReportLines(import_report_, "changed: "), kDemoChanges) << import_report_;
  EXPECT_NE(import_report_.find("lost: nothing"), std::string::npos) << import_report_;
  EXPECT_TRUE(import_test::SameRecords(ReadFile(dir_ / "again.pcf"), ReadFile(dir_ / "demo.pcf"))) << import_report_;
}

// With its split points, and each pipeline's PCF alone: the line it leaves
// for comes back as an END-CONNECTION-PIPELINE.
TEST_F(RoundTrip, TheDemoWithSplitPointsAndEachPipelineAloneComeBack) {
  const std::string demo = "'" PCFGEN_SOURCE_DIR "/examples/demo-plant'";
  auto o = Shell("pcfgen pcf " + demo + " --all --split-points -o demo.pcf --log demo.log\n"
                 "pcfgen import-pcf demo.pcf -o split >/dev/null || test $? = 1\n"
                 "pcfgen pcf split --all --split-points -o again.pcf --log again.log\n"
                 "pcfgen generate " + demo + " --each-pipeline --list >lines.txt\n");
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(ReadFile(dir_ / "demo.pcf").find("ISO-SPLIT-POINT"), std::string::npos);
  EXPECT_TRUE(import_test::SameRecords(ReadFile(dir_ / "again.pcf"), ReadFile(dir_ / "demo.pcf")));
  std::istringstream lines(ReadFile(dir_ / "lines.txt"));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    SCOPED_TRACE(line);
    o = Shell("pcfgen pcf " + demo + " --pipeline '" + line + "' -o line.pcf --log line.log\n");
    ASSERT_EQ(o.exit_code, 0) << o.err;
    ImportAndRegenerate("line.pcf");
    EXPECT_TRUE(import_test::SameRecords(ReadFile(dir_ / "again.pcf"), ReadFile(dir_ / "line.pcf"))) << import_report_;
    Shell("rm -rf imported\n");
  }
  EXPECT_GE(count, 2);
}

// The PCFs of tests/fixtures, every one through import-pcf and a run of the
// project it wrote: its records come back with nothing lost, or its row in
// not_kept.h holds what the import reports as not kept and how the records
// differ, reviewed, with the reason. A change in what the import keeps of any
// of them fails here until its row is reviewed again.
TEST_F(RoundTrip, FixturePcfsComeBackOrSayWhyNot) {
  const cli_test::fs::path root(PCFGEN_FIXTURES);
  std::set<std::string> seen;
  for (const auto& entry : cli_test::fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".pcf") continue;
    const std::string path = entry.path().lexically_relative(root).generic_string();
    SCOPED_TRACE(path);
    seen.insert(path);
    // Run as it was written: with its split points when it has them.
    const bool split = ReadFile(entry.path()).find("ISO-SPLIT-POINT") != std::string::npos;
    ExpectOutcome(Through(root.string(), path, split ? " --split-points" : ""),
                  import_test::Find(kFixturesNotKept, path));
  }
  // The table cannot outlive the files it names.
  for (const auto& row : kFixturesNotKept) EXPECT_EQ(seen.count(row.name), 1u) << row.name << ": no such fixture PCF";
  EXPECT_GE(seen.size(), 40u);
}

// A record or line the reader cannot use is passed over and reported lost
// with its file and line; the project is written from the rest, exit 1.
TEST_F(RoundTrip, WhatTheReaderCannotUseIsReportedLost) {
  const struct {
    const char* file;
    const char* lost;
  } cases[] = {
      {"bad_keyword.pcf", "lost: 1 FLANGE-SPECTACLE (not read: a keyword the reader does not know; first at "},
      {"short_point.pcf", "lost: 1 PIPE (not read: a point line that could not be read; first at "},
      {"point_in_header.pcf", "lost: 1 CO-ORDS line (not read: in PIPELINE-REFERENCE, which has no points; first at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto o = Shell(std::string("pcfgen import-pcf '" PCFGEN_FIXTURES "/sketchrun/") + c.file + "' -o out\n");
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_NE(o.out.find(c.lost), std::string::npos) << o.out;
    EXPECT_TRUE(cli_test::fs::exists(dir_ / "out/model.json"));
    Shell("rm -rf out\n");
  }
  // A pipe between two records of an unknown keyword comes back; the report names them.
  std::string text = import_test::kPipeWithBend;
  text.insert(text.find("MATERIALS"), "FROBNICATOR\n    CO-ORDS 5 5 5\n");
  cli_test::WriteFile(dir_ / "p.pcf", text);
  const auto o = Shell("pcfgen import-pcf p.pcf -o mine\n");
  EXPECT_EQ(o.exit_code, 1) << o.out;
  EXPECT_NE(o.out.find("lost: 1 FROBNICATOR (not read: a keyword the reader does not know; first at p.pcf:"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("kept: 1 BEND"), std::string::npos) << o.out;
}

// A text that is no PCF is refused, and no project is written.
TEST_F(RoundTrip, ATextThatIsNoPcfIsRefused) {
  cli_test::WriteFile(dir_ / "notes.pcf", "hello\nworld\n");
  const auto o = Shell("pcfgen import-pcf notes.pcf -o out\n");
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("notes.pcf: no PCF records"), std::string::npos) << o.err;
  EXPECT_FALSE(cli_test::fs::exists(dir_ / "out"));
}

TEST_F(RoundTrip, AFolderThatIsNotEmptyIsKeptUnlessForced) {
  cli_test::WriteFile(dir_ / "p.pcf", import_test::kPipeWithBend);
  cli_test::WriteFile(dir_ / "mine/notes.txt", "mine\n");
  auto o = Shell("pcfgen import-pcf p.pcf -o mine\n");
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("mine: is not empty"), std::string::npos) << o.err;
  EXPECT_FALSE(cli_test::fs::exists(dir_ / "mine/model.json"));
  o = Shell("pcfgen import-pcf p.pcf -o mine --force\n");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(cli_test::fs::exists(dir_ / "mine/model.json"));
  EXPECT_EQ(ReadFile(dir_ / "mine/notes.txt"), "mine\n");
  o = Shell("pcfgen import-pcf\n");
  EXPECT_EQ(o.exit_code, 2);
}

}  // namespace

namespace {

// The hand-written cases of cases.h come back through a run as they are.
TEST_F(RoundTrip, HandWrittenCasesComeBackRecordForRecord) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"pipe with a bend", import_test::kPipeWithBend}, {"tee with its branch", import_test::kTeeWithBranch},
      {"bolted joint", import_test::kBoltedJoint},
      {"support on a pipe", import_test::kSupportOnPipe}, {"olet on a pipe", import_test::kOletOnPipe},
      {"inch pipe", import_test::kInchPipe}, {"stub on a pipe", import_test::kStubOnPipe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cli_test::WriteFile(dir_ / "case.pcf", c.text);
    ImportAndRegenerate("case.pcf");
    EXPECT_TRUE(import_test::SameRecords(ReadFile(dir_ / "again.pcf"), c.text)) << import_report_;
    Shell("rm -rf imported again.pcf again.log import.txt import.rc\n");
  }
}

}  // namespace

namespace {

// The record writers' goldens (tests/pcf), each in a PCF of its units with
// one pipeline, alone or after the fixture's parts it stands on: the import
// must give a project whose run writes them again.
struct Golden {
  std::string name;
  std::string records;
  bool inches;
  std::string neighbours = "";  // the fixture's parts it needs, written before it
};

// The records fixture's header H-1 (DN100 along x) and the branch pipes set
// onto it, DN50 up from their ends at the header.
constexpr const char* kHeaderH1 =
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100 BW \n"
    "    END-POINT 1000.00 0.00 0.00 100 BW \n";
constexpr const char* kSetOnPipeSO1 =
    "PIPE\n"
    "    END-POINT 300.00 0.00 57.15 50 BW \n"
    "    END-POINT 300.00 0.00 500.00 50 BW \n";
constexpr const char* kStubPipeSTUB1 =
    "PIPE\n"
    "    END-POINT 100.00 0.00 40.00 50 BW \n"
    "    END-POINT 100.00 0.00 500.00 50 BW \n";
// The gasket GK-1 of the joints fixture's flanged joint FLG-1, GK-1, FLG-2:
// the bolt set follows it.
constexpr const char* kGasketGK1 =
    "GASKET \n"
    "    END-POINT 100.00 6000.00 0.00 100  \n"
    "    END-POINT 103.00 6000.00 0.00 100  \n";

// A DN100 flange of the joints or ends fixture from (x1, y1, 0) to (x2, y2, 0).
std::string Flange(double x1, double y1, double x2, double y2) {
  char text[160];
  std::snprintf(text, sizeof text, "FLANGE \n    END-POINT %.2f %.2f 0.00 100  \n    END-POINT %.2f %.2f 0.00 100  \n",
                x1, y1, x2, y2);
  return text;
}

std::vector<Golden> AllGoldens() {
  std::vector<Golden> all;
  const auto shapes = [&](std::span<const goldens::RecordGolden> table, bool inches) {
    for (const auto& g : table) all.push_back({std::to_string(g.code) + " " + g.id, g.expected, inches});
  };
  shapes(goldens::kShapesInMillimetres, false);
  shapes(goldens::kBranchShapes, false);
  shapes(goldens::kShapesInInches, true);
  all.push_back({"PIPE-STRAIGHT", goldens::kStraightPipe, false});
  all.push_back({"PIPE-BENT", goldens::kBentPipe, false});
  for (const auto& g : goldens::kPipeEdges) all.push_back({g.pipe, g.expected, false});
  all.push_back({"PIPE-IMP", goldens::kInchPipe, true});
  all.push_back({"WELD FL-A", goldens::kPartsWeld, false});
  all.push_back({"WELD PIPE-B", goldens::kPartAndRouteWeld, false});
  for (const auto& g : goldens::kRouteWelds) all.push_back({std::string("WELD ") + g.id, g.expected, false});
  all.push_back({"WELD SW-A", goldens::kInchWeld, true});
  all.push_back({"WELD W-1", goldens::kWeldPart, false});
  all.push_back({"WELD BW-1", goldens::kBranchWeldPart, false});
  all.push_back({"BOLT GK-1", goldens::kFlangeBolts + Flange(103, 6000, 203, 6000), false,
                 Flange(0, 6000, 100, 6000) + kGasketGK1});
  all.push_back({"BOLT FL-BARE-1", goldens::kBareFlangeBolts, false, Flange(0, 7000, 100, 7000)});
  all.push_back({"BOLT FL-SPEC-1", goldens::kSpecFlangeBolts, false, Flange(0, 7400, 100, 7400)});
  all.push_back({"BOLT SW-A", goldens::kInchBolts, true});
  all.push_back({"OLET OLET-1", goldens::kOlet, false, kHeaderH1});
  all.push_back({"OLET OLET-2", goldens::kOletFreeAtPort1, false, kHeaderH1});
  all.push_back({"TEE-SET-ON SO-1", goldens::kSetOn, false, std::string(kHeaderH1) + kSetOnPipeSO1});
  all.push_back({"TEE-STUB STUB-1", goldens::kStub, false, std::string(kHeaderH1) + kStubPipeSTUB1});
  for (const auto& g : goldens::kSupports) all.push_back({std::string("SUPPORT ") + g.support, g.expected, false});
  all.push_back({"END FL-EQ", goldens::kPumpEnd, false, Flange(0, 0, 100, 0)});
  all.push_back({"END FL-A2", goldens::kLineBEnd, false, Flange(100, 0, 200, 0)});
  all.push_back({"END FL-S", goldens::kLeftOutEnd, false, Flange(0, 1000, 100, 1000)});
  all.push_back({"END FL-A2 AT FL-EQ", goldens::kFlangePairEnd, false, Flange(100, 0, 200, 0)});
  all.push_back({"END FL-N", goldens::kNozzleEnd, false, Flange(0, 500, 100, 500)});
  all.push_back({"END FL-B1", goldens::kOtherSideEnd, false, Flange(200.004, 0, 300, 0)});
  return all;
}

// The records of a PCF without its MATERIALS section, which the run writes
// from its own tables (the materials tests hold it).
std::string WithoutMaterials(const std::string& pcf) { return pcf.substr(0, pcf.find("\nMATERIALS\n") + 1); }

std::string WholePcf(const Golden& g) {
  const std::string units = g.inches ? "INCH" : "MM";
  return "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE " + units + "\nUNITS-CO-ORDS " + units +
         "\nUNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA MM\nUNITS-WEIGHT KG\nPIPELINE-REFERENCE L-1\n" + g.neighbours +
         g.records +
         "MATERIALS\n";
}

TEST_F(RoundTrip, EveryGoldenRecordComesBackOrSaysWhyNot) {
  const std::vector<Golden> goldens = AllGoldens();
  for (const Golden& g : goldens) {
    SCOPED_TRACE(g.name);
    cli_test::WriteFile(dir_ / "golden.pcf", WholePcf(g));
    const bool split = g.records.find("ISO-SPLIT-POINT") != std::string::npos;
    ExpectOutcome(Through(dir_.string(), "golden.pcf", split ? " --split-points" : "", WithoutMaterials),
                  import_test::Find(kGoldensNotKept, g.name));
  }
  // Every row is a golden: the table cannot outlive what it names.
  for (const auto& row : kGoldensNotKept) {
    bool found = false;
    for (const Golden& g : goldens) found = found || g.name == row.name;
    EXPECT_TRUE(found) << row.name << ": no such golden";
  }
}


// A support file of an earlier writer (the reference's id, then the item
// code) keeps its reference and comes back with the one ITEM-CODE line of
// its item code, MATERIALS naming it once.
TEST_F(RoundTrip, ASupportOfAnEarlierWriterKeepsItsReference) {
  cli_test::WriteFile(dir_ / "case.pcf", import_test::kSupportOnPipeEarlier);
  ImportAndRegenerate("case.pcf");
  EXPECT_NE(ReadFile(dir_ / "imported/model.json").find("\"SHOE-REF\""), std::string::npos) << import_report_;
  EXPECT_TRUE(import_test::SameRecords(ReadFile(dir_ / "again.pcf"), import_test::kSupportOnPipe)) << import_report_;
}

}  // namespace
