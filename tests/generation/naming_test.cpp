// Output naming and the ISOGEN project paths.
#include "generation/naming.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "generator_project.h"

#include "filehost/model/model.h"
#include "filehost/project/faults.h"
#include "filehost/project/session.h"
#include "filehost/runtime/files.h"
#include "generation/generator.h"
#include "host/isogen.h"
#include "host/runtime.h"
#include "output/pcf_output.h"

namespace {

namespace fs = std::filesystem;

// Follows a PCF's name from the selection to the file: a base name is built from the selected
// objects or the clock, cleaned of path characters, resolved to a path under the project's INPUTS
// directory, and changed if that name is taken. Most tests call these steps directly in that
// order, after the Naming fixture has written the settings, opened the project and selected
// objects. The step that makes a name unique updates the name and the paths together. It also
// leaves the name reserved in the process-wide PCF output, so a test that needs the name free
// again resets that output.
TEST(SanitizeBaseName, NamesCannotLeaveTheInputsDirectory) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"../../etc/x", "______etc_x"},
      {"a\\b", "a_b"},
      {"line\nbreak", "line_break"},
      {"tab\there", "tab_here"},
      {"P-1001.rev2", "P-1001.rev2"},  // a single dot stays
      {"a...b", "a___b"},
      {"Rohrleitung Süd", "Rohrleitung Süd"},
  };
  // Replacement is one for one: in "../../etc/x" each "../" gives three underscores, so six stand
  // before "etc". Dots are replaced only where they follow one another.
  for (const auto& c : cases) EXPECT_EQ(generation::SanitizeBaseName(c.in).Utf8(), c.out) << c.in;
  // The explicit length keeps the zero byte in the string; built from the literal alone, it would
  // end after "a".
  EXPECT_EQ(generation::SanitizeBaseName(std::string("a\0b", 3)).Utf8(), "a_b");
}

class Naming : public GeneratorProject {
 protected:
  // Replaces the fixture's project.toml completely, so only the switches passed here are set. They
  // land under [switches] and must be whole "NAME = value" lines. Select and Impl need the session
  // and generator made here, and edits to the project's files have to come before this call.
  void Open(const std::string& extra_switches = "") {
    std::ofstream(dir_ / "project.toml")
        << "[isogen]\nroot = \"isogen\"\nproject = \"isogen/Proj\"\nstyle = \"isogen/Proj/Style\"\n"
           "error_log = \"isogen/Proj/ErrorLog.txt\"\n[switches]\n"
        << extra_switches;
    OpenProject();
  }
  // The cast is unchecked and holds only while the generator queried by OpenProject is an
  // ORNL3dISOGenCreate. Tests need the class itself for BuildBaseName and SelectionKind.
  ORNL3dISOGenCreate& Impl() { return *static_cast<ORNL3dISOGenCreate*>(generator_.Get()); }
  // The occurrence and the selected objects are passed separately, as some names come from the one
  // and some from the other. A failed assertion here returns from this helper only; the calling
  // test goes on.
  void Select(const char* occurrence, std::initializer_list<const char*> ids) {
    ORNListValORNBaseUnknown_var objects;
    for (const char* id : ids) objects.Append(session_->GetModel().FindObject(id));
    ASSERT_TRUE(SUCCEEDED(
        generator_->SetInputObjects(session_->GetModel().FindObject(occurrence).Get(), objects, nullptr, nullptr)));
  }
  std::string Name(int kind) {
    bool from_object = false;
    return generation::BuildBaseName(Impl(), kind, from_object).Utf8();
  }

};

// The stamp is the fixture's fixed clock written as day, month, year, hour, minute and second: 22
// 12 2025, 02 55 00.
constexpr const char* kStamp = "PipingPCF22122025025500";

