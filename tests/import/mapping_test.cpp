// The import's mapping on small hand-written PCFs: what each record becomes
// in the model, which table rows it adds, and what the report names as lost.
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cases.h"
#include "pcfread/pcf_reader.h"
#include "pcfimport/import_pcf.h"

namespace {

using nlohmann::json;

// What a test looks at after one import. When the reader refuses the text all three stay as
// default-constructed, so the model is a null json and the report is empty.
struct Imported {
  pcfimport::ImportResult result;
  json model;
  std::string report;
};

// Runs text through reader, importer and report writer in that order, as each step takes what the
// one before gives. A text the reader refuses is a non-fatal failure, and the caller goes on with
// an empty Imported. The name given to the report is the one that expectations such as "first at
// case.pcf:30" quote, so changing it here breaks them.
Imported Import(const std::string& text) {
  std::istringstream in(text);
  auto read = pcfread::ReadPcf(in, "case.pcf");
  Imported i;
  if (const auto* error = std::get_if<pcfread::PcfError>(&read)) {
    ADD_FAILURE() << error->Render();
    return i;
  }
  i.result = pcfimport::ImportPcf(std::get<pcfread::PcfDocument>(read), "case.pcf");
  // The files are held in memory by their path within the project, so nothing is written to disk.
  // at() throws where there is no model.json and parse() throws on bad JSON; either fails the test
  // on the spot.
  i.model = json::parse(i.result.files.at("model.json"));
  i.report = pcfimport::RenderReport(i.result, "case.pcf");
  return i;
}

// Gives a reference into the list, so the list must outlive the result; the tests keep their
// Imported in a local for that. An item with no id counts as having an empty one and is passed
// over.
const json& Find(const json& list, const std::string& id) {
  // Static because the function returns by reference: the null json given for an unknown id must
  // still exist after the call.
  static const json kNone;
  for (const auto& item : list)
    if (item.value("id", "") == id) return item;
  ADD_FAILURE() << "no \"" << id << "\" in " << list.dump();
  return kNone;
}

// Looks through the parts of every pipeline and gives the first with that id, again as a reference
// into the model. Each part needs an "id", as operator[] on a const json may not be asked for a
// key that is not there.
const json& PartOf(const json& model, const std::string& id) {
  for (const auto& line : model["pipelines"])
    for (const auto& part : line["parts"])
      if (part["id"] == id) return part;
  ADD_FAILURE() << "no part " << id;
  static const json kNone;
  return kNone;
}

// A part names its reference by id only; item codes, descriptions and symbol names are looked up
// there and not on the part.
const json& ReferenceOf(const json& model, const json& part) { return Find(model["references"], part["reference"]); }

// The added newline fixes the end of the line but not its start, so a match may begin in the
// middle of a longer row. A row ending in an empty column must be given with its last comma, as in
// "TEE-TERC,TERC,TEE,".
bool HasLine(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(ImportMapping, APipeWithABendIsOneRoutedPipe) {
  const Imported i = Import(import_test::kPipeWithBend);
  const json& pipe = PartOf(i.model, "P1");
  EXPECT_EQ(pipe["type"], "ORNPipe");
  // The bend is the middle point, the corner where the two legs would meet, and its arc is given
  // by the radius alone. Start, corner and end are therefore three points and not four.
  EXPECT_EQ(pipe["route"]["points"], json::parse("[[0,0,0],[1000,0,0],[1000,500,0]]"));
  EXPECT_EQ(pipe["route"]["bend_radius"], 76.2);
  // PBBW: the bend's SKEY carries the pipe's end style.
  EXPECT_EQ(pipe["route"]["end_styles"], json::parse(R"(["BW","BW"])"));
  // The second port stands at the last route point and faces along the last leg: from (1000,0,0)
  // to (1000,500,0) is (0,500,0), as a unit vector (0,1,0).
  EXPECT_EQ(pipe["ports"][1]["position"], json::parse("[1000,500,0]"));
  EXPECT_EQ(pipe["ports"][1]["direction"], json::parse("[0,1,0]"));
  EXPECT_EQ(ReferenceOf(i.model, pipe)["attributes"]["V_ItemCode"], "P-50");
  EXPECT_EQ(ReferenceOf(i.model, pipe)["attributes"]["V_Description"], "Pipe DN50");
  // One part in the line shows that the bend left no part of its own beside the pipe.
  EXPECT_EQ(i.model["pipelines"][0]["parts"].size(), 1u);
}

TEST(ImportMapping, ATeeGetsItsBranchPortAndTheBranchPipeMeetsIt) {
  const Imported i = Import(import_test::kTeeWithBranch);
  const json& tee = PartOf(i.model, "T1");
  // ASSERT and not EXPECT, since the checks below index the third port, which must not be read
  // when it is not there.
  ASSERT_EQ(tee["ports"].size(), 3u);
  EXPECT_EQ(tee["ports"][2]["position"], json::parse("[114.3,104.8,0]"));
  EXPECT_EQ(tee["ports"][2]["direction"], json::parse("[0,1,0]"));
  // The branch port has a size of its own: DN50 here, while the run's first port is DN100.
  EXPECT_EQ(tee["ports"][2]["attributes"]["V_NominalSize"], "DN50");
  EXPECT_EQ(tee["ports"][0]["attributes"]["V_NominalSize"], "DN100");
  // A symbol of its own keyword and SKEY.
  EXPECT_EQ(ReferenceOf(i.model, tee)["attributes"]["V_SubPartType"], "TEE-TERC");
  EXPECT_TRUE(HasLine(i.result.files.at("tables/ISOSymbols.csv"), "TEE-TERC,TERC,TEE,"));
  // Ports are counted from 1 in a connection but from 0 in the JSON array, so "T1:3" is the tee's
  // ports[2], the branch checked above.
  EXPECT_EQ(PartOf(i.model, "P2")["ports"][0]["connected"], "T1:3");
}

TEST(ImportMapping, AWeldAtALinesStartMeetsThePipeWithTheEndThatFacesIt) {
  std::string text = import_test::kSupportOnPipe;
  // The weld goes in before the pipe's record. Its two END-POINTs are the same point, so they give
  // no direction; it has to come from the pipe, which runs from (0,0,0) to (0,1000,0).
  text.insert(text.find("PIPE\n"),
              "WELD \n    END-POINT 0.00 0.00 0.00 100  \n    END-POINT 0.00 0.00 0.00 100  \n"
              "    SKEY WWBW \n    ITEM-CODE BW\n    NAME W1  \n");
  const Imported i = Import(text);
  const json& weld = PartOf(i.model, "W1");
  // The second port takes the pipe's direction, +y, and is the one the pipe connects to. The first
  // looks away from the pipe and stays free, since nothing comes before the weld.
  EXPECT_EQ(weld["ports"][1]["direction"], json::parse("[0,1,0]"));
  EXPECT_EQ(PartOf(i.model, "P1")["ports"][0]["connected"], "W1:2");
  EXPECT_FALSE(weld["ports"][0].contains("connected"));
}

TEST(ImportMapping, AGasketWithABoltRecordBoltsItsJointFromTheBoltTable) {
  const Imported i = Import(import_test::kBoltedJoint);
  const json& gasket = PartOf(i.model, "G1");
  EXPECT_EQ(gasket["attributes"]["V_NominalSize"], "DN80");
  // A gasket's symbol is named as its type, as the message records know it.
  EXPECT_EQ(ReferenceOf(i.model, gasket)["attributes"]["V_SubPartType"], "GASKET");
  // Each link checked here is held by the part further along the joint: the gasket names the first
  // flange's port 2, the second flange names the gasket's port 2.
  EXPECT_EQ(gasket["ports"][0]["connected"], "F1:2");
  EXPECT_EQ(PartOf(i.model, "F2")["ports"][0]["connected"], "G1:2");
  // The bolt set: its lines by the bolt identifier, chosen by size and symbol.
  EXPECT_TRUE(HasLine(i.result.files.at("tables/ISOBoltMapping.csv"), "DN80,PCF-SB-16-100-4,4,*,*,*,GASKET,"));
  // The whole table is compared, not one row, so a second row for the same bolts would fail. The
  // identifier joins PCF, the item code SB-16-100 and the quantity 4; the quantity itself stands
  // in the mapping row, not here.
  const std::string& values = i.result.files.at("tables/ISOBoltAttributeValues.csv");
  EXPECT_EQ(values,
            "Bolt Identifier,BOLT-DIA,BOLT-LENGTH,ITEM-CODE,ITEM-DESCRIPTION,MATERIAL\n"
            "PCF-SB-16-100-4,16,100,SB-16-100,STUD BOLT M16 X 100 WITH 2 NUTS,ASTM A193 B7 / A194 2H\n");
  EXPECT_TRUE(HasLine(i.report, "lost: nothing")) << i.report;
}

// The bolt table chooses by size and symbol: a second bolt set of the same
// size, or none, takes a symbol of its own.
TEST(ImportMapping, GasketsOfOneSizeWithOtherBoltsOrNoneGetSymbolsOfTheirOwn) {
  const std::string joint = import_test::kBoltedJoint;
  // The cut runs from the first flange up to the materials section, so a copy holds the joint's
  // records and no second MATERIALS.
  const auto from = joint.find("FLANGE"), to = joint.find("MATERIALS");
  std::string second = joint.substr(from, to - from), third = second;
  // The copies need names of their own, or PartOf would find the first joint's parts for all
  // three. The length replaced is "NAME " (5) and the name, so "NAME G1" becomes "NAME G1B" in one
  // copy and "NAME G1C" in the other.
  for (std::string* copy : {&second, &third})
    for (std::string name : {"F1", "G1", "F2"}) copy->replace(copy->find("NAME " + name), 5 + name.size(), "NAME " + name + (copy == &second ? "B" : "C"));
  // Only the quantity changes, 4 to 6, while the bolt's item code stays. That is enough for
  // another identifier, PCF-SB-16-100-6, and so for another bolt set. 15 is the length of
  // "BOLT-QUANTITY 4".
  second.replace(second.find("BOLT-QUANTITY 4"), 15, "BOLT-QUANTITY 6");
  // Takes out the whole BOLT record, from its keyword up to the flange that follows it, and leaves
  // a joint with no bolts.
  third.erase(third.find("BOLT\n"), third.find("FLANGE", third.find("BOLT\n")) - third.find("BOLT\n"));
  std::string text = joint;
  // The offset found in joint still holds, as text is an unchanged copy of it. The order of the
  // joints matters: the first bolt set of a size has the plain name GASKET, the later one gets B2.
  text.insert(to, second + third);
  const Imported i = Import(text);
  EXPECT_EQ(ReferenceOf(i.model, PartOf(i.model, "G1"))["attributes"]["V_SubPartType"], "GASKET");
  EXPECT_EQ(ReferenceOf(i.model, PartOf(i.model, "G1B"))["attributes"]["V_SubPartType"], "GASKET B2");
  EXPECT_EQ(ReferenceOf(i.model, PartOf(i.model, "G1C"))["attributes"]["V_SubPartType"], "GASKET-Unbolted");
  // Both rows are for DN80, so only the symbol in the last filled column tells the two bolt sets
  // apart. The third column is the quantity, 4 and 6.
  const std::string& mapping = i.result.files.at("tables/ISOBoltMapping.csv");
  EXPECT_TRUE(HasLine(mapping, "DN80,PCF-SB-16-100-4,4,*,*,*,GASKET,")) << mapping;
  EXPECT_TRUE(HasLine(mapping, "DN80,PCF-SB-16-100-6,6,*,*,*,GASKET B2,")) << mapping;
  EXPECT_TRUE(HasLine(i.result.files.at("tables/ISOSymbols.csv"), "GASKET-Unbolted,GASKET,GASKET,"));
}

TEST(ImportMapping, AJointMessageAtAnEquipmentEndNamesNoPartJoint) {
  std::string text = import_test::kBoltedJoint;
  // The message and the equipment connection stand at one point, the first flange's open end, and
  // the message comes first in the file. At that point there is one part and a nozzle, not two
  // parts.
  text.insert(text.find("MATERIALS"),
              "MESSAGE-CIRCLE\n    CO-ORDS 0.00 0.00 0.00\n    STATUS UNDIMENSIONED\n"
              "    TEXT CHECK GASKET BEFORE BOLT UP\n"
              "END-CONNECTION-EQUIPMENT\n    CO-ORDS 0.00 0.00 0.00\n    CONNECTION-REFERENCE P-1\n");
  const Imported i = Import(text);
  // The inserted record gives only the reference P-1, which becomes the equipment's id; the port
  // name N1 is not in it.
  EXPECT_EQ(PartOf(i.model, "F1")["ports"][0]["connected"], "P-1:N1");
  EXPECT_EQ(Find(i.model["equipment"], "P-1")["ports"][0]["position"], json::parse("[0,0,0]"));
}

// A support names its item code once; a file of an earlier writer names its
// reference's identifier before it, and the support keeps that reference.
TEST(ImportMapping, ASupportOnAPipeIsARoutePointOfIt) {
  for (const char* text : {import_test::kSupportOnPipe, import_test::kSupportOnPipeEarlier}) {
    // Compares addresses, not texts, which is enough because the loop runs over these same two
    // pointers.
    const bool earlier = text == import_test::kSupportOnPipeEarlier;
    SCOPED_TRACE(earlier ? "earlier writer" : "this writer");
    const Imported i = Import(text);
    const json& pipe = PartOf(i.model, "P1");
    // The support at 400 splits the straight run, so the pipe stays one part with a point more.
    // Points are counted from 1: "point":2 is [0,400,0].
    EXPECT_EQ(pipe["route"]["points"], json::parse("[[0,0,0],[0,400,0],[0,1000,0]]"));
    EXPECT_EQ(pipe["route"]["supports"], json::parse(R"([{"support":"S1","point":2}])"));
    const json& support = PartOf(i.model, "S1");
    EXPECT_EQ(support["kinds"], json::parse(R"(["support"])"));
    // Only the earlier writer's file gives an identifier to keep. The item code below has to be
    // PS-1 for both, so the identifier may not be taken for the code.
    if (earlier) {
      EXPECT_EQ(support["reference"], "SHOE-REF");
    }
    EXPECT_EQ(ReferenceOf(i.model, support)["attributes"]["V_ItemCode"], "PS-1");
    EXPECT_EQ(support["attributes"]["V_Tag"], "S1");
  }
}

TEST(ImportMapping, TwoSupportsOnOnePipeAreTwoRoutePoints) {
  std::string text = import_test::kSupportOnPipe;
  const auto support = text.find("SUPPORT\n");
  // The copy is the record from SUPPORT up to the materials section. It gets another place and
  // another tag, as S1 twice would leave the two supports one name.
  std::string second = text.substr(support, text.find("MATERIALS") - support);
  second.replace(second.find("400.00"), 6, "700.00");
  second.replace(second.find("TAG S1"), 6, "TAG S2");
  text.insert(text.find("MATERIALS"), second);
  const Imported i = Import(text);
  const json& route = PartOf(i.model, "P1")["route"];
  EXPECT_EQ(route["points"], json::parse("[[0,0,0],[0,400,0],[0,700,0],[0,1000,0]]"));
  // The second support at 700 becomes the third point and does not move the first, which is still
  // point 2.
  EXPECT_EQ(route["supports"], json::parse(R"([{"support":"S1","point":2},{"support":"S2","point":3}])"));
}

TEST(ImportMapping, ASupportOffAnyPipeStandsOnItsOwnPort) {
  std::string text = import_test::kSupportOnPipe;
  // Moves the support 50 mm in x, away from a pipe that runs along y at x = 0. The height along
  // the pipe is still 400, so only the distance from its axis decides.
  text.replace(text.find("CO-ORDS 0.00 400.00"), 19, "CO-ORDS 50.00 400.00");
  const Imported i = Import(text);
  EXPECT_FALSE(PartOf(i.model, "P1")["route"].contains("supports"));
  EXPECT_EQ(PartOf(i.model, "S1")["ports"][0]["position"], json::parse("[50,400,0]"));
}

TEST(ImportMapping, AnOletIsABranchOfTheHeaderItSitsOn) {
  const Imported i = Import(import_test::kOletOnPipe);
  // The header stays one pipe and lists the olet's first port with the point where it sits. So
  // port 1 has the header's size, DN100, and port 2 the branch's, DN50.
  EXPECT_EQ(PartOf(i.model, "P1")["route"]["branches"],
            json::parse(R"([{"port":"O1:1","point":[500,0,0]}])"));
  const json& olet = PartOf(i.model, "O1");
  EXPECT_EQ(olet["ports"][0]["attributes"]["V_NominalSize"], "DN100");
  EXPECT_EQ(olet["ports"][1]["attributes"]["V_NominalSize"], "DN50");
  EXPECT_EQ(olet["ports"][1]["direction"], json::parse("[0,0,1]"));
  // A four-character SKEY: the olet's writer appends no end style to it.
  EXPECT_EQ(ReferenceOf(i.model, olet)["attributes"]["V_SubPartType"], "OLET-OLBW");
  // The contains() test must come first: an olet may have no attributes at all, and a const json
  // may not be indexed by a key it lacks.
  EXPECT_FALSE(olet.contains("attributes") && olet["attributes"].contains("V_EndStyle"));
}

TEST(ImportMapping, AStubIsABranchOfItsHeaderWithItsOffset) {
  const Imported i = Import(import_test::kStubOnPipe);
  // The offset is measured from the point on the header's axis to the stub's start, here 30 mm,
  // and angle is in degrees.
  EXPECT_EQ(PartOf(i.model, "H1")["route"]["branches"],
            json::parse(R"([{"port":"B1:1","point":[500,0,0],"angle":90,"offset":30}])"));
  // The joint is told by the header's branches entry alone, so the stub's own port names no
  // connection.
  EXPECT_FALSE(PartOf(i.model, "B1")["ports"][0].contains("connected"));
  // The header's radius is set just past the stub's end: 31 mm.
  EXPECT_EQ(PartOf(i.model, "H1")["attributes"]["V_OutsideDiameter"], "62");
  // A diameter the import has to choose itself is reported as assumed, with a count, so it is not
  // passed off as read from the file.
  EXPECT_NE(i.report.find("assumed: 2 V_OutsideDiameter of a pipe with a TEE-STUB"), std::string::npos) << i.report;
}

TEST(ImportMapping, AnElbowletWrittenWithEndsKeepsThemAsPorts) {
  std::string text = import_test::kOletOnPipe;
  const auto olet = text.find("OLET\n");
  // Replaces the record from its keyword up to its SKEY line. The search for SKEY starts at the
  // olet, as an earlier record's would give a wrong length.
  text.replace(olet, text.find("    SKEY") - olet,
               "ELBOLET \n    END-POINT 500.00 0.00 57.15 50  \n    END-POINT 500.00 0.00 100.00 50  \n");
  const Imported i = Import(text);
  const json& part = PartOf(i.model, "O1");
  ASSERT_EQ(part["ports"].size(), 2u);
  EXPECT_EQ(part["ports"][0]["position"], json::parse("[500,0,57.15]"));
  // Its first end is at z = 57.15, off the header's axis, and it is kept as written, so the header
  // gets neither a branch nor a route point for it.
  EXPECT_FALSE(PartOf(i.model, "P1")["route"].contains("branches"));
}

TEST(ImportMapping, InchBoresAndCoOrdinatesComeInAsInchRows) {
  const Imported i = Import(import_test::kInchPipe);
  const json& pipe = PartOf(i.model, "P1");
  // Near and not equal, because 1000 mm is no finite decimal in inches: 39.3701 in, for one, is
  // 1000.0005 mm.
  EXPECT_NEAR(pipe["route"]["points"][1][0].get<double>(), 1000.0, 0.001);
  EXPECT_EQ(pipe["ports"][0]["attributes"]["V_NominalSize"], "2in");
  EXPECT_TRUE(HasLine(i.result.files.at("tables/ISONominalSizeMapping.csv"), "2in,2"));
  const std::string& units = i.result.files.at("tables/ISOUnitMapping.csv");
  EXPECT_TRUE(HasLine(units, "NominalSize,in,")) << units;
  EXPECT_TRUE(HasLine(units, "Co-ordinates,in,")) << units;
}

TEST(ImportMapping, AttributeLinesAreKeptWhereTheTablesReadThem) {
  std::string text = import_test::kTeeWithBranch;
  // Put before the NAME line, the two lines fall inside the tee's record. The first has no row in
  // the table; the second does not become an attribute but the part's spool.
  text.insert(text.find("    NAME T1"), "    PAINT-CODE RAL 5010\n    SPOOL-IDENTIFIER S-1\n");
  // Added at the very end, these lines belong to the last item of the materials section, the one
  // the branch pipe P2 refers to.
  text += "    MATERIAL ASTM A234 WPB \n    RATING CL150 \n";
  const Imported i = Import(text);
  const json& tee = PartOf(i.model, "T1");
  EXPECT_EQ(tee["attributes"]["V_Name"], "T1");
  // A keyword the attribute table lacks gets a row and an instance attribute of its own.
  EXPECT_EQ(tee["attributes"]["PCF PAINT-CODE"], "RAL 5010");
  // The row leads back from the model's attribute to the PCF keyword. The "PCF " prefix is on the
  // attribute only, not on the keyword in the second column.
  EXPECT_TRUE(HasLine(i.result.files.at("tables/ISOAttributeMapping.csv"), "PCF PAINT-CODE,PAINT-CODE,Component,Instance"));
  EXPECT_EQ(tee["spool"], "S-1");
  // The spool named on the part must also be in the model's list of spools, and the one line in
  // the PCF makes both.
  EXPECT_EQ(Find(i.model["spools"], "S-1")["part_number"], "S-1");
  // MATERIALS lines are the reference's.
  const json& pipe_reference = ReferenceOf(i.model, PartOf(i.model, "P2"));
  // Each line of an item a category of the materials section of its own.
  EXPECT_EQ(pipe_reference["attributes"]["PCF MATERIAL"], "ASTM A234 WPB");
  EXPECT_EQ(pipe_reference["attributes"]["PCF RATING"], "CL150");
  const std::string& table = i.result.files.at("tables/ISOAttributeMapping.csv");
  EXPECT_TRUE(HasLine(table, "PCF MATERIAL,MATERIAL,ATTR-CATEGORY01,")) << table;
  EXPECT_TRUE(HasLine(table, "PCF RATING,RATING,ATTR-CATEGORY02,")) << table;
  // A header line the starter table has no row for gets one too.
  EXPECT_EQ(i.model["pipelines"][0]["attributes"]["PCF PIPING-SPEC"], "A1");
  EXPECT_TRUE(HasLine(table, "PCF PIPING-SPEC,PIPING-SPEC,Pipeline,Instance")) << table;
  EXPECT_EQ(i.model["pipelines"][0]["id"], "L-1");
}

// The reader reads such text as Windows-1252 (with a note of its own), so
// the name comes through whole.
TEST(ImportMapping, TextThatIsNotUtf8IsReadAsWindows1252) {
  std::string text = import_test::kTeeWithBranch;
  // One byte, E9, which alone is not valid UTF-8. The literal is split because a hex escape takes
  // every hex digit after it, so the 1 would become part of the escape.
  text.replace(text.find("NAME T1"), 7, "NAME T\xE9" "1");  // Latin-1
  const Imported i = Import(text);
  // The same letter comes out as the two bytes C3 A9, in the part's id as well as in its name.
  EXPECT_EQ(PartOf(i.model, "T\xC3\xA9" "1")["attributes"]["V_Name"], "T\xC3\xA9" "1");
  EXPECT_EQ(i.report.find("not UTF-8"), std::string::npos) << i.report;
}

// A weld after the part it joins stands at a joint: where no other part
// meets that one, the weld is lost; a weld after no part ending where it
// stands is a weld part of its own.
TEST(ImportMapping, AJointWeldWhereNoTwoPartsMeetIsLost) {
  // Both ends stand at (1000,500,0), the end of the pipe. The same text is put after the pipe and
  // then before it, so only the order differs.
  const std::string weld = "WELD\n    END-POINT 1000.00 500.00 0.00 50\n    END-POINT 1000.00 500.00 0.00 50\n"
                           "    SKEY WW\n    WELD-CLASS BUTT WELD\n";
  std::string text = import_test::kPipeWithBend;
  text.insert(text.find("MATERIALS"), weld);
  Imported i = Import(text);
  // The 30 is the weld's line in the text, so a line added to the fixture above it changes this
  // number.
  EXPECT_NE(i.report.find("lost: 1 WELD record of a joint (no two parts of the file meet where it stands; "
                          "first at case.pcf:30)"),
            std::string::npos)
      << i.report;
  // Starts again from the fixture, so that the first weld is gone. Before the pipe there is no
  // part for the weld to close, and it becomes a part; as it has no NAME line, its id is made for
  // it.
  text = import_test::kPipeWithBend;
  text.insert(text.find("PIPE\n"), weld);
  i = Import(text);
  EXPECT_TRUE(HasLine(i.report, "lost: nothing")) << i.report;
  EXPECT_EQ(PartOf(i.model, "WELD-11")["type"], "ORNPipingWeld");
}

TEST(ImportMapping, TheReportNamesWhatIsLostByKindWithCountAndFirstLine) {
  std::string text = import_test::kTeeWithBranch;
  const std::string message = "MESSAGE-ROUND\n    CO-ORDS 0.00 0.00 0.00\n    TEXT SEE NOTE 4\n";
  // The same message twice: the report has to give one line with the count 2 and the place of the
  // first, not two lines.
  text.insert(text.find("PIPE\n"), message + message);
  text.insert(text.find("    NAME T1"), "    SPINDLE-DIRECTION UP 45\n");
  // KGS is in place of a unit the tables know. The change adds no line, so the line numbers in the
  // report stay as they were.
  text.replace(text.find("UNITS-WEIGHT KG"), 15, "UNITS-WEIGHT KGS");
  const Imported i = Import(text);
  EXPECT_NE(i.report.find("lost: 2 MESSAGE-ROUND record (no two parts of the file meet where it stands; first at case.pcf:20)"),
            std::string::npos)
      << i.report;
  EXPECT_NE(i.report.find("lost: 1 SPINDLE-DIRECTION line"), std::string::npos) << i.report;
  EXPECT_NE(i.report.find("lost: 1 UNITS-WEIGHT KGS (no unit table word gives it"), std::string::npos) << i.report;
  // The lost records and lines do not count as parts: the tee and the branch pipe are the two.
  EXPECT_NE(i.report.find("imported: 1 pipeline, 2 parts"), std::string::npos) << i.report;
  const std::string clean = Import(import_test::kPipeWithBend).report;
  EXPECT_TRUE(HasLine(clean, "lost: nothing")) << clean;
}

}  // namespace
