// pcfgen import-ifc run as a user runs it: hand-written IFC files (IFC4 and
// IFC2X3) into projects that check, pcf and generate take as they are, the
// PCFs compared with goldens worked out from the files' co-ordinates, and
// each kind of bad input with its message, number and exit code.
#include <sys/stat.h>

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "ifc_text.h"
#include "text_compare.h"

namespace {

using namespace cli_test;
using namespace ifc_test;

// PCFGEN_FIXTURES must be a macro for a string literal, because it is joined to "/ifc/" just by
// standing next to it.
const std::string kFixtures = PCFGEN_FIXTURES "/ifc/";

// Runs the command in the test's scratch folder dir_, where the tests also read back what it
// wrote. Import overwrites case.ifc and writes to proj but does not clear proj first, so a test
// that imports twice has to remove the folder or pass --force.
class ImportIfc : public Scratch {
 protected:
  // extra is appended to the command as it stands, so it must begin with a blank, as in "
  // --force".
  Outcome Import(const std::string& text, const std::string& extra = "") {
    WriteFile(dir_ / "case.ifc", text);
    return Shell("pcfgen import-ifc case.ifc -o proj" + extra + "\n");
  }
};

// The fixtures' PCFs come out as their goldens, the projects pass check,
// run through the sketch runner into a drawing, and their PCFs into a report.
TEST_F(ImportIfc, FixturesGiveTheirGoldenPcfs) {
  struct Case {
    const char* ifc;
    const char* pcf;
    // Lines that must be in the import's output, not the whole of it and in no given order. Long
    // lists of instances are cut to five numbers and an ellipsis, as for the 16 ports.
    std::vector<std::string> report;
  } cases[] = {
      {"line_ifc4.ifc",
       "line_ifc4.pcf",
       {"imported: 1 pipeline, 7 parts, 1 equipment item (IFC4, lengths in millimetre)",
        "kept: 16 IfcDistributionPort (port; #104, #113, #116, #133, #136, ...)",
        "kept: 1 IfcDistributionSystem (pipeline; #320)", "kept: 1 IfcPipeFitting BEND (ELBOW; #130)",
        "kept: 1 IfcPipeFitting JUNCTION (TEE; #170)", "kept: 1 IfcPipeFitting TRANSITION (REDUCER-CONCENTRIC; #220)",
        "kept: 3 IfcPipeSegment RIGIDSEGMENT (PIPE; #110, #150, #240)",
        "kept: 7 IfcRelConnectsPorts (connection; #310, #311, #312, #313, #316, ...)",
        "kept: 1 IfcTank VESSEL (equipment; #100)", "kept: 1 IfcValve ISOLATING (VALVE; #200)",
        "not read: 1 IfcWall (no piping import-ifc reads; #800)", "lost: nothing"}},
      {"line_ifc2x3_feet.ifc",
       "line_ifc2x3_feet.pcf",
       {"imported: 1 pipeline, 3 parts, 1 equipment item (IFC2X3, lengths in FOOT)",
        "kept: 1 IfcFlowController (IfcValveType) CHECK (VALVE; #140)",
        "kept: 1 IfcFlowFitting (IfcPipeFittingType) BEND (ELBOW; #120)",
        "kept: 1 IfcFlowSegment (IfcPipeSegmentType) RIGIDSEGMENT (PIPE; #100)",
        "kept: 1 IfcFlowStorageDevice (IfcTankType) VESSEL (equipment; #160)", "kept: 1 IfcSystem (pipeline; #220)",
        "lost: nothing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ifc);
    // import-ifc refuses a folder that is not empty, so the second fixture would end with exit
    // code 2 if the first one's project were still there.
    fs::remove_all(dir_ / "proj");
    const Outcome imported = Shell("pcfgen import-ifc '" + kFixtures + c.ifc + "' -o proj\n");
    EXPECT_EQ(imported.exit_code, 0) << imported.out << imported.err;
    // An expected line is matched together with its line break, so text added at its end fails the
    // test, while its start is not anchored.
    for (const std::string& line : c.report)
      EXPECT_NE(imported.out.find(line + "\n"), std::string::npos) << line << "\n" << imported.out;
    const Outcome check = Shell("pcfgen check proj\n");
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    // Exit code 0 alone is not enough here: the output is searched too, so a check that passes
    // while still speaking of an error fails the test.
    EXPECT_EQ(check.out.find("error"), std::string::npos) << check.out;
    // By its usual meaning SOURCE_DATE_EPOCH stands in for the current time, so a date in the
    // output stays the same from run to run and can be compared with the golden.
    const Outcome pcf = Shell("SOURCE_DATE_EPOCH=1700000000 pcfgen pcf proj -o line.pcf\n");
    EXPECT_EQ(pcf.exit_code, 0) << pcf.out << pcf.err;
    EXPECT_TRUE(pcfgen::test::SameText(ReadFile(dir_ / "line.pcf"), ReadFile(kFixtures + c.pcf)));
    const Outcome generated = Shell("pcfgen generate proj --run-isogen --import\n");
    EXPECT_EQ(generated.exit_code, 0) << generated.out << generated.err;
    EXPECT_TRUE(fs::exists(dir_ / "proj/drawings")) << generated.out;
    // Works on the line.pcf written by the pcf step above, so a failure there shows up here as
    // well.
    const Outcome report = Shell("pcfgen report line.pcf -o line.html\n");
    EXPECT_EQ(report.exit_code, 0) << report.out << report.err;
    EXPECT_TRUE(fs::exists(dir_ / "line.html"));
  }
}

// The project of a pipe and a cap, as worked out from the file: ids, ports
// facing out of their parts, sizes, end styles and attributes.
TEST_F(ImportIfc, PipeAndCapGiveTheGoldenModel) {
  const Outcome o = Shell("pcfgen import-ifc '" + kFixtures + "pipe_cap.ifc' -o proj\n");
  ASSERT_EQ(o.exit_code, 0) << o.out << o.err;
  const auto model = nlohmann::json::parse(ReadFile(dir_ / "proj/model.json"));
  const auto golden = nlohmann::json::parse(ReadFile(kFixtures + "pipe_cap.model.json"));
  // Parsed JSON is compared, so the order of keys and white space do not matter but the order of
  // arrays does. The whole model is printed when the two differ.
  EXPECT_EQ(model, golden) << model.dump(2);
  // The tables, unlike the model, are compared character for character, headers and line breaks
  // included. They translate the model's words for ISOGEN: the symbol is the entity with its
  // predefined type, SOCKETWELD becomes SW and the size 25mm becomes 25.
  EXPECT_EQ(ReadFile(dir_ / "proj/tables/ISOSymbols.csv"),
            "PipingSymbol,ISOSymbol,ISOComponent\nIfcPipeSegment RIGIDSEGMENT,PIPE,PIPE\n"
            "IfcPipeFitting OBSTRUCTION,CA,CAP\n");
  EXPECT_EQ(ReadFile(dir_ / "proj/tables/ISOEndStyleMapping.csv"), "EndStyle,ISOgenEndStyle\nSOCKETWELD,SW\n");
  EXPECT_EQ(ReadFile(dir_ / "proj/tables/ISONominalSizeMapping.csv"), "NominalSize,ISOGenSize\n25mm,25\n");
  EXPECT_EQ(ReadFile(dir_ / "proj/tables/ISOComponentOptions.csv"),
            "COMPONENT-IDENTIFIER,COMPONENT-OPTION\nPIPE,NAME\nCAP,NAME\n");
  EXPECT_EQ(Shell("pcfgen check proj\n").exit_code, 0);
}

// Each kind of part: the record it becomes, by its entity, predefined type
// and the lie of its ports.
TEST_F(ImportIfc, EachKindOfPartBecomesItsRecord) {
  // Ports can decide between records of one predefined type. Directions (-1,0,0) and (0,0,1) stand
  // at a right angle, so the ISOLATING valve is a VALVE-ANGLE, where the one in the line_ifc4
  // fixture is a plain VALVE. A JUNCTION with four ports is a CROSS and not a TEE. A TRANSITION
  // whose second port lies 25 mm off the axis of the first is an eccentric reducer.
  struct Case {
    const char* name;
    // Instance numbers must not overlap within a case, as one given twice is refused. Port takes
    // id to id+4 and Element id to id+7, so Port 10, Port 20 and Element 30 use #10 to #14, #20 to
    // #24 and #30 to #37. PipeAlongX puts its ports at id+10 and id+20.
    std::string data;
    // The report's line for the element: the count, the entity and predefined type, then in
    // brackets the record it became and its instance number.
    const char* kept;
  } cases[] = {
      {"angle valve",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 100, 0, 100, 0, 0, 1) +
           Element(30, "IFCVALVE", "V", ".ISOLATING.", "#10,#20"),
       "kept: 1 IfcValve ISOLATING (VALVE-ANGLE; #30)"},
      {"three-way valve",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 200, 0, 0, 1, 0, 0) + Port(40, 100, 100, 0, 0, 1, 0) +
           Element(50, "IFCVALVE", "V", ".MIXING.", "#10,#40,#20"),
       "kept: 1 IfcValve MIXING (VALVE-3WAY; #50)"},
      {"cross",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 200, 0, 0, 1, 0, 0) + Port(40, 100, 100, 0, 0, 1, 0) +
           Port(60, 100, -100, 0, 0, -1, 0) + Element(70, "IFCPIPEFITTING", "X", ".JUNCTION.", "#10,#20,#40,#60"),
       "kept: 1 IfcPipeFitting JUNCTION (CROSS; #70)"},
      {"eccentric reducer",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 150, 0, 25, 1, 0, 0) +
           Element(30, "IFCPIPEFITTING", "R", ".TRANSITION.", "#10,#20"),
       "kept: 1 IfcPipeFitting TRANSITION (REDUCER-ECCENTRIC; #30)"},
      {"coupling",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 50, 0, 0, 1, 0, 0) +
           Element(30, "IFCPIPEFITTING", "C", ".CONNECTOR.", "#10,#20"),
       "kept: 1 IfcPipeFitting CONNECTOR (COUPLING; #30)"},
      {"user-defined fitting",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 50, 0, 0, 1, 0, 0) +
           Element(30, "IFCPIPEFITTING", "S", ".USERDEFINED.", "#10,#20"),
       "kept: 1 IfcPipeFitting USERDEFINED (MISC-COMPONENT; #30)"},
      {"user-defined valve, named by its object type",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 80, 0, 0, 1, 0, 0) +
           Element(30, "IFCVALVE", "KV", ".USERDEFINED.", "#10,#20", 100, "'Knife gate'"),
       "kept: 1 IfcValve USERDEFINED (VALVE; #30)"},
      {"flow meter",
       Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 300, 0, 0, 1, 0, 0) +
           Element(30, "IFCFLOWMETER", "FM", ".WATERMETER.", "#10,#20"),
       "kept: 1 IfcFlowMeter WATERMETER (INSTRUMENT; #30)"},
      {"gauge of one port",
       Port(10, 0, 0, 0, 0, 0, -1) + Element(30, "IFCFLOWINSTRUMENT", "PI", ".PRESSUREGAUGE.", "#10"),
       "kept: 1 IfcFlowInstrument PRESSUREGAUGE (INSTRUMENT-DIAL; #30)"},
      {"exit of one port",
       PipeAlongX(100, "P", 0, 1000) + Port(10, 1000, 0, 0, -1, 0, 0) +
           Element(30, "IFCPIPEFITTING", "OUT", ".EXIT.", "#10") + Connect(90, 120, 10),
       "kept: 1 IfcPipeFitting EXIT (equipment; #30)"},
  };
  // The exit is the one case with a second element: a pipe whose end #120 is connected to the
  // exit's port #10. The exit itself becomes equipment and not a part of the line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "proj");
    const Outcome o = Import(Ifc(Millimetres() + c.data));
    EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
    EXPECT_NE(o.out.find(std::string(c.kept) + "\n"), std::string::npos) << o.out << o.err;
    // The report could name the right record while the project is of no use, so check reads what
    // was really written.
    const Outcome check = Shell("pcfgen check proj\n");
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  }
  // The symbol of a USERDEFINED element is its ObjectType.
  fs::remove_all(dir_ / "proj");
  // Imported once more by itself, since the loop clears proj between cases. The report says
  // USERDEFINED for this valve, but the symbol in the table must carry the object type; otherwise
  // different kinds of user-defined valve would share one symbol.
  ASSERT_EQ(Import(Ifc(Millimetres() + Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 80, 0, 0, 1, 0, 0) +
                       Element(30, "IFCVALVE", "KV", ".USERDEFINED.", "#10,#20", 100, "'Knife gate'")))
                .exit_code,
            0);
  EXPECT_EQ(ReadFile(dir_ / "proj/tables/ISOSymbols.csv"),
            "PipingSymbol,ISOSymbol,ISOComponent\nIfcValve Knife gate,VV,VALVE\n");
}