TEST_F(Naming, BaseNameBySelectionKind) {
  Open("LA_3DF_PCFGeneration = true\n");
  Select("FL-1", {"FL-1"});
  EXPECT_EQ(Name(ORN_SELECTION_OBJECT), "WNF-DN50");  // the occurrence's reference
  // BuildBaseName also records the kind in the generator. The check after the last call below
  // shows that a later call overwrites it.
  EXPECT_EQ(Impl().SelectionKind, ORN_SELECTION_OBJECT);
  Select("FL-1", {"FL-1", "GV-1"});
  EXPECT_EQ(Name(ORN_SELECTION_OBJECT), kStamp);  // two objects keep the time stamp
  EXPECT_EQ(Name(ORN_SELECTION_PIPELINE), "L-1");   // the first group's reference: the pipeline
  EXPECT_EQ(Name(ORN_SELECTION_OBJECTS), kStamp);
  EXPECT_EQ(Name(ORN_SELECTION_SEVERAL_OBJECTS), kStamp);
  EXPECT_EQ(Impl().SelectionKind, ORN_SELECTION_SEVERAL_OBJECTS);
}

TEST_F(Naming, SpoolInstanceNameSwitchNamesByTheOccurrence) {
  Open("LA_3DF_PCFGeneration = true\nLA_3DF_PCFSpoolInstanceName = true\n");
  Select("FL-1", {"FL-1", "GV-1"});
  // The same selection gives "L-1" without the spool switch. Here the name comes from the
  // occurrence handed to SetInputObjects, not from the pipeline.
  EXPECT_EQ(Name(ORN_SELECTION_PIPELINE), "FL-1");
  EXPECT_EQ(Name(ORN_SELECTION_SPOOL), "SP-1");  // the spool's instance name
}

TEST_F(Naming, SpoolSelectionIsNamedByTheSpoolPartNumber) {
  Open("LA_3DF_PCFGeneration = true\n");
  Select("FL-1", {"FL-1"});
  EXPECT_EQ(Name(ORN_SELECTION_SPOOL), "L-1-SP01");
  Select("GV-1", {"GV-1"});
  EXPECT_EQ(Name(ORN_SELECTION_SPOOL), kStamp);  // a part outside any spool
}

TEST_F(Naming, WithTheSwitchOffEveryRunIsTimeStamped) {
  // The naming switch is off by being absent from the settings, not by being set to false.
  Open();
  Select("FL-1", {"FL-1"});
  for (int kind : {ORN_SELECTION_OBJECTS, ORN_SELECTION_OBJECT, ORN_SELECTION_PIPELINE, ORN_SELECTION_SPOOL,
                   ORN_SELECTION_SEVERAL_OBJECTS}) EXPECT_EQ(Name(kind), kStamp) << kind;
}

TEST_F(Naming, PathsUnderTheProjectAndInputsCreated) {
  Open();
  generation::PcfPaths paths;
  ORNUnicodeString key;
  ASSERT_EQ(generation::ResolvePcfPaths("L-1", paths, key), S_OK);
  EXPECT_EQ(paths.pcf.Utf8(), (dir_ / "isogen" / "Proj" / "INPUTS" / "L-1.pcf").string());
  EXPECT_EQ(paths.project.Utf8(), "Proj");
  EXPECT_EQ(paths.style.Utf8(), "Style");
  EXPECT_TRUE(fs::is_directory(dir_ / "isogen" / "Proj" / "INPUTS"));
  // An empty name is reported as a bad argument, unlike the E_FAIL that invalid settings give, but
  // it still sets a key.
  EXPECT_EQ(generation::ResolvePcfPaths("", paths, key), E_INVALIDARG);
  EXPECT_EQ(key.Utf8(), "FileOpenERR_10025");
}

