// pcfgen check on the starter project with one mistake each: the message
// names the file, line or key and says what a run would do.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace {

using namespace cli_test;

// One change to a file of the project.
struct Edit {
  enum Kind { kNone, kWrite, kRemove, kRename, kReplace, kMakeFile } kind = kNone;
  const char* file = "";
  const char* a = "";  // text to write, new name, or text to replace
  const char* b = "";  // replacement
};

struct Case {
  const char* name;
  Edit edits[2];
  int exit_code;
  const char* message;  // a fragment of standard error
};

constexpr const char* kRunnerLine = "runner = \"sketchrun\"";

const Case kCases[] = {
    {"required table missing", {{Edit::kRemove, "tables/ISOUnitMapping.csv"}}, 2,
     "error: proj/tables/ISOUnitMapping.csv: missing; every run takes the PCF units from it"},
    {"table misnamed", {{Edit::kRename, "tables/ISOSymbols.csv", "tables/ISOSymbol.csv"}}, 2,
     "proj/tables/ISOSymbols.csv: missing; every run takes the SKEY and ISO component type of each part from it "
     "(ISOSymbol.csv is there: the file name must be exact)"},
    {"misnamed table suggested", {{Edit::kRename, "tables/ISOSymbols.csv", "tables/ISOSymbol.csv"}}, 2,
     "warning: proj/tables/ISOSymbol.csv: the module reads no table \"ISOSymbol\"; did you mean \"ISOSymbols\"?"},
    {"misspelt header",
     {{Edit::kReplace, "tables/ISOAttributeMapping.csv", "ISOGenAttributeName", "ISOGenAtributeName"}}, 2,
     "proj/tables/ISOAttributeMapping.csv:1: missing column \"ISOGenAttributeName\" or \"ISOgenAttributeName\" "
     "(header names are compared exactly); column 2 reads \"ISOGenAtributeName\": did you mean "
     "\"ISOGenAttributeName\"?"},
    {"misspelt optional column",
     {{Edit::kReplace, "tables/ISOSymbols.csv", "ISOComponent\n", "ISOComponent,EndStlye\n"}}, 0,
     "warning: proj/tables/ISOSymbols.csv:1: column \"EndStlye\" is not read; did you mean \"EndStyle\"?"},
    {"short row", {{Edit::kReplace, "tables/ISOUnitMapping.csv", "Weight,kg", "Weight"}}, 2,
     "proj/tables/ISOUnitMapping.csv:5: the row has 1 cell; its \"ISOGenUnit\" cell (column 2) is missing and "
     "reads as empty"},
    {"no unit for a dimension", {{Edit::kReplace, "tables/ISOUnitMapping.csv", "Weight,kg\n", ""}}, 2,
     "proj/tables/ISOUnitMapping.csv:1: no unit for \"Weight\" (a row with that Dimension and its ISOGenUnit): "
     "every run fails with NoISOGenLicnoUnitERR_1008"},
    {"unit word not understood", {{Edit::kReplace, "tables/ISOUnitMapping.csv", "Co-ordinates,mm", "Co-ordinates,MM"}},
     2, "proj/tables/ISOUnitMapping.csv:3: unit \"MM\" of \"Co-ordinates\" is not one the run understands (mm, cm, "
        "m or in); did you mean \"mm\"?"},
    {"keyword list missing",
     {{Edit::kReplace, "tables/ISOAttributeMapping.csv", "V_Name,SPOOL-IDENTIFIER,Spool\n", ""}}, 2,
     "proj/tables/ISOAttributeMapping.csv:1: no row of Type \"Spool\" with an ISOGenAttributeName: every run fails "
     "with PRMMappingError"},
    {"type misspelt", {{Edit::kReplace, "tables/ISOAttributeMapping.csv", "ITEM-CODE,Component", "ITEM-CODE,Componnet"}},
     0, "warning: proj/tables/ISOAttributeMapping.csv:4: the module never asks for Type \"Componnet\"; did you mean "
        "\"Component\"?"},
    {"no item code mapping", {{Edit::kReplace, "tables/ISOAttributeMapping.csv", "ITEM-CODE,Component", "TAG,Component"}},
     0, "warning: proj/tables/ISOAttributeMapping.csv:1: no row maps ITEM-CODE for Type \"Component\": the PCF gets no "
        "MATERIALS section"},
    {"symbol table keyed on type names",
     {{Edit::kWrite, "tables/ISOSymbols.csv",
       "PipingSymbol,ISOSymbol,ISOComponent\nORNPipe,PIPE,PIPE\nORNPipingElbow,ELBW,ANGLE_ELBOW\n"
       "ORNPipingFlange,FLWN,FLANGE\nORNPipingValve,VTFL,VALVE\n"}},
     2, "proj/tables/ISOSymbols.csv:1: no part of the model matches a row: the symbol lookup keys on the parts' "
        "V_SubPartType (V_PartType for pipes), not on their type names (\"ORNPipe\" is a type name)"},
    {"part symbol without a row", {{Edit::kReplace, "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE\n", ""}}, 2,
     "/pipelines/0/parts/4: part \"VALVE-1\": its V_SubPartType \"GateValve\" has no row in "
     "proj/tables/ISOSymbols.csv, so the run stops at it (InvalidSymbolNameMsg)"},
    {"part without a symbol", {{Edit::kReplace, "model.json", "\"V_SubPartType\": \"GateValve\", ", ""}}, 0,
     "warning: proj/model.json:"},
    {"part without a symbol says so", {{Edit::kReplace, "model.json", "\"V_SubPartType\": \"GateValve\", ", ""}}, 0,
     "/pipelines/0/parts/4: part \"VALVE-1\" has no V_SubPartType: it is left out of the PCF (SymbolNotFound)"},
    {"end style without a row", {{Edit::kReplace, "tables/ISOEndStyleMapping.csv", "FL,FL\n", ""}}, 0,
     "warning: proj/model.json:"},
    {"end style without a row says which", {{Edit::kReplace, "tables/ISOEndStyleMapping.csv", "FL,FL\n", ""}}, 0,
     "/pipelines/0/parts/3: the end style \"FL\" of port 2 of part \"FLANGE-1\" has no row in "
     "proj/tables/ISOEndStyleMapping.csv: it is logged under EndStyleMappingError"},
    {"nominal size without a row", {{Edit::kReplace, "tables/ISONominalSizeMapping.csv", "50mm,50", "DN50,50"}}, 0,
     "/pipelines/0/parts/0: the nominal size \"50mm\" of port 1 of part \"PIPE-1\" has no row in "
     "proj/tables/ISONominalSizeMapping.csv: the part's geometry fails (NominalSizeError) and its record is not "
     "written"},
    {"runner missing", {{Edit::kReplace, "project.toml", kRunnerLine, "runner = \"/no/such/irun\""}}, 2,
     "proj/project.toml:11: isogen.runner: the runner /no/such/irun does not exist: generate --run-isogen fails"},
    {"runner not found by name", {{Edit::kReplace, "project.toml", kRunnerLine, "runner = \"no-such-irun\""}}, 2,
     "proj/project.toml:11: isogen.runner: no program \"no-such-irun\" beside pcfgen ("},
    {"runner cannot run", {{Edit::kReplace, "project.toml", kRunnerLine, "runner = \"./model.json\""}}, 2,
     "/proj/model.json is not an executable file: generate --run-isogen fails (NoISOGenLicense)"},
    {"ORNTemp missing", {{Edit::kReplace, "project.toml", "${project}/tmp", "${project}/no-tmp"}}, 2,
     "environment.ORNTemp: the ORNTemp directory"},
    {"ISOGEN project missing", {{Edit::kReplace, "project.toml", "project = \"isogen/Starter\"", "project = \"isogen/Nope\""}},
     2, "proj/project.toml:6: isogen.project: the ISOGEN project directory "},
    {"ISOGEN project missing names it", {{Edit::kReplace, "project.toml", "project = \"isogen/Starter\"",
                                          "project = \"isogen/Nope\""}},
     2, "/proj/isogen/Nope does not exist: generate fails with IsoProjValidityERR"},
    {"INPUTS not creatable", {{Edit::kMakeFile, "isogen/Starter/INPUTS"}}, 2,
     "/proj/isogen/Starter/INPUTS is not a directory that can be written: generate cannot write its PCF files there"},
    {"switch misspelt", {{Edit::kReplace, "project.toml", "LA_3DF_PCFGeneration", "LA_3DF_PCFGeneraton"}}, 2,
     "proj/project.toml:16: switches.LA_3DF_PCFGeneraton: unknown switch (docs/project-format.md lists the known "
     "ones); did you mean \"LA_3DF_PCFGeneration\"?"},
};

