// pcfgen check on the starter project with one mistake each: the message
// names the file, line or key and says what a run would do.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "cli_run.h"

namespace {

using namespace cli_test;

// One change to a file of the project.
struct Edit {
  // kNone is the default, so an Edit that a case leaves out of its braces changes nothing when it
  // is applied. The other kinds differ in which of the fields below they read: kRemove and
  // kMakeFile need only the file, kWrite and kRename also a, the two replacing kinds both a and b.
  enum Kind { kNone, kWrite, kRemove, kRename, kReplace, kReplaceAll, kMakeFile } kind = kNone;
  // Relative to the project folder, with its subfolder: "tables/ISOSymbols.csv", not
  // "ISOSymbols.csv".
  const char* file = "";
  const char* a = "";  // text to write, new name, or text to replace
  // Left empty, as in the case "no unit for a dimension", it deletes the text: a row goes away
  // whole when a includes its line end.
  const char* b = "";  // replacement
};

// One mistake and the one thing check must say about it. Both tables below share the type, but
// kForecasts is also compared with a real run, so its cases must concern what `pcfgen pcf` does
// and not just what check prints.
struct Case {
  const char* name;
  // Applied in order, each on the files as the one before left them. A case that gives fewer than
  // three is filled up with kNone edits.
  Edit edits[3];
  // The code of the whole check, not of the fragment: 2 once there is an error, 0 with warnings
  // alone. "misnamed table suggested" looks for a warning and still expects 2, because the table
  // under its right name is missing too.
  int exit_code;
  // Searched for as plain text, so it may begin in the middle of a line, which skips the parts
  // that depend on the scratch folder. A fragment that ends in a line break also pins down that
  // nothing follows on that line.
  const char* message;  // a fragment of standard error
};

// Must match the starter's project.toml character for character, as three cases search for it to
// put another runner in its place.
constexpr const char* kRunnerLine = "runner = \"sketchrun\"";

// A case holds one fragment, so where two parts of the same output matter, the edit is repeated
// under a second name. The line and column numbers in the fragments count in the files that
// `pcfgen init` writes: adding a row to a starter table or a line to its model shifts them, and
// the texts to replace must still be found there.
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
    // A header naming a column twice loads; check says which cell counts.
    {"repeated column",
     {{Edit::kWrite, "tables/ISOEndStyleMapping.csv", "EndStyle,ISOgenEndStyle,ISOgenEndStyle\nBW,XX,BW\nFL,XX,FL\n"}},
     0,
     "warning: proj/tables/ISOEndStyleMapping.csv:1: the header names the column \"ISOgenEndStyle\" twice "
     "(columns 2 and 3): column 3 is read, column 2 is not"},
    {"repeated free column",
     {{Edit::kReplace, "tables/ISOBoltAttributeValues.csv", "ITEM-DESCRIPTION\n", "ITEM-DESCRIPTION,Bolt Identifier\n"},
      {Edit::kReplace, "tables/ISOBoltAttributeValues.csv", "WITH 2 NUTS\n", "WITH 2 NUTS,SET-A\n"}},
     0,
     "warning: proj/tables/ISOBoltAttributeValues.csv:1: the header names the column \"Bolt Identifier\" twice "
     "(columns 1 and 6): the first is the column, the second is read as an attribute of that name"},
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
    {"part without a symbol", {{Edit::kReplace, "model.json", "\"V_SubPartType\": \"GateValve\", ", ""}}, 2,
     "error: proj/model.json:"},
    {"part without a symbol says so", {{Edit::kReplace, "model.json", "\"V_SubPartType\": \"GateValve\", ", ""}}, 2,
     "/pipelines/0/parts/4: part \"VALVE-1\" is left out of the PCF: it has no V_SubPartType (SymbolNotFound); fix: "
     "give it, or its reference, the V_SubPartType of its row in ISOSymbols"},
    {"end style without a row", {{Edit::kReplace, "tables/ISOEndStyleMapping.csv", "FL,FL\n", ""}}, 0,
     "warning: proj/model.json:"},
    {"end style without a row says which", {{Edit::kReplace, "tables/ISOEndStyleMapping.csv", "FL,FL\n", ""}}, 0,
     "/pipelines/0/parts/3: the end style \"FL\" of port 2 of part \"FLANGE-1\" has no row in "
     "proj/tables/ISOEndStyleMapping.csv: it is logged under EndStyleMappingError"},
    {"nominal size without a row", {{Edit::kReplace, "tables/ISONominalSizeMapping.csv", "50mm,50", "DN50,50"}}, 2,
     "error: proj/tables/ISONominalSizeMapping.csv:2: parts \"PIPE-1\" (Pipe), \"ELBOW-1\" (Elbow90), \"PIPE-2\" "
     "(Pipe), \"FLANGE-1\" (WeldNeckFlange), \"VALVE-1\" (GateValve) are left out of the PCF: their nominal size "
     "\"50mm\" has no row in ISONominalSizeMapping; fix: add the row \"50mm,50\" with the size ISOGEN knows it by"},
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
    {"a co-ordinate no PCF reader takes",
     {{Edit::kReplace, "model.json", "\"position\": [1076.2, 0, 1318.2]", "\"position\": [1076.2, 0, 1e308]"}}, 2,
     "error: proj/model.json:49: /pipelines/0/parts/4: the position [1076.2, 0, 1e+308] of port 2 of \"VALVE-1\" lies "
     "beyond 1e12 mm either way, which no PCF reader takes (pcfgen lint, import-pcf, sketchrun): the PCF written "
     "could not be read back\n"},
    {"a route point no PCF reader takes",
     {{Edit::kReplace, "model.json", "[[0, 0, 0], [1000, 0, 0]]", "[[0, 0, 0], [-2e12, 0, 0]]"}}, 2,
     "route point 2 [-2e+12, 0, 0] of \"PIPE-1\" lies beyond 1e12 mm either way"},
};