// A file name holds 255 bytes and the PCF is first written as NAME.pcf.part:
// a longer name is refused with a key that says so, before anything is made.
TEST_F(Naming, ANameNoFileCanBearHasItsOwnKey) {
  Open();
  generation::PcfPaths paths;
  ORNUnicodeString key;
  // 246 bytes and the nine of ".pcf.part" make exactly 255, so one more letter is too many.
  const std::string longest(246, 'L');
  ASSERT_EQ(generation::ResolvePcfPaths(longest, paths, key), S_OK);
  EXPECT_EQ(fs::path(paths.pcf.Utf8()).filename().string().size() + std::string(".part").size(), 255u);
  EXPECT_EQ(generation::ResolvePcfPaths(longest + "L", paths, key), E_FAIL);
  EXPECT_EQ(key.Utf8(), "PCFNameTooLong");
  // The earlier success had filled this path. A refusal has to clear it, or a caller could go on
  // with the path of another name.
  EXPECT_TRUE(paths.pcf.IsEmpty());
  // Bytes count, not letters: 123 two-byte letters are 246 bytes.
  std::string umlauts;
  for (int i = 0; i < 123; ++i) umlauts += "\xC3\xBC";
  EXPECT_EQ(generation::ResolvePcfPaths(umlauts, paths, key), S_OK);
  EXPECT_EQ(generation::ResolvePcfPaths(umlauts + "x", paths, key), E_FAIL);

  // The uniqueness loop's NAME_A is a name like any other.
  const fs::path inputs = dir_ / "isogen" / "Proj" / "INPUTS";
  std::ofstream(inputs / (longest + ".pcf")) << "x";
  ORNUnicodeString name(longest);
  ASSERT_EQ(generation::ResolvePcfPaths(name, paths, key), S_OK);
  // The plain name is taken, so the loop tries it with "_A": 248 bytes, or 257 with ".pcf.part".
  // It must stop with the key instead of trying further letters of the same length.
  EXPECT_EQ(generation::MakeBaseNameUnique(name, paths, key), E_FAIL);
  EXPECT_EQ(key.Utf8(), "PCFNameTooLong");
}

TEST_F(Naming, BadSettingsGiveTheirKeys) {
  Open();
  generation::PcfPaths paths;
  ORNUnicodeString key;
  (void)ORNL3dISOGenSettingData::SetISOGenProjectPath((dir_ / "isogen" / "Missing").string());
  EXPECT_EQ(generation::ResolvePcfPaths("L-1", paths, key), E_FAIL);
  EXPECT_EQ(key.Utf8(), "IsoProjValidityERR");
  (void)ORNL3dISOGenSettingData::SetISOGenErrorPath("");
  // The project path is still the missing one from above, so getting this other key shows that the
  // error log path is checked first.
  EXPECT_EQ(generation::ResolvePcfPaths("L-1", paths, key), E_FAIL);
  EXPECT_EQ(key.Utf8(), "existenceERR_10021");
}

TEST_F(Naming, UniquenessLoopTakesTheFirstFreeLetterThenTheTimeStamp) {
  Open();
  const fs::path inputs = dir_ / "isogen" / "Proj" / "INPUTS";
  generation::PcfPaths paths;
  ORNUnicodeString key;
  ASSERT_EQ(generation::ResolvePcfPaths("L-1", paths, key), S_OK);
  // The files can only be made after ResolvePcfPaths has created INPUTS, since an ofstream does
  // not create directories.
  for (const char* taken : {"L-1", "L-1_A", "L-1_B"}) std::ofstream(inputs / (std::string(taken) + ".pcf")) << "x";
  ORNUnicodeString name("L-1");
  ASSERT_EQ(generation::MakeBaseNameUnique(name, paths, key), S_OK);
  EXPECT_EQ(name.Utf8(), "L-1_C");
  EXPECT_EQ(paths.pcf.Utf8(), (inputs / "L-1_C.pcf").string());

  // The plain name, "_A" and "_B" are still there from above, so this leaves no letter free.
  for (char c = 'C'; c <= 'Z'; ++c) std::ofstream(inputs / (std::string("L-1_") + c + ".pcf")) << "x";
  // The first call changed both name and paths to "L-1_C". Both are set back, as the loop expects
  // them to describe the same name.
  name = "L-1";
  ASSERT_EQ(generation::ResolvePcfPaths(name, paths, key), S_OK);
  ASSERT_EQ(generation::MakeBaseNameUnique(name, paths, key), S_OK);
  EXPECT_EQ(name.Utf8(), kStamp);
}

// The loop asks the host whether a name is taken: a PCF that the host cannot
// open counts as no PCF, so a fault there reaches the name.
TEST_F(Naming, UniquenessLoopProbesThroughTheHostFileServices) {
  Open();
  const fs::path inputs = dir_ / "isogen" / "Proj" / "INPUTS";
  generation::PcfPaths paths;
  ORNUnicodeString key;
  ASSERT_EQ(generation::ResolvePcfPaths("L-1", paths, key), S_OK);
  for (const char* taken : {"L-1", "L-1_A"}) std::ofstream(inputs / (std::string(taken) + ".pcf")) << "x";
  session_->GetFaults().FailFileOpen("L-1_A.pcf");
  ORNUnicodeString name("L-1");
  ASSERT_EQ(generation::MakeBaseNameUnique(name, paths, key), S_OK);
  // L-1_A.pcf does exist on disk, so a probe that bypassed the host would have gone on to "L-1_B".
  EXPECT_EQ(name.Utf8(), "L-1_A");
  EXPECT_EQ(filehost::OpenFileCount(), 0u) << "every probe is closed";
}

