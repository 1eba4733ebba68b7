// GeneratePCF on small projects: every failure path ends with its result,
// error key and error log, and leaves nothing open for the next run.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "generator_project.h"
#include "text_compare.h"

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/runtime/files.h"
#include "host/runtime.h"
#include "mapping/run_registry.h"
#include "host/isogen.h"
#include "output/pcf_output.h"

namespace {

namespace fs = std::filesystem;

using pcfgen::test::ReadFile;

class RunFixture : public GeneratorProject {
 protected:
  HRESULT SelectPipeline() {
    auto& model = session_->GetModel();
    return generator_->SetInputObjects(model.Root().Get(), model.ListPipelineParts("L-1"), nullptr, nullptr);
  }

  HRESULT Generate(const fs::path& pcf, const fs::path& log) {
    bool split = false;
    return generator_->GeneratePCF(pcf.string(), log.string(), key_, &split);
  }

  void ExpectNothingLeftOpen() {
    EXPECT_EQ(filehost::OpenFileCount(), 0u);
    const auto& out = pcf::ThePcfOutput();
    EXPECT_FALSE(out.pcf_file_open);
    EXPECT_EQ(out.error_log_stream, nullptr);
    EXPECT_EQ(out.OldMethodStream(), nullptr);
    EXPECT_EQ(mapping::TheRunRegistry().Size(), 0);
    EXPECT_EQ(mapping::TheRunRegistry().SelectionKind(), mapping::kNoRunActive);
  }

  void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir_ / rel, std::ios::binary) << text; }

  ORNUnicodeString key_;
};

constexpr const char* kLogHead = "ISOGEN Error Log File \nTime: 22/12/2025 02:55:00\n";

TEST_F(RunFixture, NoInputObjectsFailsWithoutALog) {
  OpenProject();
  ORNListValORNBaseUnknown_var none;
  EXPECT_EQ(generator_->SetInputObjects(session_->GetModel().Root().Get(), none, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), E_FAIL);
  EXPECT_EQ(key_.Utf8(), "PCFGenerationError_MANDAttr");
  EXPECT_FALSE(fs::exists(dir_ / "out.log"));
  EXPECT_FALSE(fs::exists(dir_ / "out.pcf"));
  ExpectNothingLeftOpen();
}

TEST_F(RunFixture, ErrorLogThatCannotBeOpenedEndsTheRun) {
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "missing-dir" / "out.log"), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(key_.Utf8(), "PCFGenerationError_MANDAttr");
  EXPECT_FALSE(fs::exists(dir_ / "out.pcf"));
  ExpectNothingLeftOpen();
}

struct FailureCase {
  const char* name;
  void (*edit_project)(const fs::path& dir);  // before the project is opened
  void (*inject)(filehost::Faults& faults);    // after
  HRESULT result;
  const char* key;
  const char* log;  // the whole error log; "@head" stands for its two header lines
  bool partial_pcf;  // what was written stays under the partial name
};

void NoEdit(const fs::path&) {}
void NoFault(filehost::Faults&) {}

const FailureCase kFailures[] = {
    {"mapping service refused", NoEdit,
     [](filehost::Faults& f) { f.RefuseInterface("ORNICluISOAttributeMapping"); }, E_FAIL, "PRMMappingError",
     "\n[mapping failed For : Attribute Mapping failed!!!!]\n"
     "\n[mapping failed For : Attribute Mapping failed!!!!]\n"
     "\n[mapping failed For : ISO_UNKNOWN_TYPE]\n",
     false},
    {"no Spool rows",
     [](const fs::path& dir) {
       std::ofstream(dir / "tables" / "ISOAttributeMapping.csv")
           << "AttributeName,ISOGenAttributeName,Type\nV_ItemCode,ITEM-CODE,Component\n"
              "V_Name,PIPELINE-REFERENCE,Pipeline\n";
     },
     NoFault, E_FAIL, "PRMMappingError", "\n[mapping failed For : ISO_UNKNOWN_TYPE]\n", false},
    {"PCF cannot be opened", NoEdit, [](filehost::Faults& f) { f.FailFileOpen("out.pcf"); }, E_FAIL,
     "PCFGenerationError_MANDAttr", "@head\n[generation failed For : ISO_UNKNOWN_TYPE]\n", false},
    {"unit table missing", [](const fs::path& dir) { fs::remove(dir / "tables" / "ISOUnitMapping.csv"); }, NoFault,
     E_FAIL, "NoISOGenLicnoUnitERR_1008",
     "@head\n[unit error For :  Error in UNIT Mapping]\n\n[no units For : ISO_UNKNOWN_TYPE]\n", true},
    {"unit without a value",
     [](const fs::path& dir) {
       std::ofstream(dir / "tables" / "ISOUnitMapping.csv")
           << "Dimension,ISOGenUnit,Standard\nNominalSize,mm,\nCo-ordinates,mm,\nLength,mm,\n";
     },
     NoFault, E_FAIL, "NoISOGenLicnoUnitERR_1008", "@head\n[no units For : ISO_UNKNOWN_TYPE]\n", true},
    {"header without a preference object", NoEdit,
     [](filehost::Faults& f) { f.FailOperation("ORNIEscItmPreference::GetInterface"); }, E_FAIL,
     "PCFGenerationError_MANDAttr", "@head\n[generation failed For : ISO_UNKNOWN_TYPE]\n", true},
    {"unit service refused", NoEdit, [](filehost::Faults& f) { f.RefuseInterface("ORNICluISOUnitMapping"); },
     E_FAIL, "NoISOGenLicnoUnitERR_1008", "@head\n[no units For : ISO_UNKNOWN_TYPE]\n", true},
};

