// The starter project through the whole chain, as it is written.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace {

using namespace cli_test;

class Chain : public Scratch {};

TEST_F(Chain, StarterProjectGivesAPcfWithMaterials) {
  ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
  const Outcome o = Shell("SOURCE_DATE_EPOCH=1766372100 pcfgen pcf proj -o proj/L-100.pcf");
  ASSERT_EQ(o.exit_code, 0) << o.err;
  // The header and materials worked out from the starter's tables and model.
  const std::string expected =
      "ISOGEN-FILES ISOGEN.FLS\n"
      "UNITS-BORE MM\n"
      "UNITS-CO-ORDS MM\n"
      "UNITS-BOLT-LENGTH MM\n"
      "UNITS-BOLT-DIA MM\n"
      "UNITS-WEIGHT KG\n"
      "PIPELINE-REFERENCE L-100\n"
      "    DATE-DMY 22/12/2025\n"
      "    OUTPUT-FILE-NAME L-100.pcf\n";
  const std::string pcf = ReadFile(dir_ / "proj" / "L-100.pcf");
  EXPECT_EQ(pcf.substr(0, expected.size()), expected);
  // The records from the model's points: the elbow's centre is where its
  // port axes meet (x = 1076.2 on the x axis), the valve's half way between
  // its ends, (1140.2 + 1318.2) / 2 = 1229.2; both pipes are 1000 long. The
  // valve's port 1 has no orientation: its axes' z lies along the port, so
  // their x, east, is the spindle, square to the vertical pipe.
  const std::string records =
      "PIPE\n"
      "    END-POINT 0.00 0.00 0.00 50 BW \n"
      "    END-POINT 1000.00 0.00 0.00 50 BW \n"
      "    ITEM-CODE P-S40-050\n"
      "    MESSAGE\n"
      "    TEXT Straight Length=1000\n"
      "ELBOW\n"
      "    END-POINT 1000.00 0.00 0.00 50  \n"
      "    END-POINT 1076.20 0.00 76.20 50  \n"
      "    CENTRE-POINT 1076.20 0.00 0.00  \n"
      "    SKEY ELBW \n"
      "    ANGLE 9000\n"
      "    ITEM-CODE E90LR-S40-050\n"
      "PIPE\n"
      "    END-POINT 1076.20 0.00 76.20 50 BW \n"
      "    END-POINT 1076.20 0.00 1076.20 50 BW \n"
      "    ITEM-CODE P-S40-050\n"
      "    MESSAGE\n"
      "    TEXT Straight Length=1000\n"
      "FLANGE \n"
      "    END-POINT 1076.20 0.00 1076.20 50  \n"
      "    END-POINT 1076.20 0.00 1140.20 50  \n"
      "    SKEY FLWN \n"
      "    ITEM-CODE FWN150-050\n"
      "VALVE\n"
      "    END-POINT 1076.20 0.00 1140.20 50  \n"
      "    END-POINT 1076.20 0.00 1318.20 50  \n"
      "    CENTRE-POINT 1076.20 0.00 1229.20  \n"
      "    SKEY VTFL \n"
      "    ITEM-CODE GV150-050\n"
      "    DIRECTION EAST\n"
      "    SPINDLE-DIRECTION EAST\n"
      "MATERIALS\n";
  EXPECT_EQ(pcf.substr(expected.size(), records.size()), records);
  // Each part has its options row, so none is left unwritten.
  const std::string log = ReadFile(dir_ / "proj" / "L-100.pcf.log");
  EXPECT_EQ(log.find("could not be written"), std::string::npos) << log;
  EXPECT_EQ(log.find("component options could not be mapped"), std::string::npos) << log;
  // Every keyword a record asks for has its row, and every table is there.
  EXPECT_EQ(log.find("could not be resolved"), std::string::npos) << log;
  EXPECT_EQ(o.err, "");
  const std::string materials =
      "MATERIALS\n"
      "ITEM-CODE P-S40-050 \n"
      "    DESCRIPTION Pipe, seamless, Sch 40, DN50 \n"
      "ITEM-CODE E90LR-S40-050 \n"
      "    DESCRIPTION Elbow 90 deg long radius, Sch 40, DN50 \n"
      "ITEM-CODE P-S40-050 \n"
      "    DESCRIPTION Pipe, seamless, Sch 40, DN50 \n"
      "ITEM-CODE FWN150-050 \n"
      "    DESCRIPTION Flange, weld neck, Class 150 RF, DN50 \n"
      "ITEM-CODE GV150-050 \n"
      "    DESCRIPTION Gate valve, flanged, Class 150 RF, DN50 \n";
  ASSERT_GE(pcf.size(), materials.size());
  EXPECT_EQ(pcf.substr(pcf.size() - materials.size()), materials);
}

TEST_F(Chain, StarterProjectRunsThroughTheRunnerIntoADrawing) {
  ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
  const Outcome check = Shell("pcfgen check proj");
  EXPECT_EQ(check.exit_code, 0) << check.err;
  const Outcome o = Shell("SOURCE_DATE_EPOCH=1766372100 pcfgen generate proj --run-isogen --import");
  ASSERT_EQ(o.exit_code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("PCF: " + (dir_ / "proj/isogen/Starter/INPUTS/PipingPCF22122025025500.pcf").string() + "\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("drawing document: proj/drawings/drawing-1/drawing.json\n"), std::string::npos) << o.out;
  // The starter's bolt table has a bolt set for gaskets only: the elbow, the
  // flange and the valve are listed as parts without one.
  EXPECT_NE(o.out.find("the run succeeded: 5 of 5 components written; 3 log entries (3 no bolt set), see the error "
                       "log\n"),
            std::string::npos)
      << o.out;
  EXPECT_TRUE(fs::exists(dir_ / "proj/isogen/Starter/Final-Basic/Drawings/PipingPCF22122025025500.dxf"));
  EXPECT_TRUE(fs::exists(dir_ / "proj/drawings/drawing-1/sheet-1.svg"));
}

// The pipeline command as the guide gives it: the runner's drawing and the
// generated view go into a new drawing of the plant.
TEST_F(Chain, PipelineThroughTheRunnerIntoADrawing) {
  ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
  const Outcome o = Shell("pcfgen generate proj --pipeline L-100 --run-isogen --import");
  ASSERT_EQ(o.exit_code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("drawing document: proj/drawings/drawing-1/drawing.json\n"), std::string::npos) << o.out;
  const std::string manifest = ReadFile(dir_ / "proj" / "drawings" / "drawing-1" / "drawing.json");
  for (const char* part : {"\"product\": \"PLANT#ref\"", "\"name\": \"3DF_ISOMetricSheet\"", "\"name\": \"L-100.dxf\"",
                           "\"PIPE-1\""})
    EXPECT_NE(manifest.find(part), std::string::npos) << part << "\n" << manifest;
}

}  // namespace