// A run started at the same time holds the name it took by its partial file
// before either has written a PCF: the uniqueness loop passes it by, and
// the name it takes is held in turn until the run lets it go.
TEST_F(Naming, ANameAnotherRunHoldsIsPassedBy) {
  Open();
  const fs::path inputs = dir_ / "isogen" / "Proj" / "INPUTS";
  generation::PcfPaths paths;
  ORNUnicodeString key;
  ASSERT_EQ(generation::ResolvePcfPaths("L-1", paths, key), S_OK);
  ORNFileDescriptor other = 0;
  // The test plays the other run: "wx" creates the partial file exclusively, and the open
  // descriptor is what holds the name.
  ASSERT_EQ(ORNFOpen(ORNUnicodeString((inputs / "L-1.pcf.part").string()), "wx", &other), S_OK);
  ORNUnicodeString name("L-1");
  ASSERT_EQ(generation::MakeBaseNameUnique(name, paths, key), S_OK);
  EXPECT_EQ(name.Utf8(), "L-1_A");
  ORNFileDescriptor third = 0;
  // This open has to fail: it shows that MakeBaseNameUnique did not just pick the name but holds
  // its partial file open.
  EXPECT_EQ(ORNFOpen(ORNUnicodeString((inputs / "L-1_A.pcf.part").string()), "wx", &third), ORN_E_FILE_IN_USE);
  pcf::ThePcfOutput().Reset();
  EXPECT_FALSE(fs::exists(inputs / "L-1_A.pcf.part")) << "a name no PCF was written under is let go";
  // Ends the other run's hold by closing the descriptor only; the test itself does not delete the
  // partial file.
  ASSERT_EQ(ORNFClose(other), S_OK);

  // A partial file a run that ended left does not hold its name.
  name = "L-1";
  ASSERT_EQ(generation::ResolvePcfPaths(name, paths, key), S_OK);
  ASSERT_EQ(generation::MakeBaseNameUnique(name, paths, key), S_OK);
  EXPECT_EQ(name.Utf8(), "L-1");
  pcf::ThePcfOutput().Reset();
}

// Runs in the same second share a time stamp; the second must not overwrite
// the first one's PCF.
TEST_F(Naming, TimeStampNamesTakeTheNextFreeLetter) {
  Open();
  Select("FL-1", {"FL-1", "GV-1"});
  const fs::path inputs = dir_ / "isogen" / "Proj" / "INPUTS";
  // The clock stands still, so all three runs start from the same stamp: the first gets it plain,
  // the next two get "_A" and "_B".
  for (const char* expected : {"", "_A", "_B"}) {
    bool run_isogen = false, import_drawings = false, split_points = false, save = false;
    ORNUnicodeString key;
    (void)generator_->GenerateIsometrics(&run_isogen, &import_drawings, key, false, ORN_SELECTION_OBJECTS, &split_points, &save);
    EXPECT_TRUE(fs::exists(inputs / (std::string(kStamp) + expected + ".pcf"))) << expected;
  }
  int pcf_files = 0;
  // Only the last extension counts, so a leftover NAME.pcf.part is ".part" and is not mistaken for
  // a finished PCF.
  for (const auto& entry : fs::directory_iterator(inputs)) pcf_files += entry.path().extension() == ".pcf";
  EXPECT_EQ(pcf_files, 3);
}