TEST_F(RunFixture, FailurePathsEndWithTheirKeyAndLog) {
  for (const auto& c : kFailures) {
    SCOPED_TRACE(c.name);
    CopyFixture();
    c.edit_project(dir_);
    OpenProject();
    c.inject(session_->GetFaults());
    ASSERT_EQ(SelectPipeline(), S_OK);

    EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), c.result);
    EXPECT_EQ(key_.Utf8(), c.key);
    std::string expected = c.log;
    if (expected.rfind("@head", 0) == 0) expected = kLogHead + expected.substr(5);
    EXPECT_EQ(ReadFile(dir_ / "out.log"), expected);
    // A failed run's PCF never has the PCF's name.
    EXPECT_FALSE(fs::exists(dir_ / "out.pcf"));
    EXPECT_EQ(fs::exists(dir_ / "out.pcf.part"), c.partial_pcf);
    ExpectNothingLeftOpen();
    generator_.Reset();
    session_.reset();
  }
}

TEST_F(RunFixture, OldMethodPcfThatCannotBeOpenedIsLogged) {
  Write("project.toml",
        "[isogen]\nroot = \"isogen\"\nproject = \"isogen/Proj\"\nstyle = \"isogen/Proj/Style\"\n"
        "error_log = \"isogen/Proj/ErrorLog.txt\"\n[switches]\nLA_3DF_OldMethodToWriteInPCF = true\n");
  OpenProject();
  ASSERT_TRUE(pcf::ThePcfOutput().old_write_method);
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "no-such-dir" / "out.pcf", dir_ / "out.log"), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(key_.Utf8(), "PCFGenerationError_MANDAttr");
  EXPECT_EQ(ReadFile(dir_ / "out.log"), std::string(kLogHead) +
                                            "ISOGEN Error: Not Able to Open the PCF File \n"
                                            "\n[generation failed For : ISO_UNKNOWN_TYPE]\n");
  ExpectNothingLeftOpen();
}

TEST_F(RunFixture, ASuccessfulRunWritesHeaderAndMaterials) {
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
  EXPECT_EQ(key_.Utf8(), "SuccessMessage");
  const std::string pcf = ReadFile(dir_ / "out.pcf");
  EXPECT_EQ(pcf.rfind("ISOGEN-FILES ISOGEN.FLS\n", 0), 0u) << pcf;
  // Each component as its record, worked out from the fixture's ports, with
  // its item code, its spool's part number and, for the valve, the words of
  // its last port's direction; then MATERIALS. Neither part is insulated, so
  // "INSULATION ON" leaves no line.
  EXPECT_NE(pcf.find("\nFLANGE \n"
                     "    END-POINT 0.00 0.00 0.00 50  \n"
                     "    END-POINT 60.00 0.00 0.00 50  \n"
                     "    SKEY FLWN \n"
                     "    ITEM-CODE WNF-050\n"
                     "    SPOOL-IDENTIFIER L-1-SP01\n"
                     // The flange and valve bolted together: one bolt set, at their
                     // joint (flange port 2, valve port 1), with the first part's record.
                     "BOLT\n"
                     "    CO-ORDS 60.00 0.00 0.00 50\n"
                     "    BOLT-QUANTITY 4\n"
                     "    BOLT-DIA 16\n"
                     "    BOLT-LENGTH 90\n"
                     "    ITEM-CODE SB-16-90\n"
                     "VALVE\n"
                     "    END-POINT 60.00 0.00 0.00 50  \n"
                     "    END-POINT 240.00 0.00 0.00 50  \n"
                     "    CENTRE-POINT 150.00 0.00 0.00  \n"
                     "    SKEY VTFL \n"
                     "    ITEM-CODE GV-050\n"
                     "    DIRECTION EAST\n"
                     "    SPINDLE-DIRECTION EAST\n"
                     "MATERIALS\nITEM-CODE WNF-050 \nITEM-CODE GV-050 \n"),
            std::string::npos)
      << pcf;
  EXPECT_EQ(ReadFile(dir_ / "out.log"), std::string(kLogHead));
  ExpectNothingLeftOpen();
}