// Bad input: a message with the instance's number, exit 2 when nothing can
// be read and 1 when the project was written without it.
TEST_F(ImportIfc, BadInputIsNamedWithItsNumber) {
  // A good pipe with port #110 at x = 0 and #120 at x = 1000. Cases that spoil something beside it
  // include it, so that a part remains to be written and the exit code is 1 and not 2.
  const std::string pipe = Millimetres() + PipeAlongX(100, "P-1", 0, 1000);
  // Nested by hand and not with Element, which would add NominalDiameter and ConnectionType: this
  // pipe has neither a size nor an end style. One case takes it as it is; another adds a size of
  // 20 and the style GLUED, so that the style is what remains to complain about.
  const std::string bare_pipe = Millimetres() + Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 1000, 0, 0, 1, 0, 0) +
                                "#30=IFCPIPESEGMENT('g30',$,'P',$,$,$,$,$,.RIGIDSEGMENT.);\n"
                                "#31=IFCRELNESTS('n30',$,$,$,#30,(#10,#20));\n";
  // A cap on the pipe's end whose port is #40, given by the case.
  const std::string cap =
      "#50=IFCPIPEFITTING('g50',$,'CAP',$,$,$,$,$,.OBSTRUCTION.);\n"
      "#51=IFCRELNESTS('n50',$,$,$,#50,(#40));\n";
  struct Case {
    const char* name;
    std::string text;
    // 2 means nothing usable was found, 1 that something was lost, 0 that nothing was, though
    // there may be notes, assumptions or entities not read. The bend without a centre gives 2
    // because it is the sole element and no part remains. The pipe without a size gives 1 although
    // it too stands alone: its message says that the PCF leaves it out.
    int exit_code;
    // A piece of the message. Distances in it follow from the co-ordinates: the axes of the bend
    // are the x axis and a line along z through x = 100, y = 50, so they pass 50 mm apart. The
    // pipes connected apart end at 1000 and begin at 1010, a gap of 10 mm.
    const char* says;
  } cases[] = {
      {"not STEP", "hello, world\n", 2, "case.ifc: not an IFC file in STEP form: it does not begin with ISO-10303-21;"},
      {"unknown schema", Ifc(pipe, "IFC4X3"), 2,
       "case.ifc: its schema IFC4X3 is not one import-ifc reads (IFC4, IFC2X3)"},
      {"no schema", Replaced(Ifc(pipe), "FILE_SCHEMA(('IFC4'));", ""), 2, "the header names no schema"},
      {"no piping", Ifc(Millimetres() + "#10=IFCWALL('w',$,'W',$,$,$,$,$,.STANDARD.);\n"), 2,
       "case.ifc: the model holds no piping element import-ifc can use"},
      {"a string never closed", Ifc("#1=IFCPROJECT('p1,$);\n"), 2, "case.ifc: line 8: a string that is never closed"},
      {"an instance without parentheses", Ifc("#1=IFCPROJECT;\n"), 2, "case.ifc: line 8: #1=IFCPROJECT has no '('"},
      {"a number given twice", Ifc(pipe + "#110=IFCWALL('w',$,'W',$,$,$,$,$,$);\n"), 2, "#110 is given a second time"},
      {"no end", Ifc(pipe).substr(0, Ifc(pipe).size() - 18), 2, "the file ends without END-ISO-10303-21;"},
      {"a port connected to itself", Ifc(pipe + Connect(90, 110, 110)), 1,
       "lost: 1 IfcRelConnectsPorts (connects port #110 to itself; #90)"},
      {"a port connected to nothing", Ifc(pipe + Connect(90, 110, 999)), 1,
       "lost: 1 IfcRelConnectsPorts (connects a port to nothing: it names no two ports of the file; #90)"},
      {"a port connected to a wall", Ifc(pipe + Connect(90, 110, 95) + "#95=IFCWALL('w',$,'W',$,$,$,$,$,$);\n"), 1,
       "lost: 1 IfcRelConnectsPorts (connects a port to nothing: it names no two ports of the file; #90)"},
      {"a loop", Ifc(pipe + PipeAlongX(200, "P-2", 1000, 0) + Connect(90, 120, 210) + Connect(91, 220, 110)), 1,
       "lost: 1 IfcRelConnectsPorts (closes a loop; a PCF runs from end to end, so the import leaves this connection "
       "out; #91)"},
      {"two ports of one element", Ifc(pipe + Connect(90, 110, 120)), 1,
       "lost: 1 IfcRelConnectsPorts (connects two ports of one element; #90)"},
      {"a port placed nowhere", Ifc(pipe + "#40=IFCDISTRIBUTIONPORT('g40',$,'3',$,$,$,$,$,.PIPE.,$);\n" + cap), 1,
       "lost: 1 IfcPipeFitting OBSTRUCTION (its port #40 cannot be placed: it has no placement; #50)"},
      {"a placement chain that loops",
       Ifc(pipe +
           "#40=IFCDISTRIBUTIONPORT('g40',$,'3',$,$,#41,$,$,.PIPE.,$);\n"
           "#41=IFCLOCALPLACEMENT(#42,#43);\n#42=IFCLOCALPLACEMENT(#41,#43);\n"
           "#43=IFCAXIS2PLACEMENT3D(#44,$,$);\n#44=IFCCARTESIANPOINT((0.,0.,0.));\n" +
           cap),
       1, "its port #40 cannot be placed: its placement chain loops at #41; #50)"},
      {"a port of no element", Ifc(pipe + Port(40, 5, 5, 5, 1, 0, 0)), 1,
       "lost: 1 IfcDistributionPort (a port of no element (no IfcRelNests nor IfcRelConnectsPortToElement); #40)"},
      {"a bend whose axes do not meet",
       Ifc(Millimetres() + Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 100, 50, 100, 0, 0, 1) +
           Element(30, "IFCPIPEFITTING", "B", ".BEND.", "#10,#20")),
       2, "lost: 1 IfcPipeFitting BEND (its ports' axes do not meet (50 mm apart), so the bend has no centre; #30)"},
      {"a junction without a run",
       Ifc(pipe + Port(10, 0, 0, 0, -1, 0, 0) + Port(20, 0, 0, 0, 0, 1, 0) + Port(40, 0, 0, 0, 0, 0, 1) +
           Element(50, "IFCPIPEFITTING", "T", ".JUNCTION.", "#10,#20,#40")),
       1,
       "lost: 1 IfcPipeFitting JUNCTION (no two of its ports face apart along one line, so the junction has no run; "
       "#50)"},
      {"a pipe without size", Ifc(bare_pipe), 1,
       "lost: 1 IfcPipeSegment RIGIDSEGMENT (no NominalDiameter on a port nor in its common property set: its size "
       "is unknown, so the PCF leaves it out; #30)"},
      {"an end style no table knows",
       Ifc(bare_pipe + "#50=IFCPROPERTYSET('z',$,'Pset_DistributionPortTypePipe',$,(#51,#53));\n"
                       "#51=IFCPROPERTYSINGLEVALUE('ConnectionType',$,IFCLABEL('GLUED'),$);\n"
                       "#52=IFCRELDEFINESBYPROPERTIES('y',$,$,$,(#10,#20),#50);\n"
                       "#53=IFCPROPERTYSINGLEVALUE('NominalDiameter',$,IFCPOSITIVELENGTHMEASURE(20.),$);\n"),
       1,
       "lost: 1 IfcPipeSegment RIGIDSEGMENT (its ConnectionType \"GLUED\" names no ISOGEN end style import-ifc knows; "
       "add its row to tables/ISOEndStyleMapping.csv; #30)"},
      {"a port of the wrong attribute count", Ifc(pipe + "#40=IFCDISTRIBUTIONPORT('g40',$,'3',$,$,$,$,.SINK.);\n"), 1,
       "lost: 1 IfcDistributionPort (has the wrong number of attributes for IFC4 (expecting 10, having 8); #40)"},
      {"ports connected apart", Ifc(pipe + PipeAlongX(200, "P-2", 1010, 2000) + Connect(90, 120, 210)), 0,
       "noted: 1 IfcRelConnectsPorts (connects ports that lie apart (the PCF shows the gap; first 10 mm); #90)"},
      {"a pipe segment that is not straight",
       Ifc(pipe + Port(10, 0, 500, 0, -1, 0, 0) + Port(20, 500, 1000, 0, 0, 1, 0) +
           Element(30, "IFCPIPESEGMENT", "P-9", ".FLEXIBLESEGMENT.", "#10,#20")),
       1,
       "lost: 1 IfcPipeSegment FLEXIBLESEGMENT (its ports do not face apart along one line; import-ifc reads straight "
       "pipe segments only; #30)"},
      {"a pipe segment whose ports face into it",
       Ifc(pipe + Port(10, 0, 500, 0, 1, 0, 0) + Port(20, 500, 500, 0, -1, 0, 0) +
           Element(30, "IFCPIPESEGMENT", "P-8", ".RIGIDSEGMENT.", "#10,#20")),
       1,
       "lost: 1 IfcPipeSegment RIGIDSEGMENT (its ports face into it; a port's Z axis points out of its element; #30)"},
      {"an entity no schema has", Ifc(pipe + "#40=IFCFOOBAR('x');\n"), 0,
       "not read: 1 IFCFOOBAR (not of the schema) (the IFC reader knows no such entity; #40)"},
      {"no length unit", Ifc(PipeAlongX(100, "P-1", 0, 1000)), 0,
       "assumed: 1 length unit (the model names none; its lengths are read as millimetres)"},
      {"a grid placement",
       Ifc(pipe + "#40=IFCDISTRIBUTIONPORT('g40',$,'3',$,$,#41,$,$,.PIPE.,$);\n#41=IFCGRIDPLACEMENT($,$);\n" + cap), 1,
       "its placement #41 is an IfcGridPlacement, which import-ifc does not read; #50)"},
  };
  // In the loop case #90 joins the end of P-1 to P-2, and #91 would lead from P-2 back to the
  // start of P-1. The connection reported as lost is the one that closes the ring, not the one
  // before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The check at the end of the loop needs this too: a project left by the case before would
    // look like one written for an unreadable file.
    fs::remove_all(dir_ / "proj");
    const Outcome o = Import(c.text);
    EXPECT_EQ(o.exit_code, c.exit_code) << o.out << o.err;
    // Standard output and error are searched together, because reasons for lost parts come in the
    // report while a file that cannot be read is answered with an error message.
    EXPECT_NE((o.out + o.err).find(c.says), std::string::npos) << o.out << o.err;
    // Nothing is written for a file that cannot be read.
    if (c.exit_code == 2) {
      EXPECT_FALSE(fs::exists(dir_ / "proj"));
    }
  }
}

