// The demo plant's PCF: the records a user looks at first, worked out by
// hand from the demo's model.json.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace {

using namespace cli_test;

class Demo : public Scratch {
 protected:
  std::string Pcf() {
    const Outcome o = Shell("SOURCE_DATE_EPOCH=1766372100 pcfgen pcf '" PCFGEN_SOURCE_DIR
                            "/examples/demo-plant' -o demo.pcf --log demo.log");
    EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
    return ReadFile(dir_ / "demo.pcf");
  }
};

TEST_F(Demo, ComponentRecordsStandWhereTheModelPutsThem) {
  const std::string pcf = Pcf();
  const char* records[] = {
      // The flange at the pump nozzle and its gasket.
      "GASKET \n"
      "    END-POINT 0.00 0.00 0.00 100  \n"
      "    END-POINT 3.00 0.00 0.00 100  \n"
      "FLANGE \n"
      "    END-POINT 3.00 0.00 0.00 100  \n"
      "    END-POINT 79.20 0.00 0.00 100  \n"
      "    SKEY FLWN \n",
      // The elbow's centre is where its port axes meet.
      "ELBOW\n"
      "    END-POINT 1000.00 0.00 0.00 100  \n"
      "    END-POINT 1152.40 152.40 0.00 100  \n"
      "    CENTRE-POINT 1152.40 0.00 0.00  \n"
      "    SKEY ELBW \n"
      "    ANGLE 9000\n",
      // A two-character SKEY takes the part's end style code: RC + BW.
      "REDUCER-CONCENTRIC \n"
      "    END-POINT 1152.40 1500.00 0.00 100  \n"
      "    END-POINT 1152.40 1601.60 0.00 80  \n"
      "    SKEY RCBW \n",
      "VALVE\n"
      "    END-POINT 1152.40 1674.50 0.00 80  \n"
      "    END-POINT 1152.40 1877.70 0.00 80  \n"
      "    CENTRE-POINT 1152.40 1776.10 0.00  \n"
      "    SKEY VTFL \n",
      "INSTRUMENT \n"
      "    END-POINT 1152.40 3000.00 0.00 80  \n"
      "    END-POINT 1152.40 3250.00 0.00 80  \n"
      "    CENTRE-POINT 1152.40 3125.00 0.00  \n"
      "    SKEY IIBW \n",
      "ELBOW\n"
      "    END-POINT 1152.40 904.80 1200.00 50  \n"
      "    END-POINT 1228.60 904.80 1276.20 50  \n"
      "    CENTRE-POINT 1152.40 904.80 1276.20  \n"
      "    SKEY ELBW \n"
      "    ANGLE 9000\n",
      // P-1002 is closed by a blind flange: FB + the RF face's FL.
      "GASKET \n"
      "    END-POINT 2063.50 904.80 1276.20 50  \n"
      "    END-POINT 2066.50 904.80 1276.20 50  \n"
      "FLANGE-BLIND \n"
      "    END-POINT 2066.50 904.80 1276.20 50  \n"
      "    END-POINT 2084.00 904.80 1276.20 50  \n"
      "    SKEY FBFL \n"
      "MATERIALS\n",
  };
  for (const char* record : records) EXPECT_NE(pcf.find(record), std::string::npos) << record << "\nin:\n" << pcf;
  // Every part the family writes is written; none failed.
  EXPECT_EQ(ReadFile(dir_ / "demo.log").find("could not be written"), std::string::npos) << ReadFile(dir_ / "demo.log");
}

}  // namespace