// A classification that fails with a code ends the run once its entry is logged.
TEST_F(RunFixture, UnresolvedComponentsAreSkippedUnclassifiedOnesEndTheRun) {
  std::string model = ReadFile(dir_ / "model.json");
  model.replace(model.find("\"GateValve\""), 11, "\"<Unset>\"");          // no symbol
  model.replace(model.find("\"WeldNeckFlange\""), 16, "\"NoSuchPart\"");   // not in ISOSymbols
  Write("model.json", model);
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), E_FAIL);
  EXPECT_EQ(key_.Utf8(), "InvalidSymbolNameMsg");
  EXPECT_EQ(ReadFile(dir_ / "out.log"), std::string(kLogHead) +
                                            "\n[symbol not found]\nGV-1  \n"
                                            "\n[invalid symbol]\nFL-1 OR NoSuchPart (no row of ISOSymbols for it gives "
                                            "both an ISO symbol and an ISO component)  \n"
                                            "\n[no type For : NoSuchPart]\n");
  ExpectNothingLeftOpen();
}

// Writes are gathered in blocks, so a full device shows only when the PCF is
// closed: the run must still fail rather than report success.
TEST_F(RunFixture, ASkippedObjectLeavesItsKeyOnASuccessfulRun) {
  std::string model = ReadFile(dir_ / "model.json");
  model.replace(model.find("\"GateValve\""), 11, "\"<Unset>\"");
  Write("model.json", model);
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
  EXPECT_EQ(key_.Utf8(), "SymbolNotFound");  // not "SuccessMessage"
  EXPECT_EQ(ReadFile(dir_ / "out.log"),
            std::string(kLogHead) + "\n[symbol not found]\nGV-1  \n");
  ExpectNothingLeftOpen();
}

// A type the vocabulary names no writer for is an "invalid symbol"; set-ons
// and stubs with "LA_3DF_PCFGeneStep2" off are left out before their writer
// is asked.
TEST_F(RunFixture, TypesWithoutWriterAndSetOnsByTheStep2Switch) {
  struct Case {
    const char* valve_symbol;  // GV-1 becomes this
    bool step2;
    const char* log;  // after the header lines
  };
  const Case cases[] = {
      {"CrossSetOn", false, "\n[invalid symbol]\nGV-1 OR CrossSetOn (CROSS-SET-ON has no PCF record)  \n"},
      {"SetOn", false, ""},
      {"Stub", false, ""},
      // Reached by the run, a set-on has no branch to state: its pipe writes it.
      {"SetOn", true,
       "\n[The branch geometry of the component could not be computed. For : GV-1 (TEE-SET-ON is written with the "
       "pipe it is set onto)]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.valve_symbol) + (c.step2 ? " step 2 on" : " step 2 off"));
    CopyFixture();
    std::string model = ReadFile(dir_ / "model.json");
    model.replace(model.find("\"GateValve\""), 11, std::string("\"") + c.valve_symbol + "\"");
    Write("model.json", model);
    Write("tables/ISOSymbols.csv",
          "PipingSymbol,ISOSymbol,ISOComponent,EndStyle\nWeldNeckFlange,FLWN,FLANGE,\n"
          "CrossSetOn,XSON,CROSS-SET-ON,\nSetOn,TESO,TEE-SET-ON,\nStub,TEST,TEE-STUB,\n");
    OpenProject();
    session_->GetSettings().switches[orn::sw::kPCFGeneStep2] = c.step2;
    ASSERT_EQ(SelectPipeline(), S_OK);
    EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
    EXPECT_EQ(key_.Utf8(), "SuccessMessage");  // neither case sets a key
    EXPECT_EQ(ReadFile(dir_ / "out.log"), std::string(kLogHead) + c.log);
    ExpectNothingLeftOpen();
    generator_.Reset();
    session_.reset();
  }
}

TEST_F(RunFixture, AFullDeviceFailsTheRunInsteadOfReportingSuccess) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate("/dev/full", dir_ / "out.log"), E_FAIL);
  EXPECT_EQ(key_.Utf8(), "PCFWriteError");
  const std::string log = ReadFile(dir_ / "out.log");
  // One write failure, one summary line.
  const std::string tail = "\n[PCF not written whole For : /dev/full]\n";
  ASSERT_GE(log.size(), tail.size()) << log;
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
  EXPECT_EQ(log.find(" For : "), log.size() - tail.size() + tail.find(" For : ")) << "one summary line: " << log;
  ExpectNothingLeftOpen();
}