TEST_F(Naming, ATraversingPipelineNameStaysInInputs) {
  // A pipeline named "../../etc/x" must not write outside INPUTS.
  std::string model;
  {
    // The inner block closes the file before it is written again below.
    std::ifstream in(dir_ / "model.json");
    model.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string from = "\"id\": \"L-1\"", to = "\"id\": \"../../etc/x\"";
  // The fixture must spell the id exactly like this, space included. Otherwise find returns npos
  // and replace throws std::out_of_range.
  model.replace(model.find(from), from.size(), to);
  std::ofstream(dir_ / "model.json") << model;
  Open("LA_3DF_PCFGeneration = true\n");
  Select("FL-1", {"FL-1", "GV-1"});
  bool from_object = false;
  const ORNUnicodeString name = generation::BuildBaseName(Impl(), ORN_SELECTION_PIPELINE, from_object);
  EXPECT_TRUE(from_object);
  EXPECT_EQ(name.Utf8(), "______etc_x");
  generation::PcfPaths paths;
  ORNUnicodeString key;
  ASSERT_EQ(generation::ResolvePcfPaths(name, paths, key), S_OK);
  EXPECT_EQ(fs::path(paths.pcf.Utf8()).parent_path(), dir_ / "isogen" / "Proj" / "INPUTS");
}

// While a recording is made, the regression environment's sample project
// stands in for the configured one.
TEST_F(Naming, RecordingModeUsesTheSampleProject) {
  const fs::path tmp = dir_ / "rgt";
  fs::create_directories(tmp / "SampleProj" / "SampleProject");
  setenv("WKB_RGT_TMP", tmp.c_str(), 1);
  std::ofstream(dir_ / "project.toml")
      << "[isogen]\nroot = \"isogen\"\nproject = \"isogen/Proj\"\nstyle = \"isogen/Proj/Style\"\n"
         "error_log = \"isogen/Proj/ErrorLog.txt\"\n[switches]\nLA_PCF_RGTPathSettings = true\n"
         "[host]\nrecord_mode = \"capture\"\n";
  filehost::LoadErrors errors;
  // The session is opened directly, without OpenProject, because resolving paths needs no
  // generator.
  session_ = filehost::Session::Open(dir_.string(), errors);
  ASSERT_TRUE(session_) << (errors.empty() ? "" : errors.front().Render());

  generation::PcfPaths paths;
  ORNUnicodeString key;
  ASSERT_EQ(generation::ResolvePcfPaths("L-1", paths, key), S_OK) << key.Utf8();
  EXPECT_EQ(paths.root.Utf8(), (tmp / "SampleProj").string());
  EXPECT_EQ(paths.project.Utf8(), "SampleProject");
  EXPECT_EQ(paths.pcf.Utf8(), (tmp / "SampleProj" / "SampleProject" / "INPUTS" / "L-1.pcf").string());
  // The root setting itself now reads as the sample root too, not just the resolved paths.
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenRootPath().Utf8(), (tmp / "SampleProj").string());

  fs::remove_all(tmp / "SampleProj");  // no sample project: the project is invalid
  // The configured project is not used as a fallback: with the sample gone, the call fails.
  EXPECT_EQ(generation::ResolvePcfPaths("L-1", paths, key), E_FAIL);
  EXPECT_EQ(key.Utf8(), "IsoProjValidityERR");
  unsetenv("WKB_RGT_TMP");
}

TEST(RegressionDrawings, SampleDrawingsByEnvironment) {
  setenv("WKB_RGT_TMP", "/rgt", 1);
  unsetenv("WKB_RGT_IN");
  ORNListValORNUnicodeString drawings;
  generation::ApplyRegressionDrawings(drawings);
  EXPECT_EQ(drawings.Size(), 0);  // only in the regression environment
  setenv("WKB_RGT_IN", "1", 1);
  generation::ApplyRegressionDrawings(drawings);
  ASSERT_EQ(drawings.Size(), 1);
  // At1 counts from 1, so this is the first entry.
  EXPECT_EQ(drawings.At1(1).Utf8(), "/rgt/SampleProj/SampleProject/Final-Basic/Drawings/PipingPCF12102012122847.dxf");
  generation::ApplyRegressionDrawings(drawings);
  ASSERT_EQ(drawings.Size(), 2);  // a non-empty list repeats its first entry
  EXPECT_EQ(drawings.At1(2).Utf8(), drawings.At1(1).Utf8());
  setenv("Split_Pt_Import", "1", 1);
  // The list is emptied first, so the two entries below come from a single call; without
  // Split_Pt_Import an empty list got one.
  drawings.RemoveAll();
  generation::ApplyRegressionDrawings(drawings);
  EXPECT_EQ(drawings.Size(), 2);
  unsetenv("Split_Pt_Import");
  unsetenv("WKB_RGT_IN");
  unsetenv("WKB_RGT_TMP");
}

}  // namespace