// What a run of the starter leaves out after one mistake, as check forecasts
// it from a run of its own: the part, at the row or part to mend, the reason
// and the fix.
const Case kForecasts[] = {
    {"a reducer's four-character SKEY",
     {{Edit::kReplace, "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE", "GateValve,RCBW,REDUCER-CONCENTRIC"}}, 2,
     "error: proj/tables/ISOSymbols.csv:8: part \"VALVE-1\" (GateValve) is left out of the PCF: its SKEY \"RCBW\" (from "
     "ISOSymbols) has 4 characters: a REDUCER-CONCENTRIC takes a two-character code, to which the code of its end "
     "style is appended; fix: write the two-character code, \"RC\", in its ISOSymbol cell, and give the part an end "
     "style (V_EndStyle): it has none yet\n"},
    {"a two-character SKEY on a part without an end style",
     {{Edit::kReplace, "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE", "GateValve,VT,VALVE"}}, 2,
     "error: proj/model.json:49: /pipelines/0/parts/4: part \"VALVE-1\" (GateValve) is written only in part, the "
     "record cut short: its two-character SKEY VT is completed by its end style code, and it has no end style "
     "(V_EndStyle); fix: give the part, or its reference, a V_EndStyle that ISOEndStyleMapping has a row for, or "
     "write a four-character SKEY in its ISOSymbols row (proj/tables/ISOSymbols.csv:8)\n"},
    {"an end style without its row",
     {{Edit::kReplace, "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE", "GateValve,VT,VALVE"},
      {Edit::kReplace, "model.json", "\"GV150-050\",", "\"GV150-050\", \"V_EndStyle\": \"XX\","}},
     2,
     "error: proj/tables/ISOEndStyleMapping.csv:3: part \"VALVE-1\" (GateValve) is written only in part, the record "
     "cut short: its two-character SKEY VT is completed by its end style code, and its end style \"XX\" has no row in "
     "ISOEndStyleMapping; fix: add the row \"XX,<two-character ISOGEN end style>\"\n"},
    {"no options row",
     {{Edit::kReplace, "tables/ISOComponentOptions.csv", "VALVE,TAG\n", ""}}, 2,
     "error: proj/tables/ISOComponentOptions.csv:12: part \"VALVE-1\" (GateValve) is written only in part, the "
     "record cut short: ISOComponentOptions has no row for VALVE; fix: add the row \"VALVE,NAME\" (or "
     "\"VALVE,TAG\"): every VALVE record needs its options\n"},
    {"a size of 0", {{Edit::kReplace, "tables/ISONominalSizeMapping.csv", "50mm,50", "50mm,0"}}, 2,
     "are left out of the PCF: the ISOGenSize \"0\" that ISONominalSizeMapping gives its nominal size \"50mm\" is "
     "not a size greater than 0; fix: write a size greater than 0 in its ISOGenSize cell\n"},
    {"no nominal size anywhere",
     {{Edit::kReplaceAll, "model.json", "\"V_EndStyle\": \"FL\", \"V_NominalSize\": \"50mm\"", "\"V_EndStyle\": \"FL\""},
      {Edit::kReplace, "model.json", "\"GV150-050\", \"V_NominalSize\": \"50mm\",", "\"GV150-050\","}},
     2,
     "error: proj/model.json:49: /pipelines/0/parts/4: part \"VALVE-1\" (GateValve) is left out of the PCF: it has "
     "no nominal size (V_NominalSize); fix: give the part, or its reference, a V_NominalSize\n"},
    {"a nut's SKEY", {{Edit::kReplace, "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE", "GateValve,VTFL,NUT"}}, 2,
     "error: proj/tables/ISOSymbols.csv:8: part \"VALVE-1\" (GateValve) is left out of the PCF: its SKEY \"VTFL\" "
     "(from ISOSymbols) is not BNUT, the one SKEY a NUT takes; fix: write BNUT in its ISOSymbol cell\n"},
    {"an ISO component no type has",
     {{Edit::kReplace, "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE", "GateValve,VTFL,GATE-VALVE"}}, 2,
     "error: proj/tables/ISOSymbols.csv:8: part \"VALVE-1\" (GateValve) is left out of the PCF: the ISO component "
     "\"GATE-VALVE\" is no type this version knows; fix: write one of the ISO components docs/model-format.md lists "
     "(exactly, in capitals) in this row\n"},
    {"a type without a record",
     {{Edit::kReplace, "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE", "GateValve,XSON,CROSS-SET-ON"}}, 2,
     "error: proj/tables/ISOSymbols.csv:8: part \"VALVE-1\" (GateValve) is left out of the PCF: CROSS-SET-ON has no "
     "PCF record; fix: give it an ISO component that has one (docs/model-format.md lists them) in this row\n"},
    {"a bolt set without its values",
     {{Edit::kReplace, "tables/ISOBoltMapping.csv", ",Gasket", ",WeldNeckFlange"},
      {Edit::kReplace, "tables/ISOBoltAttributeValues.csv", "M16X90-CL150,16,90,SB-16-90,STUD BOLT M16 X 90 WITH 2 NUTS\n",
       ""}},
     2,
     "error: proj/tables/ISOBoltAttributeValues.csv:1: part \"FLANGE-1\" (WeldNeckFlange) is written only in part, "
     "the record cut short: its bolt set M16X90-CL150 (from ISOBoltMapping) has no row in ISOBoltAttributeValues; "
     "fix: add a row for \"M16X90-CL150\" with its BOLT-DIA, BOLT-LENGTH and ITEM-CODE\n"},
    {"a pipe without its end ports",
     {{Edit::kReplace, "model.json", "      ] }\n  ]\n}",
       "      ,\n        { \"id\": \"PIPE-3\", \"type\": \"ORNPipe\", \"reference\": \"PIPE-DN50\",\n"
       "          \"route\": { \"points\": [[0, 0, 4000], [0, 0, 4000]], \"end_styles\": [\"BW\", \"BW\"] } } ] }\n  ]\n}"}},
     2,
     "/pipelines/0/parts/5: part \"PIPE-3\" (Pipe) is left out of the PCF: its route has no end ports to take its end "
     "styles from (the pipe's first and last \"ports\"); fix: give it a route whose ends lie apart (a route of no "
     "length gets no end ports), or its two end \"ports\"\n"},
    {"an elbow whose port axes do not meet",
     {{Edit::kReplace, "model.json", "{ \"position\": [1076.2, 0, 76.2], \"direction\": [0, 0, 1],",
       "{ \"position\": [1076.2, 0, 76.2], \"direction\": [0, 1, 0],"}},
     2,
     "error: proj/model.json:32: /pipelines/0/parts/1: part \"ELBOW-1\" (Elbow90) is left out of the PCF: the axes of "
     "its ports 1 and 2 do not meet, so it has no bend centre; fix: look at the part's ports, their positions and "
     "directions\n"},
    {"a spindle along its pipe",
     {{Edit::kReplace, "project.toml", "LA_3DF_PCFGeneStep2 = true", "LA_3DF_PCFGeneStep2 = false"}}, 0,
     "warning: proj/model.json:49: /pipelines/0/parts/4: part \"VALVE-1\" (VALVE): its SPINDLE-DIRECTION comes out "
     "along its pipe (UP): with LA_3DF_PCFGeneStep2 and LA_3DF_PCFExtraStep3 off, the spindle is the direction of the "
     "part's last port; fix: switch LA_3DF_PCFGeneStep2 on in project.toml and give port 1 an \"orientation\" "
     "pointing the way the spindle does (docs/model-format.md, \"How a spindle is chosen\")\n"},
    {"a part without a standard",
     {{Edit::kReplace, "model.json", "\"GV150-050\", \"V_NominalSize\": \"50mm\",\n                      \"V_Standard\": \"ASME\"",
       "\"GV150-050\", \"V_NominalSize\": \"50mm\""}},
     0,
     "warning: proj/model.json:48: /pipelines/0/parts/4: part \"VALVE-1\" has no V_Standard, on itself or its "
     "reference: with LA_3DF_PCFGeneStep2 on, generate of every pipeline (or --kind 0, 3 or 4) reads the standard of "
     "each part and fails (NoISOGenLicnoUnitERR_1008); pcf and generate --pipeline do not; fix: give it, or its "
     "reference, a V_Standard\n"},
};