// A write that fails leaves the PCF as far as it was written (this PCF is
// shorter than a block, handed to the host whole when the run closes it:
// nothing), fails the run with its own key and gives one summary line, not
// one per step.
TEST_F(RunFixture, AWriteFailureIsOneSummaryLine) {
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  session_->GetFaults().FailOperation("ORNFWrite");
  const fs::path pcf = dir_ / "out.pcf";
  EXPECT_EQ(Generate(pcf, dir_ / "out.log"), E_FAIL);
  EXPECT_EQ(key_.Utf8(), "PCFWriteError");
  // Nothing of the PCF's name; the partial file stays for a look, and the log says where.
  EXPECT_FALSE(fs::exists(pcf));
  const fs::path partial = dir_ / "out.pcf.part";
  EXPECT_EQ(ReadFile(partial), "");
  const std::string log = ReadFile(dir_ / "out.log");
  const std::string summary =
      "\n[PCF not written whole For : " + pcf.string() + " (what was written is in " + partial.string() + ")]\n";
  ASSERT_GE(log.size(), summary.size()) << log;
  EXPECT_EQ(log.substr(log.size() - summary.size()), summary) << log;
  EXPECT_EQ(log.find(" For : "), log.size() - summary.size() + summary.find(" For : ")) << "one summary line: " << log;
  ExpectNothingLeftOpen();
}

TEST_F(RunFixture, AFailedRunLeavesTheNextOneClean) {
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  session_->GetFaults().FailFileOpen("first.pcf");
  EXPECT_EQ(Generate(dir_ / "first.pcf", dir_ / "first.log"), E_FAIL);
  EXPECT_EQ(key_.Utf8(), "PCFGenerationError_MANDAttr");
  ExpectNothingLeftOpen();
  session_->GetFaults().Clear();
  // The second run has its own whole result: no key, log line or registry entry of the first.
  EXPECT_EQ(Generate(dir_ / "second.pcf", dir_ / "second.log"), S_OK);
  EXPECT_EQ(key_.Utf8(), "SuccessMessage");
  EXPECT_EQ(ReadFile(dir_ / "second.log"), std::string(kLogHead));
  const std::string pcf = ReadFile(dir_ / "second.pcf");
  EXPECT_EQ(pcf.rfind("ISOGEN-FILES ISOGEN.FLS\n", 0), 0u) << pcf;
  EXPECT_NE(pcf.find("\nMATERIALS\n"), std::string::npos) << pcf;
  EXPECT_EQ(ReadFile(dir_ / "first.log"), std::string(kLogHead) + "\n[generation failed For : ISO_UNKNOWN_TYPE]\n");
  ExpectNothingLeftOpen();
}

}  // namespace

namespace {

// A part whose joints the host cannot list loses its end connections only:
// the run logs it as a failed writer and goes on to the materials section.
TEST_F(RunFixture, AnUnreadableEndConnectionIsAFailedWriter) {
  OpenProject();
  session_->GetFaults().FailOperation("ORNIEnsConnectable::ListConnections", 0, filehost::FaultKind::Fail);
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
  EXPECT_EQ(ReadFile(dir_ / "out.log"), std::string(kLogHead) + "\n[writer failed]\nFL-1 OR END-CONNECTION  \n"
                                                               "GV-1 OR END-CONNECTION  \n");
  EXPECT_NE(ReadFile(dir_ / "out.pcf").find("\nMATERIALS\n"), std::string::npos);
  ExpectNothingLeftOpen();
}

}  // namespace