TEST_F(ImportIfc, FilesThatAreNoFilesOrTooLargeAreRefused) {
  // Opening a FIFO for plain reading waits for a writer, and none comes here: a command that
  // opened it like any file would hang instead of failing.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.ifc").c_str(), 0600), 0);
  Outcome o = Shell("pcfgen import-ifc fifo.ifc -o proj\n");
  EXPECT_EQ(o.exit_code, 2);
  // Standard error is compared as a whole in these three cases, so a second message would fail
  // them too.
  EXPECT_EQ(o.err, "fifo.ifc: is a FIFO, not a regular file\n");
  {
    std::ofstream big(dir_ / "big.ifc", std::ios::binary);
    big << "ISO-10303-21;\n";
    // Seeking past the end and writing one byte gives a file of 129 x 1048576 + 1 = 135266305
    // bytes without writing that much, just over the limit of 128 x 1048576 = 134217728. It begins
    // like an IFC file, so that its size and not its first line is the reason for the refusal.
    big.seekp((129LL << 20));
    big << "\n";
  }
  // The block above has closed the stream by now, so the last byte is written out and the command
  // sees the full size.
  o = Shell("pcfgen import-ifc big.ifc -o proj\n");
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_EQ(o.err, "big.ifc: is larger than 128 MB\n");
  o = Shell("pcfgen import-ifc missing.ifc -o proj\n");
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_EQ(o.err, "missing.ifc: cannot open the IFC file\n");
}