// Each test works on a project named proj in its scratch folder: Init writes a sound starter
// there, Apply then spoils it on disk, and the check command reads the result. Init has to come
// first, as the replacing edits read files that it creates.
class Check : public Scratch {
 protected:
  // ASSERT_EQ leaves just this function, not the test that called it. The failure is recorded all
  // the same, so errors from the steps after a failed init are consequences of it.
  void Init() { ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0); }
  // Makes one edit on disk at once. Two edits of the same file therefore add up: "repeated free
  // column" first lengthens the header of ISOBoltAttributeValues.csv, then the row below it.
  void Apply(const Edit& e) {
    const fs::path path = dir_ / "proj" / e.file;
    switch (e.kind) {
      case Edit::kNone: break;
      case Edit::kWrite: WriteFile(path, e.a); break;
      case Edit::kRemove: fs::remove(path); break;
      // The new name is taken from the project folder and not from the file's own, so it has to
      // repeat the subfolder, or the file would move out of tables.
      case Edit::kRename: fs::rename(path, dir_ / "proj" / e.a); break;
      case Edit::kReplace: WriteFile(path, Replaced(ReadFile(path), e.a, e.b)); break;
      // The braces are needed: text is initialised here, and without a scope of its own the jump
      // to the next case label would cross it, which does not compile.
      case Edit::kReplaceAll: {
        std::string text = ReadFile(path);
        // With nothing to replace, the case would go on to test the file unchanged and fail for a
        // reason hard to see, so the text that was not found is reported here.
        EXPECT_NE(text.find(e.a), std::string::npos) << e.a;
        // The search goes on behind the replacement, not at its start. Were "x" replaced by "xx"
        // and the search resumed at the same place, it would find its own output again and not
        // end.
        for (auto at = text.find(e.a); at != std::string::npos; at = text.find(e.a, at + std::strlen(e.b)))
          text.replace(at, std::strlen(e.a), e.b);
        WriteFile(path, text);
        break;
      }
      // An empty file standing where a directory is wanted: at isogen/Starter/INPUTS it keeps the
      // run from creating the folder for its PCF files.
      case Edit::kMakeFile: WriteFile(path, ""); break;
    }
  }
};

