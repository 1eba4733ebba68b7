// The demo plant's PCF: the records a user looks at first, worked out by
// hand from the demo's model.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "text_compare.h"

namespace {

using namespace cli_test;
using pcfgen::test::CountOf;

class Demo : public Scratch {
 protected:
  std::string Pcf() {
    const Outcome o = Shell("SOURCE_DATE_EPOCH=1766372100 pcfgen pcf '" PCFGEN_SOURCE_DIR
                            "/examples/demo-plant' -o demo.pcf --log demo.log --split-points");
    EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
    return ReadFile(dir_ / "demo.pcf");
  }
};

TEST_F(Demo, ComponentRecordsStandWhereTheModelPutsThem) {
  const std::string pcf = Pcf();
  // Each record with its attribute lines: the bare item code as MATERIALS
  // lists it, the record keyword from the company rule, NAME or TAG as the
  // options say, the spool's part number; messages by "ISOMessageMapping".
  const char* records[] = {
      // The flange at the pump nozzle and its gasket. The joint's message
      // comes with the flange: the gasket carries none (RF to RF).
      "GASKET \n"
      "    END-POINT 0.00 0.00 0.00 100  \n"
      "    END-POINT 3.00 0.00 0.00 100  \n"
      "    ITEM-CODE GSW150-100\n"
      "    COMPONENT-ATTRIBUTE3  GASKET  \n"
      "    NAME GK-1001-01  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n"
      "BOLT\n"
      "    CO-ORDS 0.00 0.00 0.00 100\n"
      "    BOLT-QUANTITY 8\n"
      "    BOLT-DIA 16\n"
      "    BOLT-LENGTH 100\n"
      "    ITEM-CODE SB-16-100\n"
      "    ITEM-DESCRIPTION STUD BOLT M16 X 100 WITH 2 NUTS\n"
      "    MATERIAL ASTM A193 B7 / A194 2H\n"
      "FLANGE \n"
      "    END-POINT 3.00 0.00 0.00 100  \n"
      "    END-POINT 79.20 0.00 0.00 100  \n"
      "    SKEY FLWN \n"
      "    ITEM-CODE FWN150RF-S40-100\n"
      "    COMPONENT-ATTRIBUTE3  FLANGE  \n"
      "    MESSAGE-SQUARE\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT WELD NECK FLANGE\n"
      "    NAME FL-1001-01  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n"
      "MESSAGE-CIRCLE\n"
      "    CO-ORDS 3.00 0.00 0.00\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT CHECK GASKET BEFORE BOLT UP\n",
      // The elbow's centre is where its port axes meet. "INSULATION ON" on a
      // part without insulation is no line and no failure.
      "ELBOW\n"
      "    END-POINT 1000.00 0.00 0.00 100  \n"
      "    END-POINT 1152.40 152.40 0.00 100  \n"
      "    CENTRE-POINT 1152.40 0.00 0.00  \n"
      "    SKEY ELBW \n"
      "    ANGLE 9000\n"
      "    ITEM-CODE E90LR-S40-100\n"
      "    COMPONENT-ATTRIBUTE3  ELBOW  \n"
      "    NAME EL-1001-01  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n",
      // The reducing tee: ports 1 and 2 face each other along y, so they are
      // the run; the centre is their mid-point, the branch is port 3 (DN50)
      // and TERC has four characters, so no end style is appended.
      "TEE\n"
      "    END-POINT 1152.40 800.00 0.00 100  \n"
      "    END-POINT 1152.40 1009.60 0.00 100  \n"
      "    CENTRE-POINT 1152.40 904.80 0.00  \n"
      "    BRANCH1-POINT 1152.40 904.80 95.30 50  \n"
      "    SKEY TERC \n"
      "    ITEM-CODE TR-S40-100x050\n"
      "    COMPONENT-ATTRIBUTE3  TEE  \n"
      "    NAME TEE-1001-01  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n",
      // The sample line PIPE-1001-10 stands on PIPE-1001-04 (DN80, radius
      // 44.45) at its branch port B-SO1, offset 44.45: a set-on. Its end on
      // the header's outside is the BRANCH1-POINT with its own size (DN50);
      // the CENTRE-POINT is that end projected onto the header's axis, with
      // the header's size. SKEY TESO from the set-on row; 90 degrees. The
      // record carries the attributes of the header, whose branch it is.
      "PIPE\n"
      "    END-POINT 1152.40 2200.00 44.45 50 BW \n"
      "    END-POINT 1152.40 2200.00 400.00 50 BW \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1001-10  \n"
      "    SPOOL-IDENTIFIER P-1001-SP02\n"
      "TEE-SET-ON\n"
      "    CENTRE-POINT 1152.40 2200.00 0.00 80 \n"
      "    BRANCH1-POINT 1152.40 2200.00 44.45 50  \n"
      "    SKEY TESO \n"
      "    ANGLE 9000\n"
      "    ITEM-CODE PBE-S40-080\n"
      "    COMPONENT-ATTRIBUTE3  TEE-SET-ON  \n"
      "    NAME PIPE-1001-04  \n"
      "    SPOOL-IDENTIFIER P-1001-SP02\n",
      // The vent weldolet sits on PIPE-1001-03's branch port B-OL1, on the
      // pipe's axis at y = 1250: that is its CENTRE-POINT; its open outlet
      // (port 2, DN50) is the BRANCH1-POINT. OL + the olet's BW.
      "OLET\n"
      "    CENTRE-POINT 1152.40 1250.00 0.00  \n"
      "    BRANCH1-POINT 1250.00 1250.00 0.00 50  \n"
      "    SKEY OLBW \n"
      "    ITEM-CODE WOL-S80-100x050\n"
      "    COMPONENT-ATTRIBUTE3  OLET  \n"
      "    NAME OL-1001-01  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n",
      // A two-character SKEY takes the part's end style code: RC + BW. Both
      // of its butt-welded joints get the reducer's message.
      // The message of its joint with the weld part before it comes with that
      // part, written first; the one of its joint with the weld part after it
      // comes with the reducer.
      "MESSAGE-SQUARE\n"
      "    CO-ORDS 1152.40 1500.00 0.00\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT FIELD WELD\n"
      "REDUCER-CONCENTRIC \n"
      "    END-POINT 1152.40 1500.00 0.00 100  \n"
      "    END-POINT 1152.40 1601.60 0.00 80  \n"
      "    SKEY RCBW \n"
      "    ITEM-CODE RC-S40-100x080\n"
      "    COMPONENT-ATTRIBUTE3  REDUCER-CONCENTRIC  \n"
      "    NAME RED-1001-01  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n"
      "MESSAGE-SQUARE\n"
      "    CO-ORDS 1152.40 1601.60 0.00\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT FIELD WELD\n"
      "WELD \n",
      // The valve's message is its tag, from the rule; its spindle (port 1's
      // orientation) points up along the valve's own z axis. Each face of
      // each gasket is a joint of its own.
      "MESSAGE-CIRCLE\n"
      "    CO-ORDS 1152.40 1671.50 0.00\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT CHECK GASKET BEFORE BOLT UP\n"
      "GASKET \n"
      "    END-POINT 1152.40 1671.50 0.00 80  \n"
      "    END-POINT 1152.40 1674.50 0.00 80  \n"
      "    ITEM-CODE GSW150-080\n"
      "    COMPONENT-ATTRIBUTE3  GASKET  \n"
      "    NAME GK-1001-02  \n"
      "    SPOOL-IDENTIFIER P-1001-SP02\n"
      "BOLT\n"
      "    CO-ORDS 1152.40 1671.50 0.00 80\n"
      "    BOLT-QUANTITY 4\n"
      "    BOLT-DIA 16\n"
      "    BOLT-LENGTH 100\n"
      "    ITEM-CODE SB-16-100\n"
      "    ITEM-DESCRIPTION STUD BOLT M16 X 100 WITH 2 NUTS\n"
      "    MATERIAL ASTM A193 B7 / A194 2H\n"
      "VALVE\n"
      "    END-POINT 1152.40 1674.50 0.00 80  \n"
      "    END-POINT 1152.40 1877.70 0.00 80  \n"
      "    CENTRE-POINT 1152.40 1776.10 0.00  \n"
      "    SKEY VTFL \n"
      "    ITEM-CODE VGA150RF-080\n"
      "    COMPONENT-ATTRIBUTE3  VALVE  \n"
      "    MESSAGE-ROUND\n"
      "    STATUS DIMENSIONED\n"
      "    TEXT HV-1001\n"
      "    TAG HV-1001  \n"
      "    SPOOL-IDENTIFIER P-1001-SP02\n"
      "    DIRECTION UP\n"
      "    SPINDLE-DIRECTION UP\n"
      "MESSAGE-CIRCLE\n"
      "    CO-ORDS 1152.40 1674.50 0.00\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT CHECK GASKET BEFORE BOLT UP\n"
      "MESSAGE-CIRCLE\n"
      "    CO-ORDS 1152.40 1877.70 0.00\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT CHECK GASKET BEFORE BOLT UP\n"
      "GASKET \n",
      // The flow element's tapping sits at its centre: TAP-CONNECTION CP and
      // the tapping port's point with its DN15.
      "INSTRUMENT \n"
      "    END-POINT 1152.40 3000.00 0.00 80  \n"
      "    END-POINT 1152.40 3250.00 0.00 80  \n"
      "    CENTRE-POINT 1152.40 3125.00 0.00  \n"
      "    SKEY IIBW \n"
      "    ITEM-CODE FE-VTX-080\n"
      "    TAP-CONNECTION CP\n"
      "    CO-ORDS 1152.40 3125.00 0.00 15 \n"
      "    COMPONENT-ATTRIBUTE3  INSTRUMENT  \n"
      "    TAG FE-1001  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      "    DIRECTION UP\n"
      "    SPINDLE-DIRECTION UP\n"
      "WELD \n"
      "    END-POINT 1152.40 3250.00 0.00 80  \n"
      "    END-POINT 1152.40 3250.00 0.00 80  \n"
      "    SKEY WWBW \n"
      "    ITEM-CODE BW\n"
      "    COMPONENT-ATTRIBUTE3  WELD  \n"
      "    NAME W-1001-10  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      // Its reference axis points down: the eccentric reducer reads UP.
      "REDUCER-ECCENTRIC \n"
      "    END-POINT 1152.40 3250.00 0.00 80  \n"
      "    END-POINT 1152.40 3339.00 0.00 50  \n"
      "    SKEY REBW \n"
      "    ITEM-CODE RE-S40-080x050\n"
      "    COMPONENT-ATTRIBUTE3  REDUCER-ECCENTRIC  \n"
      "    NAME RED-1001-02  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      "    DIRECTION UP\n"
      "    FLAT-DIRECTION UP\n",
      "ELBOW\n"
      "    END-POINT 1152.40 904.80 1200.00 50  \n"
      "    END-POINT 1228.60 904.80 1276.20 50  \n"
      "    CENTRE-POINT 1152.40 904.80 1276.20  \n"
      "    SKEY ELBW \n"
      "    ANGLE 9000\n"
      "    ITEM-CODE E90LR-S80-050\n"
      "    COMPONENT-ATTRIBUTE3  ELBOW  \n"
      "    NAME EL-1002-01  \n"
      "    SPOOL-IDENTIFIER P-1002-SP01\n",
      // P-1002 is closed by a blind flange (FB + the RF face's FL) until the
      // cooler is connected: the line continues there.
      "GASKET \n"
      "    END-POINT 2063.50 904.80 1276.20 50  \n"
      "    END-POINT 2066.50 904.80 1276.20 50  \n"
      "    ITEM-CODE GSW150-050\n"
      "    COMPONENT-ATTRIBUTE3  GASKET  \n"
      "    NAME GK-1002-01  \n"
      "    SPOOL-IDENTIFIER P-1002-SP01\n"
      "BOLT\n"
      "    CO-ORDS 2063.50 904.80 1276.20 50\n"
      "    BOLT-QUANTITY 4\n"
      "    BOLT-DIA 16\n"
      "    BOLT-LENGTH 90\n"
      "    ITEM-CODE SB-16-90\n"
      "    ITEM-DESCRIPTION STUD BOLT M16 X 90 WITH 2 NUTS\n"
      "    MATERIAL ASTM A193 B7 / A194 2H\n"
      "FLANGE-BLIND \n"
      "    END-POINT 2066.50 904.80 1276.20 50  \n"
      "    END-POINT 2084.00 904.80 1276.20 50  \n"
      "    SKEY FBFL \n"
      "    ITEM-CODE FBL150RF-050\n"
      "    CONTINUATION\n"
      "    COMPONENT-ATTRIBUTE3  FLANGE-BLIND  \n"
      "    NAME FLB-1002-01  \n"
      "    SPOOL-IDENTIFIER P-1002-SP01\n"
      "MESSAGE-CIRCLE\n"
      "    CO-ORDS 2066.50 904.80 1276.20\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT CHECK GASKET BEFORE BOLT UP\n"
      // Where the lines end: the gasket's port 1 on the pump's nozzle N2 at
      // the origin, named by the pump's V_Name; then the tee's branch port 3
      // on P-1002's first weld, written once from the tee's side (P-1001
      // comes first), so it names the spool and line across the joint.
      "END-CONNECTION-EQUIPMENT\n"
      "    CO-ORDS 0.00 0.00 0.00\n"
      "    CONNECTION-REFERENCE P-101\n"
      "END-CONNECTION-PIPELINE\n"
      "    CO-ORDS 1152.40 904.80 95.30\n"
      "    PIPELINE-REFERENCE Spool: P-1002-SP01 Pipe Line: P-1002 \n"
      "MATERIALS\n",
  };
  for (const char* record : records) EXPECT_NE(pcf.find(record), std::string::npos) << record << "\nin:\n" << pcf;
  // Each part the family writes is written; none failed.
  const std::string log = ReadFile(dir_ / "demo.log");
  EXPECT_EQ(log.find("could not be written"), std::string::npos) << log;
  EXPECT_EQ(log.find("component options could not be mapped"), std::string::npos) << log;
}

// The demo's error log holds only what docs/guide.md explains: the parts
// the bolt lookup finds no bolt set for (its bolt rows are for gaskets), each
// a part that is no gasket; and the run says so in its counts.
TEST_F(Demo, ItsLogHoldsOnlyThePartsWithoutABoltSet) {
  const Outcome o = Shell("pcfgen pcf '" PCFGEN_SOURCE_DIR "/examples/demo-plant' -o demo.pcf --log demo.log");
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  std::istringstream log(ReadFile(dir_ / "demo.log"));
  std::string line;
  int entries = 0;
  for (int number = 1; std::getline(log, line); ++number) {
    if (number <= 2 || line.empty() || line == "[ISO-BoltMapping]") continue;
    SCOPED_TRACE(line);
    EXPECT_EQ(line.rfind("The ISOBoltMapping table has no bolt for ", 0), 0u);
    EXPECT_EQ(line.find(" OR GASKET "), std::string::npos);
    ++entries;
  }
  EXPECT_GT(entries, 0);
  EXPECT_NE(o.out.find("the run succeeded: 45 of 45 components written; " + std::to_string(entries) + " log entries (" +
                       std::to_string(entries) + " no bolt set), see the error log\n"),
            std::string::npos)
      << o.out;
}

// Every record the family writes carries its item code, NAME or TAG and its
// spool, and every ITEM-CODE on a record is one that MATERIALS lists.
TEST_F(Demo, EveryRecordNamesItsMaterialAndSpool) {
  const std::string pcf = Pcf();
  const std::size_t materials = pcf.find("\nMATERIALS\n");
  ASSERT_NE(materials, std::string::npos);
  // Records start at a line without indentation; the header ends at the first gasket.
  std::vector<std::string> records;
  for (std::size_t at = pcf.find("\nGASKET \n"); at < materials;) {
    std::size_t next = at + 1;
    while ((next = pcf.find('\n', next)) < materials && pcf[next + 1] == ' ') ++next;
    records.push_back(pcf.substr(at + 1, std::min(next, materials) - at));
    at = next;
  }
  int components = 0;
  for (const std::string& record : records) {
    if (record.rfind("MESSAGE-", 0) == 0) continue;  // a joint's message
    // A joint's weld and a joint's bolts state the weld's and the bolts' own attributes.
    if (record.rfind("WELD\n", 0) == 0 || record.rfind("BOLT\n", 0) == 0) continue;
    // Markers on a pipe, not parts of their own.
    if (record.rfind("INSULATION-SYMBOL\n", 0) == 0 || record.rfind("ISO-SPLIT-POINT\n", 0) == 0) continue;
    // Where a line ends names what it meets, not a material.
    if (record.rfind("END-CONNECTION-", 0) == 0) continue;
    ++components;
    SCOPED_TRACE(record);
    const std::size_t code = record.find("\n    ITEM-CODE ");
    ASSERT_NE(code, std::string::npos);
    const std::size_t value = code + std::string("\n    ITEM-CODE ").size();
    const std::string item = record.substr(value, record.find('\n', value) - value);
    EXPECT_NE(pcf.find("\nITEM-CODE " + item + " \n", materials), std::string::npos) << item;
    EXPECT_TRUE(record.find("\n    NAME ") != std::string::npos || record.find("\n    TAG ") != std::string::npos);
    // A support belongs to no spool.
    if (record.rfind("SUPPORT", 0) != 0) {
      EXPECT_NE(record.find("\n    SPOOL-IDENTIFIER P-100"), std::string::npos);
    }
  }
  EXPECT_EQ(components, 50) << "4 gaskets, 4 flanges, 2 elbows, 2 reducers, 2 valves, the instrument, the blind, "
                               "15 weld parts, the tee, the olet, 13 pipe pieces, a teed bend, a bend, the support "
                               "and the set-on";
}

// The whole demo PCF as a strict reader takes it: every record kind known,
// every point whole, every bore there, every item code listed.
TEST_F(Demo, TheWholePcfPassesTheStrictReader) {
  (void)Pcf();
  std::ofstream(dir_ / "strict.txt") << "Style=" << (dir_ / "style").string() << "\nErrlogFile="
                                     << (dir_ / "strict.log").string() << "\n";
  const Outcome o = Shell("sketchrun --strict /run=strict.txt demo.pcf");
  EXPECT_EQ(o.exit_code, 0) << o.out << o.err << ReadFile(dir_ / "strict.log");
  // Its sheets as a checker reads them: one, with no text on another, a symbol or a pipe.
  const std::string log = ReadFile(dir_ / "strict.log");
  EXPECT_NE(log.find(": 53 components, 1 sheets, "), std::string::npos) << log;
  EXPECT_NE(log.find("\nOverlapping texts: 0 (on each other, a symbol or a pipe)\n"), std::string::npos) << log;
}

// Where each of `blocks` is found in `text`, each after the one before; npos
// from the first block not found on.
std::vector<std::size_t> PlacesInOrder(const std::string& text, const std::vector<std::string>& blocks) {
  std::vector<std::size_t> at;
  std::size_t from = 0;
  for (const auto& block : blocks) {
    const std::size_t found = from == std::string::npos ? std::string::npos : text.find(block, from);
    at.push_back(found);
    from = found == std::string::npos ? found : found + block.size();
  }
  return at;
}

// The demo's welds and bolts: a WELD record for each of its 15 butt weld
// parts, a WELD record of its own at each joint made directly between two
// parts (the drain valve's sockets on the reducer and on the drain pipe, and
// the two pipes butted end to start), and one bolt
// set at each of its four gasketed joints, written with the gasket, whatever
// the flanges and valves on either side. A joint at a weld part is the weld
// part's: the parts beside it add no WELD record.
TEST_F(Demo, WeldsAndBoltsStandAtTheirJoints) {
  const std::string pcf = Pcf();
  // A weld part: its ports' points, the size it is given, SKEY WW + its BW.
  const auto weld = [](const char* at, const char* size) {
    const std::string end = std::string("    END-POINT ") + at + " " + size + "  \n";
    return "WELD \n" + end + end + "    SKEY WWBW \n";
  };
  const std::vector<std::string> welds = {
      weld("79.20 0.00 0.00", "100"),        weld("1000.00 0.00 0.00", "100"),
      weld("1152.40 152.40 0.00", "100"),    weld("1152.40 800.00 0.00", "100"),
      weld("1152.40 1009.60 0.00", "100"),   weld("1152.40 1500.00 0.00", "100"),
      weld("1152.40 1601.60 0.00", "80"),    weld("1152.40 1950.60 0.00", "80"),
      weld("1152.40 3000.00 0.00", "80"),    weld("1152.40 3250.00 0.00", "80"),
      weld("1652.40 3979.00 0.00", "50"),
      weld("1152.40 904.80 95.30", "50"),    weld("1152.40 904.80 1200.00", "50"),
      weld("1228.60 904.80 1276.20", "50"),  weld("2000.00 904.80 1276.20", "50"),
  };
  for (const auto& at : PlacesInOrder(pcf, welds)) EXPECT_NE(at, std::string::npos) << pcf;
  EXPECT_EQ(CountOf(pcf, "\nWELD \n"), welds.size()) << pcf;

  // SW meets BW at the reducer's small end, at that end's size (DN50);
  // WELD-NUMBER is "USER-DEFINED" in the weld table and so left out.
  const auto direct = PlacesInOrder(pcf, {"REDUCER-ECCENTRIC \n"
                                          "    END-POINT 1152.40 3250.00 0.00 80  \n"
                                          "    END-POINT 1152.40 3339.00 0.00 50  \n",
                                          "WELD\n"
                                          "    END-POINT 1152.40 3339.00 0.00 50\n"
                                          "    END-POINT 1152.40 3339.00 0.00 50\n"
                                          "    SKEY WS\n"
                                          "    WELD-CLASS SOCKET WELD\n",
                                          "VALVE\n"
                                          "    END-POINT 1152.40 3339.00 0.00 50  \n"
                                          "    END-POINT 1152.40 3479.00 0.00 50  \n"
                                          "    CENTRE-POINT 1152.40 3409.00 0.00  \n"
                                          "    SKEY VTSW \n"});
  for (const auto at : direct) EXPECT_NE(at, std::string::npos) << pcf;
  // The two pipes butted end to start, and the bent drain pipe in the drain
  // valve's socket, each joint once, with the part written first.
  const auto pipes = PlacesInOrder(pcf, {"PIPE\n"
                                         "    END-POINT 1152.40 1950.60 0.00 80 BW \n"
                                         "    END-POINT 1152.40 2500.00 0.00 80 BW \n",
                                         "WELD\n"
                                         "    END-POINT 1152.40 2500.00 0.00 80\n"
                                         "    END-POINT 1152.40 2500.00 0.00 80\n"
                                         "    SKEY WW\n"
                                         "    WELD-CLASS BUTT WELD\n"
                                         "PIPE\n"
                                         "    END-POINT 1152.40 2500.00 0.00 80 BW \n",
                                         "VALVE\n"
                                         "    END-POINT 1152.40 3339.00 0.00 50  \n",
                                         "WELD\n"
                                         "    END-POINT 1152.40 3479.00 0.00 50\n"
                                         "    END-POINT 1152.40 3479.00 0.00 50\n"
                                         "    SKEY WS\n"
                                         "    WELD-CLASS SOCKET WELD\n",
                                         "PIPE\n"
                                         "    END-POINT 1152.40 3479.00 0.00 50  \n"});
  for (const auto at : pipes) EXPECT_NE(at, std::string::npos) << pcf;
  EXPECT_EQ(CountOf(pcf, "\nWELD\n"), 3u) << "each direct joint once, though both its parts are written\n" << pcf;

  // Bolt sets: gasket end 1, the DN100, DN80 and DN50 CL150 sets by the
  // gasket's size; the rows select the gasket by its sub-part type.
  const auto bolt = [](const char* at, const char* quantity, const char* length) {
    return std::string("BOLT\n    CO-ORDS ") + at + "\n    BOLT-QUANTITY " + quantity +
           "\n    BOLT-DIA 16\n    BOLT-LENGTH " + length + "\n    ITEM-CODE SB-16-" + length +
           "\n    ITEM-DESCRIPTION STUD BOLT M16 X " + length + " WITH 2 NUTS\n    MATERIAL ASTM A193 B7 / A194 2H\n";
  };
  const auto bolts = PlacesInOrder(pcf, {"GASKET \n    END-POINT 0.00 0.00 0.00 100  \n", bolt("0.00 0.00 0.00 100", "8", "100"),
                                         "GASKET \n    END-POINT 1152.40 1671.50 0.00 80  \n",
                                         bolt("1152.40 1671.50 0.00 80", "4", "100"), "VALVE\n",
                                         "GASKET \n    END-POINT 1152.40 1877.70 0.00 80  \n",
                                         bolt("1152.40 1877.70 0.00 80", "4", "100"), "FLANGE \n",
                                         "GASKET \n    END-POINT 2063.50 904.80 1276.20 50  \n",
                                         bolt("2063.50 904.80 1276.20 50", "4", "90"), "FLANGE-BLIND \n"});
  for (const auto at : bolts) EXPECT_NE(at, std::string::npos) << pcf;
  EXPECT_EQ(CountOf(pcf, "\nBOLT\n"), 4u) << pcf;
}

// Every pipe of both lines, with its attribute lines. PIPE-1001-02's middle
// route point lies on its straight, so it is one PIPE record, and the
// support on it sits at that point with the pipe's size. PIPE-1001-06
// turns at (1152.4, 3979, 0) with radius 76.2: its tangent points lie 76.2
// before and after the corner, (1152.4, 3902.8, 0) and (1228.6, 3979, 0).
// PIPE-1001-12 carries the drain on from the weld W-1001-11 at
// (1652.4, 3979, 0) and turns down at (1952.4, 3979, 0), radius 76.2:
// tangent points (1952.4 - 76.2, 3979, 0) = (1876.2, 3979, 0) and
// (1952.4, 3979, 0 - 76.2) = (1952.4, 3979, -76.2); it ends at z = -450.
// With "LA_3DF_PCFMessage" on, as in the demo, no piece carries a
// straight-length or arc-length text.
TEST_F(Demo, PipesBendsInsulationSplitPointAndSupport) {
  const std::string pcf = Pcf();
  const char* records[] = {
      "PIPE\n"
      "    END-POINT 79.20 0.00 0.00 100 BW \n"
      "    END-POINT 1000.00 0.00 0.00 100 BW \n"
      "    ITEM-CODE PBE-S40-100\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1001-01  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n",
      "PIPE\n"
      "    END-POINT 1152.40 152.40 0.00 100 BW \n"
      "    END-POINT 1152.40 800.00 0.00 100 BW \n"
      "    ITEM-CODE PBE-S40-100\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1001-02  \n"
      "    SPOOL-IDENTIFIER P-1001-SP01\n"
      // One item code: the support's own, as MATERIALS lists it.
      "SUPPORT\n"
      "    CO-ORDS 1152.40 476.20 0.00 100 \n"
      "    SKEY 01HG \n"
      "    ITEM-CODE PS-SHOE-100\n"
      "    COMPONENT-ATTRIBUTE3  SUPPORT  \n"
      "    TAG PS-1001-01  \n",
      "PIPE\n"
      "    END-POINT 1152.40 1009.60 0.00 100 BW \n"
      "    END-POINT 1152.40 1500.00 0.00 100 BW \n"
      "    ITEM-CODE PBE-S40-100\n",
      "PIPE\n"
      "    END-POINT 1152.40 1950.60 0.00 80 BW \n"
      "    END-POINT 1152.40 2500.00 0.00 80 BW \n"
      "    ITEM-CODE PBE-S40-080\n",
      "PIPE\n"
      "    END-POINT 1152.40 2500.00 0.00 80 BW \n"
      "    END-POINT 1152.40 3000.00 0.00 80 BW \n"
      "    ITEM-CODE PBE-S40-080\n",
      // The bent pipe, insulated, as PIPE, BEND-TEED, PIPE: the vent line
      // PIPE-1001-11 (DN50, selected too) is set onto the middle of the
      // bend's arc, its centre of curvature (1228.6, 3902.8) less 76.2 along
      // the diagonal: (1174.72, 3956.68), its BRANCH1-POINT.
      "PIPE\n"
      "    END-POINT 1152.40 3479.00 0.00 50  \n"
      "    END-POINT 1152.40 3902.80 0.00 50  \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    INSULATION ON\n"
      "    INSULATION-SPEC Mineral wool, Heat conservation\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1001-06  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      "BEND-TEED\n"
      "    END-POINT 1152.40 3902.80 0.00 50  \n"
      "    END-POINT 1228.60 3979.00 0.00 50  \n"
      "    CENTRE-POINT 1152.40 3979.00 0.00  \n"
      "    BRANCH1-POINT 1174.72 3956.68 0.00 50  \n"
      "    SKEY PBBW \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    INSULATION ON\n"
      "    INSULATION-SPEC Mineral wool, Heat conservation\n"
      "    COMPONENT-ATTRIBUTE3  BEND-TEED  \n"
      "    NAME PIPE-1001-06  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      "    ANGLE 9000\n"
      "    BEND-RADIUS 76.2000\n"
      "PIPE\n"
      "    END-POINT 1228.60 3979.00 0.00 50  \n"
      "    END-POINT 1652.40 3979.00 0.00 50  \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    INSULATION ON\n"
      "    INSULATION-SPEC Mineral wool, Heat conservation\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1001-06  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      // Insulated over both pieces, 500 + 500 mm corner to corner.
      "INSULATION-SYMBOL\n"
      "    CO-ORDS 1152.40 3479.00 0.00\n"
      "    SKEY INPP \n"
      "    ADDITIONAL-ITEM\n"
      "    ITEM-CODE INS-MW-40\n"
      "    SIZE 40mm\n"
      "    LENGTH 1000\n"
      "    QUANTITY 1\n"
      "ISO-SPLIT-POINT\n"
      "    CO-ORDS 1152.40 3729.00 0.00\n",
      // Nothing is set onto PIPE-1001-12's bend: a plain BEND, its SKEY and
      // type keyword as they start, for the demo's symbols have no row for a
      // pipe bend; x to -z is 90 degrees.
      "WELD \n"
      "    END-POINT 1652.40 3979.00 0.00 50  \n"
      "    END-POINT 1652.40 3979.00 0.00 50  \n"
      "    SKEY WWBW \n"
      "    ITEM-CODE BW\n"
      "    COMPONENT-ATTRIBUTE3  WELD  \n"
      "    NAME W-1001-11  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      "PIPE\n"
      "    END-POINT 1652.40 3979.00 0.00 50  \n"
      "    END-POINT 1876.20 3979.00 0.00 50  \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1001-12  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      "BEND\n"
      "    END-POINT 1876.20 3979.00 0.00 50  \n"
      "    END-POINT 1952.40 3979.00 -76.20 50  \n"
      "    CENTRE-POINT 1952.40 3979.00 0.00  \n"
      "    SKEY PBBW \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    COMPONENT-ATTRIBUTE3  BEND-ANGLE  \n"
      "    NAME PIPE-1001-12  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n"
      "    ANGLE 9000\n"
      "    BEND-RADIUS 76.2000\n"
      "PIPE\n"
      "    END-POINT 1952.40 3979.00 -76.20 50  \n"
      "    END-POINT 1952.40 3979.00 -450.00 50  \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1001-12  \n"
      "    SPOOL-IDENTIFIER P-1001-SP03\n",
      // 1200 - 95.3 mm of insulation.
      "PIPE\n"
      "    END-POINT 1152.40 904.80 95.30 50 BW \n"
      "    END-POINT 1152.40 904.80 1200.00 50 BW \n"
      "    ITEM-CODE PBE-S80-050\n"
      "    INSULATION ON\n"
      "    INSULATION-SPEC Mineral wool, Heat conservation\n"
      "    COMPONENT-ATTRIBUTE3  PIPE  \n"
      "    NAME PIPE-1002-01  \n"
      "    SPOOL-IDENTIFIER P-1002-SP01\n"
      "INSULATION-SYMBOL\n"
      "    CO-ORDS 1152.40 904.80 95.30\n"
      "    SKEY INPP \n"
      "    ADDITIONAL-ITEM\n"
      "    ITEM-CODE INS-MW-50\n"
      "    SIZE 50mm\n"
      "    LENGTH 1104.7\n"
      "    QUANTITY 1\n",
      "PIPE\n"
      "    END-POINT 1228.60 904.80 1276.20 50 BW \n"
      "    END-POINT 2000.00 904.80 1276.20 50 BW \n"
      "    ITEM-CODE PBE-S80-050\n",
      // The support the pipe wrote is selected too: one item, in the
      // selection's place, with its description; no item for its reference.
      "ITEM-CODE PS-SHOE-100 \n    DESCRIPTION Pipe shoe, welded, 100 mm high, DN100 \nITEM-CODE BW \n",
      "    RATING CL150 \nITEM-CODE INS-1001-01\n",
  };
  std::size_t last = 0;
  for (const char* record : records) {
    const std::size_t at = pcf.find(record, last);
    EXPECT_NE(at, std::string::npos) << record << "\nin this order in:\n" << pcf;
    if (at != std::string::npos) last = at;
  }
  // The run does not write the support again when it reaches it.
  std::size_t supports = 0;
  for (std::size_t at = pcf.find("\nSUPPORT"); at != std::string::npos; at = pcf.find("\nSUPPORT", at + 1)) ++supports;
  EXPECT_EQ(supports, 1u) << pcf;
  EXPECT_EQ(CountOf(pcf, "SHOE-DN100"), 0u) << "no line names the support's reference";
  EXPECT_EQ(CountOf(pcf, "\nBEND\n"), 1u) << pcf;
  EXPECT_EQ(CountOf(pcf, "\nBEND-TEED\n"), 1u) << pcf;
  EXPECT_EQ(pcf.find("Length="), std::string::npos) << pcf;
  const std::string log = ReadFile(dir_ / "demo.log");
  for (const char* part : {"PIPE-10", "SUP-1001-01", "route of this pipe", "For : TAG"})
    EXPECT_EQ(log.find(part), std::string::npos) << part << " in:\n" << log;
}

}  // namespace