// Parts in no system make a pipeline per connected run; --force writes
// into a folder that is not empty.
TEST_F(ImportIfc, RunsWithoutSystemAreOnePipelineEach) {
  // #90 joins the far end of A-1, #120, to the near end of A-2, #210, both at x = 1000. B-1 starts
  // at 5000 and has no connection. As no system names the pipes, the runs {A-1, A-2} and {B-1}
  // become RUN-1 and RUN-2.
  const std::string text = Ifc(Millimetres() + PipeAlongX(100, "A-1", 0, 1000) + PipeAlongX(200, "A-2", 1000, 2000) +
                               Connect(90, 120, 210) + PipeAlongX(300, "B-1", 5000, 6000));
  Outcome o = Import(text);
  EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("imported: 2 pipelines, 3 parts (IFC4, lengths in millimetre)\n"), std::string::npos) << o.out;
  const auto model = nlohmann::json::parse(ReadFile(dir_ / "proj/model.json"));
  ASSERT_EQ(model["pipelines"].size(), 2u);
  EXPECT_EQ(model["pipelines"][0]["id"], "RUN-1");
  EXPECT_EQ(model["pipelines"][0]["parts"].size(), 2u);
  // A link is the part's id, a colon and the port's number counted from 1: the first port of A-2
  // leads to the second of A-1, which is #120.
  EXPECT_EQ(model["pipelines"][0]["parts"][1]["ports"][0]["connected"], "A-1:2");
  EXPECT_EQ(model["pipelines"][1]["id"], "RUN-2");
  // proj still holds the first import here, which is what makes this one fail and what --force
  // then overrides.
  o = Import(text);
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("proj: is not empty; import-ifc writes only into a new or empty folder"), std::string::npos)
      << o.err;
  o = Import(text, " --force");
  EXPECT_EQ(o.exit_code, 0) << o.err;
}