// The ground both tables stand on: as the untouched starter gives neither errors nor warnings,
// what a case finds in the output comes from its edit.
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
    // Starts each case from a new starter, or the mistakes of earlier cases would pile up.
    // Removing a folder that is not there is no error, so the first round needs no exception.
    fs::remove_all(dir_ / "proj");
    Init();
    for (const Edit& e : c.edits) Apply(e);
    const Outcome o = Shell("pcfgen check proj");
    // EXPECT rather than ASSERT here and below, so that one failing case does not keep the rest of
    // the table from being tried; the trace above tells which case it was.
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

TEST_F(Check, EachPartARunLeavesOutIsNamedWithItsFix) {
  // The same steps as for kCases, on mistakes that show only when the parts are worked out one by
  // one.
  for (const Case& c : kForecasts) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "proj");
    Init();
    for (const Edit& e : c.edits) Apply(e);
    const Outcome o = Shell("pcfgen check proj");
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // The forecast writes nothing into the project.
    EXPECT_FALSE(fs::exists(dir_ / "proj/isogen/Starter/INPUTS")) << c.name;
  }
}

// The parts check names as left out or written only in part, "left" or
// "partly" before each id.
std::set<std::string> NamedParts(const std::string& err) {
  // A set, because the order of the messages and a part named twice should not matter. The line
  // `error: ... part "VALVE-1" (GateValve) is left out of the PCF: ...` yields "left VALVE-1", the
  // same form DroppedParts builds, so that the two sets can be compared directly.
  std::set<std::string> named;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line)) {
    // The search is tied to position 0, so this tests for the prefix. Warnings are passed over:
    // they may name a part too, such as one with its spindle along the pipe, but that part is
    // still written.
    if (line.rfind("error: ", 0) != 0) continue;
    const bool partly = line.find(" written only in part") != std::string::npos;
    // The text fits both "is left out" and "are left out", so a line that lists several parts is
    // taken as well. Errors about tables or settings that drop no part end here.
    if (!partly && line.find(" left out of the PCF") == std::string::npos) continue;
    // The quoted ids between "part(s)" and what befalls them; symbols stand in brackets.
    const auto from = line.find(" part");
    // Found for certain, as the lines without either phrase were skipped above. The blank in "
    // part" matters for the start: in "/pipelines/0/parts/4: part" it passes over the path and
    // finds the word behind it. Should there be no such word, from is npos and the loop does not
    // run.
    const auto to = line.find(partly ? " written only in part" : " left out of the PCF");
    // Counts open brackets, so that quoted text inside them is not taken for an id. In `"PIPE-1"
    // (Pipe), "ELBOW-1" (Elbow90)` both ids stand at depth 0.
    int depth = 0;
    for (std::size_t at = from; at < to; ++at) {
      if (line[at] == '(') ++depth;
      if (line[at] == ')') --depth;
      if (line[at] != '"' || depth != 0) continue;
      // A quote reached here at depth 0 opens an id, and this one closes it.
      const auto end = line.find('"', at + 1);
      // Without the quotes: for "VALVE-1" with at = 10 the closing quote is at 18, and the 18 - 10
      // - 1 = 7 characters from 11 on are the id.
      named.insert(std::string(partly ? "partly " : "left ") + line.substr(at + 1, end - at - 1));
      // Moves to the closing quote, which the loop's ++at then steps over. Otherwise that quote
      // would be read as opening the next id, and the text between two parts would be taken for a
      // name.
      at = end;
    }
  }
  return named;
}