namespace {

// A writer that fails logs its component under "writer failed" and the run
// goes on with the next component, the end connections and MATERIALS.
TEST_F(RunFixture, FailingWritersAreLoggedAndTheRunGoesOn) {
  OpenProject();
  session_->GetFaults().FailOperation("ORNIEnsPorts::ListPorts");
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
  // Each part's geometry says why first, so the heading comes again; the
  // writer's entry repeats the reason, and nothing of either record was written.
  const std::string why = "\n[The end positions of the component could not be computed. For : ";
  const std::string reason = " (the end positions of the component could not be computed)  \n";
  EXPECT_EQ(ReadFile(dir_ / "out.log"), std::string(kLogHead) + why + "FL-1]\n\n[writer failed]\nFL-1 OR WeldNeckFlange" +
                                            reason + why + "GV-1]\n\n[writer failed]\nGV-1 OR GateValve" + reason);
  EXPECT_NE(ReadFile(dir_ / "out.pcf").find("\nMATERIALS\nITEM-CODE WNF-050 \nITEM-CODE GV-050 \n"), std::string::npos);
  ExpectNothingLeftOpen();
}

}  // namespace

namespace {

// A gasket that cannot be written with "LA_3DF_PCFGeneration" off does not
// stop the run: it is listed with the writers that failed, by its identifier
// and symbol and with the reason, like any other.
TEST_F(RunFixture, AFailedGasketIsListedWithTheFailedWriters) {
  std::string model = ReadFile(dir_ / "model.json");
  model.replace(model.find("\"parts\": [") + 10, 0,
                "{\"id\": \"GK-1\", \"type\": \"ORNPipingGasket\", \"comment\": \"no ports: no ends to write\", "
                "\"attributes\": {\"V_Name\": \"GK-1\", \"V_SubPartType\": \"Gasket\", \"V_NominalSize\": \"DN50\"}}, ");
  Write("model.json", model);
  Write("tables/ISOSymbols.csv", ReadFile(dir_ / "tables" / "ISOSymbols.csv") + "Gasket,GASKET,GASKET,\n");
  std::string settings = ReadFile(dir_ / "project.toml");
  settings.replace(settings.find("LA_3DF_PCFGeneration = true"), 27, "LA_3DF_PCFGeneration = false");
  Write("project.toml", settings);
  OpenProject();
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
  const std::string log = ReadFile(dir_ / "out.log");
  EXPECT_NE(log.find("\n[writer failed]\nGK-1 OR Gasket ("), std::string::npos) << log;
  EXPECT_NE(ReadFile(dir_ / "out.pcf").find("\nFLANGE \n"), std::string::npos) << "the run went on";
  ExpectNothingLeftOpen();
}

// The rows only a failing PIPE or WELD writer reaches: its own entry under
// "invalid symbol" (counter H), then the failed writer (counter F).
TEST_F(RunFixture, FailingPipeAndWeldWritersHaveRowsOfTheirOwn) {
  std::string model = ReadFile(dir_ / "model.json");
  model.replace(model.find("\"parts\": [") + 10, 0,
                "{\"id\": \"PIPE-1\", \"type\": \"ORNPipe\", \"attributes\": {\"V_Name\": \"PIPE-1\", \"V_PartType\": "
                "\"Pipe\", \"V_Standard\": \"ASME\", \"V_NominalSize\": \"DN50\", \"V_ItemCode\": \"P-050\"}, \"route\": {\"points\": [[0, 500, 0], "
                "[1000, 500, 0]]}}, "
                "{\"id\": \"W-1\", \"type\": \"ORNPipingWeld\", \"attributes\": {\"V_Name\": \"W-1\", \"V_SubPartType\": "
                "\"ButtWeld\", \"V_Standard\": \"ASME\", \"V_NominalSize\": \"DN50\"}, \"ports\": [{\"name\": \"1\", "
                "\"position\": [0, 900, 0], \"direction\": [-1, 0, 0]}, {\"name\": \"2\", \"position\": [0, 900, 0], "
                "\"direction\": [1, 0, 0]}]}, ");
  Write("model.json", model);
  Write("tables/ISOSymbols.csv", ReadFile(dir_ / "tables" / "ISOSymbols.csv") + "Pipe,PIPE,PIPE,\nButtWeld,WW,WELD,\n");
  OpenProject();
  session_->GetFaults().FailOperation("ORNIL3dRoute::GetNumberOfPoints");
  session_->GetFaults().FailOperation("ORNIEnsPorts::ListPorts");
  ASSERT_EQ(SelectPipeline(), S_OK);
  EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
  // No part's ends can be read. Each failure says why first, so every block
  // has its heading again; the pipe's writer also names its route.
  // The pipe's own reason, its route, stands before its geometry's message.
  const std::string why = "\n[The end positions of the component could not be computed. For : ";
  const std::string reason = " (the end positions of the component could not be computed)  \n";
  EXPECT_EQ(ReadFile(dir_ / "out.log"),
            std::string(kLogHead) + why + "PIPE-1]\n" +
                "\n[The route of this pipe could not be read, so none of its records was written For : PIPE-1: "
                "GetEndPositionsAndSizes failed (0x80004005)]\n" +
                "\n[invalid symbol]\nPIPE_BEND\tPBBW\tBEND  \n\n[writer failed]\nPIPE-1 OR Pipe (its route cannot be "
                "read: GetEndPositionsAndSizes failed (0x80004005))  \n" +
                why + "W-1]\n" + "\n[invalid symbol]\nTEE-SET-ON\tTESO\tTEE-SET-ON  \n\n[writer failed]\nW-1 OR ButtWeld" +
                reason + why + "FL-1]\n\n[writer failed]\nFL-1 OR WeldNeckFlange" + reason + why +
                "GV-1]\n\n[writer failed]\nGV-1 OR GateValve" + reason);
  EXPECT_NE(ReadFile(dir_ / "out.pcf").find("\nMATERIALS\nITEM-CODE P-050 \n"), std::string::npos);
  ExpectNothingLeftOpen();
}

}  // namespace