class Check : public Scratch {
 protected:
  void Init() { ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0); }
  void Apply(const Edit& e) {
    const fs::path path = dir_ / "proj" / e.file;
    switch (e.kind) {
      case Edit::kNone: break;
      case Edit::kWrite: WriteFile(path, e.a); break;
      case Edit::kRemove: fs::remove(path); break;
      case Edit::kRename: fs::rename(path, dir_ / "proj" / e.a); break;
      case Edit::kReplace: WriteFile(path, Replaced(ReadFile(path), e.a, e.b)); break;
      case Edit::kMakeFile: WriteFile(path, ""); break;
    }
  }
};

TEST_F(Check, TheStarterProjectHasNothingToReport) {
  Init();
  const Outcome o = Shell("pcfgen check proj");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, "proj: project loads without problems\n");
}

TEST_F(Check, EachMistakeIsNamedWithWhereItIs) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "proj");
    Init();
    for (const Edit& e : c.edits) Apply(e);
    const Outcome o = Shell("pcfgen check proj");
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

TEST_F(Check, AnEmptyFolderIsWarnedAboutItsModel) {
  fs::create_directories(dir_ / "empty");
  const Outcome o = Shell("pcfgen check empty");
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("warning: empty/model.json: missing: the design model is empty and there is nothing to "
                       "generate ('pcfgen init DIR' writes a starter project)"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("error: empty/tables/ISOAttributeMapping.csv: missing"), std::string::npos) << o.err;
}

}  // namespace