// The same of the run's JSON outcome.
std::set<std::string> DroppedParts(const nlohmann::json& outcome) {
  // The outcome is const, so operator[] cannot add a missing key: both lists must be present, if
  // only as empty arrays. The caller asks for them once the run has reported success.
  std::set<std::string> dropped;
  for (const auto& d : outcome["components"]["left_out"]) dropped.insert("left " + d["id"].get<std::string>());
  for (const auto& d : outcome["components"]["partly_written"]) dropped.insert("partly " + d["id"].get<std::string>());
  return dropped;
}

// For each project of the fixtures and the examples, and the starter with
// each mistake of the forecast cases: what check says a run leaves out or
// writes only in part is what `pcfgen pcf` of every pipeline does; a run
// that fails is an error of check's.
TEST_F(Check, TheForecastIsWhatTheRunLeavesOut) {
  // The name to show in failures and the folder to copy from.
  std::vector<std::pair<std::string, fs::path>> projects;
  for (const auto& entry : fs::recursive_directory_iterator(PCFGEN_FIXTURES)) {
    // The folder that holds the model.json is the project. <fixtures>/a/b/model.json gives the
    // name "a/b", while <fixtures>/model/x/model.json is passed over, as its project's parent
    // folder is named model.
    const fs::path dir = entry.path().parent_path();
    // The model fixtures are files meant to break the loader, not projects.
    if (entry.path().filename() == "model.json" && dir.parent_path().filename() != "model")
      projects.emplace_back(fs::relative(dir, PCFGEN_FIXTURES).string(), dir);
  }
  projects.emplace_back("demo-plant", PCFGEN_SOURCE_DIR "/examples/demo-plant");
  // Directory iteration has no fixed order; sorting by name makes the order of the comparisons the
  // same on every machine.
  std::sort(projects.begin(), projects.end());
  // Guards against a test that passes because it found next to nothing to compare, for instance
  // after the fixtures were moved.
  ASSERT_GE(projects.size(), 15u);
  // Works on whatever stands in proj, so the caller has to set the project up first. It is a
  // lambda of its own also because an ASSERT inside leaves just this comparison, and the loops go
  // on with the next project.
  const auto compare = [&](const std::string& name) {
    // Check goes first, so that it judges the project before the run has touched it.
    const Outcome check = Shell("pcfgen check proj");
    // The PCF goes beside proj and not into it; what counts here is the JSON outcome on standard
    // output.
    const Outcome run = Shell("pcfgen pcf proj -o out.pcf --json");
    // The last argument turns exceptions off: output that is no JSON gives a discarded value, and
    // the next line can then fail with the project's name and the output itself.
    const auto outcome = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(outcome.is_discarded()) << name << ": " << run.out << run.err;
    // A run that failed as a whole has no list of parts worth comparing. What is asked of check is
    // then just that it does not let the project pass.
    if (!outcome["succeeded"].get<bool>()) {
      EXPECT_EQ(check.exit_code, 2) << name << ": the run fails, and check lets it pass:\n" << check.out << check.err;
      return;
    }
    // Equality looks both ways: it fails for a part the run drops and check does not name, and for
    // one check names though the run writes it.
    EXPECT_EQ(NamedParts(check.err), DroppedParts(outcome)) << name << ":\n" << check.err << run.out;
    // Dropped parts demand a 2. Without them the expected value is check's own code, so the line
    // accepts either: check may still report errors that do not concern this command, such as a
    // missing runner for generate --run-isogen.
    EXPECT_EQ(check.exit_code, DroppedParts(outcome).empty() ? check.exit_code : 2) << name;
  };
  for (const auto& [name, dir] : projects) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_ / "proj");
    // A copy, so that nothing done here can change the fixtures themselves. Without the recursive
    // option the subfolders, tables among them, would stay behind; the removal above matters too,
    // as copying onto existing files is an error.
    fs::copy(dir, dir_ / "proj", fs::copy_options::recursive);
    compare(name);
  }
  // Here the project is a spoilt starter instead of a copy. For the cases that expect a warning
  // alone, NamedParts gives an empty set, so the run must write each part in full.
  for (const Case& c : kForecasts) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "proj");
    Init();
    for (const Edit& e : c.edits) Apply(e);
    compare(c.name);
  }
}

TEST_F(Check, AnEmptyFolderIsWarnedAboutItsModel) {
  // The folder exists but holds neither model nor tables, which separates an empty project from a
  // wrong path.
  fs::create_directories(dir_ / "empty");
  const Outcome o = Shell("pcfgen check empty");
  // The 2 comes from the missing tables. The missing model is reported as a warning, and warnings
  // alone give 0, as the cases above show.
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("warning: empty/model.json: missing: the design model is empty and there is nothing to "
                       "generate ('pcfgen init DIR' writes a starter project)"),
            std::string::npos)
      << o.err;
  // Tells that check does not stop at the missing model but goes on to the tables. The path starts
  // with the folder as it was typed on the command line.
  EXPECT_NE(o.err.find("error: empty/tables/ISOAttributeMapping.csv: missing"), std::string::npos) << o.err;
}

}  // namespace