namespace {

// A writer that fails says why in its entry, in the terms of the table to
// mend, and whether part of its record is in the PCF already.
TEST_F(RunFixture, AFailedWriterSaysWhyAndWhetherItWrotePartOfItsRecord) {
  const struct {
    const char* name;
    const char* table;
    const char* text;  // the table's new content
    const char* entry;  // the writer's entry, after "[writer failed]\n"
  } cases[] = {
      {"two-character SKEY without an end style", "ISOSymbols",
       "PipingSymbol,ISOSymbol,ISOComponent,EndStyle\nWeldNeckFlange,FLWN,FLANGE,\nGateValve,VT,VALVE,\n",
       "GV-1 OR GateValve (partly written: its two-character SKEY VT is completed by its end style code, and it has "
       "no end style (V_EndStyle))  \n"},
      {"four characters where two are taken", "ISOSymbols",
       "PipingSymbol,ISOSymbol,ISOComponent,EndStyle\nWeldNeckFlange,FLWN,FLANGE,\nGateValve,RCBW,REDUCER-CONCENTRIC,\n",
       "GV-1 OR GateValve (its SKEY \"RCBW\" (from ISOSymbols) has 4 characters: a REDUCER-CONCENTRIC takes a "
       "two-character code, to which the code of its end style is appended)  \n"},
      {"no options row", "ISOComponentOptions", "COMPONENT-IDENTIFIER,COMPONENT-OPTION\nFLANGE,INSULATION ON\n",
       "GV-1 OR GateValve (partly written: ISOComponentOptions has no row for VALVE)  \n"},
      {"no size row", "ISONominalSizeMapping", "NominalSize,ISOGenSize\nDN80,80\n",
       "FL-1 OR WeldNeckFlange (its nominal size \"DN50\" has no row in ISONominalSizeMapping)  \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CopyFixture();
    Write(fs::path("tables") / (std::string(c.table) + ".csv"), c.text);
    OpenProject();
    ASSERT_EQ(SelectPipeline(), S_OK);
    EXPECT_EQ(Generate(dir_ / "out.pcf", dir_ / "out.log"), S_OK);
    const std::string log = ReadFile(dir_ / "out.log");
    EXPECT_NE(log.find(std::string("[writer failed]\n") + c.entry), std::string::npos) << log;
    ExpectNothingLeftOpen();
    generator_.Reset();
    session_.reset();
  }
}

}  // namespace
