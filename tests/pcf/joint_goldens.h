// Joint welds, weld parts and bolt sets as PCF records, worked out by hand
// from the joints fixture's co-ordinates (tests/fixtures/records/welds): the
// weld and bolt record tests write them, the import tests read them back.
#pragma once

namespace goldens {

// Part `id` of the joints fixture gives `expected`.
struct JointGolden {
  const char* id;
  const char* expected;
};

// FL-A and EL-A butt-welded: the table's SKEY WW and class.
inline constexpr const char* kPartsWeld =
    "WELD\n"
    "    END-POINT 100.00 0.00 0.00 100\n"
    "    END-POINT 100.00 0.00 0.00 100\n"
    "    SKEY WW\n"
    "    WELD-CLASS BUTT WELD\n";

// PIPE-B and EL-B, from either side.
inline constexpr const char* kPartAndRouteWeld =
    "WELD\n"
    "    END-POINT 400.00 500.00 0.00 100\n"
    "    END-POINT 400.00 500.00 0.00 100\n"
    "    WELD-CLASS SOCKET ON BUTT\n";

// Two routes meeting by each pair of their ends.
inline constexpr JointGolden kRouteWelds[] = {
    {"R-1", "WELD\n    END-POINT 100.00 1000.00 0.00 100\n    END-POINT 100.00 1000.00 0.00 100\n"
            "    WELD-CLASS END TO START\n"},
    {"R-2", "WELD\n    END-POINT 100.00 1000.00 0.00 100\n    END-POINT 100.00 1000.00 0.00 100\n"
            "    WELD-CLASS START TO END\n"},
    {"R-3", "WELD\n    END-POINT 0.00 2000.00 0.00 100\n    END-POINT 0.00 2000.00 0.00 100\n"
            "    WELD-CLASS START TO START\n"},
    {"R-5", "WELD\n    END-POINT 100.00 3000.00 0.00 100\n    END-POINT 100.00 3000.00 0.00 100\n"
            "    WELD-CLASS END TO END\n"},
};

// SW-A in inches: co-ordinates and size with 4 decimals, as its END-POINTs.
inline constexpr const char* kInchWeld =
    "WELD\n"
    "    END-POINT 10.0000 200.0000 0.0000 0.7500\n"
    "    END-POINT 10.0000 200.0000 0.0000 0.7500\n"
    "    WELD-CLASS SOCKET WELD\n";

// The weld parts W-1, and BW-1 with "LA_3DF_PCFGeneration" off.
inline constexpr const char* kWeldPart =
    "WELD \n"
    "    END-POINT 0.00 8000.00 0.00 80  \n"
    "    END-POINT 0.00 8000.00 0.00 80  \n"
    "    SKEY WW \n";
inline constexpr const char* kBranchWeldPart =
    "WELD \n"
    "    END-POINT 0.00 9000.00 0.00 50  \n"
    "    END-POINT 0.00 9000.00 0.00 50  \n"
    "    SKEY WW \n";

// The bolt set of GK-1's joint: its end 1 and size, the quantity, the bolt's
// attributes in column order.
inline constexpr const char* kFlangeBolts =
    "BOLT\n"
    "    CO-ORDS 100.00 6000.00 0.00 100\n"
    "    BOLT-QUANTITY 8\n"
    "    BOLT-DIA 16\n"
    "    BOLT-LENGTH 100\n"
    "    ITEM-CODE SB-16-100\n";

// FL-BARE-1, stating no rating, end style or standard.
inline constexpr const char* kBareFlangeBolts =
    "BOLT\n"
    "    CO-ORDS 0.00 7000.00 0.00 100\n"
    "    BOLT-QUANTITY 8\n"
    "    BOLT-DIA 16\n"
    "    BOLT-LENGTH 100\n"
    "    ITEM-CODE SB-16-100\n";

// FL-SPEC-1 with "LA_3DF_BoltSpec" on: its specification's row.
inline constexpr const char* kSpecFlangeBolts =
    "BOLT\n"
    "    CO-ORDS 0.00 7400.00 0.00 100\n"
    "    BOLT-QUANTITY 8\n"
    "    BOLT-DIA 16\n"
    "    BOLT-LENGTH 110\n"
    "    ITEM-CODE SB-16-110\n";

// SW-A in inches.
inline constexpr const char* kInchBolts =
    "BOLT\n"
    "    CO-ORDS 0.0000 200.0000 0.0000 0.7500\n"
    "    BOLT-QUANTITY 4\n"
    "    BOLT-DIA 12\n"
    "    BOLT-LENGTH 60\n"
    "    ITEM-CODE SB-12-60\n";

}  // namespace goldens