// A line that starts on a tee's branch walks both ways of its run, and
// a ring of parts is cut once.
TEST_F(ImportIfc, WalksGoEveryWayOnceAndCutRings) {
  // B-1 comes from the north (its free end takes the flow in) to the branch
  // of T-1, whose run goes west to W-1 and east to E-1.
  const std::string tee = Port(10, -100, 0, 0, -1, 0, 0) + Port(20, 100, 0, 0, 1, 0, 0) + Port(30, 0, 100, 0, 0, 1, 0) +
                          Element(40, "IFCPIPEFITTING", "T-1", ".JUNCTION.", "#10,#20,#30");
  // The free end #510 is a .SINK., and it is the one SINK end left free: E-1 and W-1 have theirs
  // at the tee and their SOURCE ends free. The walk starts at B-1 for that reason, although T-1 is
  // written first in the file.
  const std::string branch = Port(510, 0, 1000, 0, 0, 1, 0, ".SINK.") + Port(520, 0, 100, 0, 0, -1, 0) +
                             Element(500, "IFCPIPESEGMENT", "B-1", ".RIGIDSEGMENT.", "#510,#520");
  Outcome o = Import(Ifc(Millimetres() + tee + branch + PipeAlongX(100, "E-1", 100, 1000) +
                         PipeAlongX(200, "W-1", -100, -1000) + Connect(90, 520, 30) + Connect(91, 20, 110) +
                         Connect(92, 10, 210)));
  EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("lost: nothing\n"), std::string::npos) << o.out;
  auto model = nlohmann::json::parse(ReadFile(dir_ / "proj/model.json"));
  std::vector<std::string> order;
  for (const auto& part : model["pipelines"][0]["parts"]) order.push_back(part["id"]);
  // From B-1 through the tee and then along both arms. W-1 comes before E-1 although E-1 and its
  // connection #91 stand first in the file; this agrees with the order of the tee's ports, #10 to
  // the west before #20 to the east.
  EXPECT_EQ(order, (std::vector<std::string>{"B-1", "T-1", "W-1", "E-1"}));
  const auto& tee_ports = model["pipelines"][0]["parts"][1]["ports"];
  // The tee's ports keep the order in which they are nested, #10, #20, #30, so index 0 is west, 1
  // is east and 2 is the branch. The number after the colon tells which end of the pipe meets the
  // tee: the first of W-1 and E-1, but the second of B-1, the one at y = 100.
  EXPECT_EQ(tee_ports[0]["connected"], "W-1:1");
  EXPECT_EQ(tee_ports[1]["connected"], "E-1:1");
  EXPECT_EQ(tee_ports[2]["connected"], "B-1:2");
  EXPECT_EQ(Shell("pcfgen check proj\n").exit_code, 0);

  // Four pipes in a square, each end to the next: one connection is left out.
  fs::remove_all(dir_ / "proj");
  // A pipe between two points in the plane, numbered like PipeAlongX. (dx, dy) is the unit vector
  // from start to end; the start port points against it and the end port along it, so that both
  // face out of the pipe. For S-4, from (0, 1000) to (0, 0), it is (0, -1). The two points must
  // differ, as their distance is the divisor.
  const auto side = [](long long id, const char* name, double x1, double y1, double x2, double y2) {
    const double dx = (x2 - x1) / std::hypot(x2 - x1, y2 - y1), dy = (y2 - y1) / std::hypot(x2 - x1, y2 - y1);
    return Port(id + 10, x1, y1, 0, -dx, -dy, 0) + Port(id + 20, x2, y2, 0, dx, dy, 0) +
           Element(id, "IFCPIPESEGMENT", name, ".RIGIDSEGMENT.", N(id + 10) + "," + N(id + 20));
  };
  // #91 to #93 string the four pipes into one open run from S-1 to S-4; #94 ties the end of S-4 to
  // the start of S-1 and closes it.
  o = Import(Ifc(Millimetres() + side(100, "S-1", 0, 0, 1000, 0) + side(200, "S-2", 1000, 0, 1000, 1000) +
                 side(300, "S-3", 1000, 1000, 0, 1000) + side(400, "S-4", 0, 1000, 0, 0) + Connect(91, 120, 210) +
                 Connect(92, 220, 310) + Connect(93, 320, 410) + Connect(94, 420, 110)));
  // A connection left out to open the ring counts as lost, so the exit code is 1 and not 0, and
  // the report has to name #94, the last one needed to close it.
  EXPECT_EQ(o.exit_code, 1) << o.out << o.err;
  EXPECT_NE(o.out.find("lost: 1 IfcRelConnectsPorts (closes a loop; a PCF runs from end to end, so the import leaves "
                       "this connection out; #94)\n"),
            std::string::npos)
      << o.out;
  // The ring is cut once and not more: of four connections three remain, which is just enough to
  // hold four pipes together in one run.
  EXPECT_NE(o.out.find("kept: 3 IfcRelConnectsPorts"), std::string::npos) << o.out;
}

}  // namespace
