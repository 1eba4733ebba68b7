// The component records worked out by hand from the records fixture's
// co-ordinates (tests/fixtures/records), one per shape: the record tests
// write them, the import tests read each back as a PCF of its own.
#pragma once

namespace goldens {

// Part `id` written as member `code` with SKEY `skey` gives `expected`.
struct RecordGolden {
  int code;
  const char* id;
  const char* skey;
  const char* expected;
};

// One record per shape in millimetres. The SKEY of two characters takes the
// part's own end style code (RF maps to FL, BW to BW). The fixture's tables
// give no attribute a value, so of the attribute block only the direction
// lines of the valve remain.
inline constexpr RecordGolden kShapesInMillimetres[] = {
    {100, "FL-1", "FL",
     "FLANGE \n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 76.20 0.00 0.00 100  \n"
     "    SKEY FLFL \n"},
    // A valve states its direction: its last port points east, along
    // its unrotated x axis.
    {290, "VLV-1", "VT",
     "VALVE\n"
     "    END-POINT 500.00 0.00 0.00 80  \n"
     "    END-POINT 700.00 0.00 0.00 80  \n"
     "    CENTRE-POINT 600.00 0.00 0.00  \n"
     "    SKEY VTFL \n"
     "    DIRECTION EAST\n"
     "    SPINDLE-DIRECTION EAST\n"},
    {81, "EL-1", "EL",
     "ELBOW\n"
     "    END-POINT 1000.00 0.00 0.00 100  \n"
     "    END-POINT 1152.40 152.40 0.00 100  \n"
     "    CENTRE-POINT 1152.40 0.00 0.00  \n"
     "    SKEY ELBW \n"
     "    ANGLE 9000\n"},
    // A reducing elbow states each end's own bore, DN100 and DN80; no ANGLE line.
    {83, "EL-RED", "EL",
     "ELBOW-REDUCING\n"
     "    END-POINT 2000.00 0.00 0.00 100  \n"
     "    END-POINT 2152.40 152.40 0.00 80  \n"
     "    CENTRE-POINT 2152.40 0.00 0.00  \n"
     "    SKEY ELBW \n"},
    // An end on the centre leaves no angle to state: no ANGLE line rather than a NaN.
    {81, "EL-ZERO", "ELBW",
     "ELBOW\n"
     "    END-POINT 100.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 50.00 0.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    SKEY ELBW \n"},
    {91, "EL-45", "FA",
     "FILTER-ANGLE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 170.71 70.71 0.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    SKEY FABW \n"
     "    ANGLE 4500\n"},
    {271, "EL-45", "TA",
     "TRAP-ANGLE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 170.71 70.71 0.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    SKEY TABW \n"},
    {220, "RED-1", "RC",
     "REDUCER-CONCENTRIC \n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 101.60 0.00 0.00 80  \n"
     "    SKEY RCBW \n"},
    {222, "RED-1", "RCBW",
     "REDUCER-ECCENTRIC \n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 101.60 0.00 0.00 80  \n"
     "    SKEY RCBW \n"},
    {120, "GK-1", "",
     "GASKET \n"
     "    END-POINT 76.20 0.00 0.00 100  \n"
     "    END-POINT 79.20 0.00 0.00 100  \n"},
    {30, "CAP-1", "CP",
     "CAP\n"
     "    END-POINT 300.00 200.00 100.00 50  \n"
     "    END-POINT 300.00 200.00 100.00 50  \n"
     "    SKEY CP \n"},
    {130, "INST-1", "OP",
     "INSTRUMENT \n"
     "    END-POINT 0.00 0.00 0.00 50  \n"
     "    END-POINT 0.00 150.00 0.00 50  \n"
     "    CENTRE-POINT 0.00 75.00 0.00  \n"
     "    SKEY OP \n"},
    {92, "OFF-1", "FO",
     "FILTER-OFFSET \n"
     "    END-POINT 0.00 0.00 0.00 50  \n"
     "    END-POINT 300.00 100.00 0.00 50  \n"
     "    CENTRE-POINT 150.00 0.00 0.00  \n"
     "    CENTRE-POINT 150.00 100.00 0.00  \n"
     "    SKEY FOFL \n"},
    {11, "RB-1", "RB",
     "BEND\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 0.00 200.00 0.00 100  \n"
     "    CENTRE-POINT -100.00 0.00 0.00  \n"
     "    CENTRE-POINT -100.00 200.00 0.00  \n"
     "    SKEY RB \n"},
    {50, "CONN-2", "CN",
     "CONNECTOR \n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 50.00 0.00 0.00 100  \n"
     "    SKEY CN \n"},
    {50, "CONN-3", "CN", "CONNECTOR \n    SKEY CN \n"},
    {135, "DIAL-1", "ID", "INSTRUMENT-DIAL\n    END-POINT 10.00 20.00 30.00 15  \n    SKEY IDFL \n"},
    {190, "DIAL-1", "BNUT", "NUT\n    END-POINT 10.00 20.00 30.00 15  \n    SKEY BNUT \n"},
    {40, "CLAMP-1", "CL",
     "CLAMP\n"
     "    END-POINT 0.00 0.00 0.00 50  \n"
     "    END-POINT 20.00 0.00 0.00 50  \n"
     "    SKEY CLFL \n"},
    {171, "FL-1", "MH",
     "MISC-COMPONENT-HYGENIC \n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 76.20 0.00 0.00 100  \n"
     "    SKEY MHFL \n"},
};

// The branch members, from the run along x (0 to 200, DN100) and branches
// at x = 100; the SKEY of two characters takes BW.
inline constexpr RecordGolden kBranchShapes[] = {
    {260, "TEE-1", "TE",
     "TEE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 100.00 0.00 50  \n"
     "    SKEY TEBW \n"},
    // Ports 2 and 3 face each other: they are the run, port 1 the branch.
    {260, "TEE-23", "TE",
     "TEE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 80  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 100.00 0.00 50  \n"
     "    SKEY TEBW \n"},
    {221, "TEE-1", "RT",
     "REDUCER-CONCENTRIC-TEED\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    BRANCH1-POINT 100.00 100.00 0.00 50  \n"
     "    SKEY RTBW \n"},
    {223, "TEE-1", "RE",
     "REDUCER-ECCENTRIC-TEED\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    BRANCH1-POINT 100.00 100.00 0.00 50  \n"
     "    SKEY REBW \n"},
    {131, "TEE-1", "I3",
     "INSTRUMENT-3 WAY\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 100.00 0.00 50  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    SKEY I3BW \n"},
    {291, "TEE-1", "V3",
     "VALVE-3WAY\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 100.00 0.00 50  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    SKEY V3BW \n"},
    // Port 4 reads 0.4: the cross writes it as 0, the four-way with its own size 0.
    {70, "CROSS-1", "CR",
     "CROSS\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 -100.00 0.00 50  \n"
     "    BRANCH2-POINT 100.00 100.00 0.00 0  \n"
     "    SKEY CRBW \n"},
    {292, "CROSS-1", "V4",
     "VALVE-4 WAY\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 -100.00 0.00 50  \n"
     "    END-POINT 100.00 100.00 0.00 0  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    SKEY V4BW \n"},
    {132, "CROSS-1", "I4",
     "INSTRUMENT-4 WAY\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 200.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 -100.00 0.00 50  \n"
     "    END-POINT 100.00 100.00 0.00 0  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    SKEY I4BW \n"},
    // Lines that miss each other: the centre is half-way between ports 1
    // and 2, not the origin (nor the closest point, x = 100).
    {70, "CROSS-SKEW", "CR",
     "CROSS\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 300.00 0.00 0.00 100  \n"
     "    CENTRE-POINT 150.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 -100.00 50.00 50  \n"
     "    BRANCH2-POINT 100.00 100.00 50.00 50  \n"
     "    SKEY CRBW \n"},
    {292, "CROSS-SKEW", "V4",
     "VALVE-4 WAY\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 300.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 -100.00 50.00 50  \n"
     "    END-POINT 100.00 100.00 50.00 50  \n"
     "    CENTRE-POINT 150.00 0.00 0.00  \n"
     "    SKEY V4BW \n"},
    // Both lines meet line 1 at the same parameter: the fabricated bend
    // takes ports 1 and 2 as its ends, the teed bend ports 1 and 3. Sizes
    // stay in port order; the branch carries port 1's size.
    {12, "BEND-T", "BT",
     "BEND-TEED\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 100.00 0.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 0.00 100.00 100  \n"
     "    SKEY BTBW \n"},
    {13, "BEND-T", "BT",
     "BEND-TEED\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 0.00 100.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 100.00 0.00 100  \n"
     "    SKEY BT \n"},
    {84, "BEND-T", "ET",
     "ELBOW-TEED\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 100.00 0.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 0.00 100.00 100  \n"
     "    SKEY ETBW \n"},
    {85, "BEND-T", "ET",
     "ELBOW-TEED\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 100.00 0.00 100.00 100  \n"
     "    CENTRE-POINT 100.00 0.00 0.00  \n"
     "    BRANCH1-POINT 100.00 100.00 0.00 100  \n"
     "    SKEY ETBW \n"},
};

// Inches: co-ordinates and sizes with 4 decimals, centres with 2 as ever.
inline constexpr RecordGolden kShapesInInches[] = {
    {100, "IMP-FL", "FLG",
     "FLANGE \n"
     "    END-POINT 0.0000 0.0000 0.0000 0.7500  \n"
     "    END-POINT 3.0000 0.0000 0.0000 3.0000  \n"
     "    SKEY FLG \n"},
    {81, "EL-IMP", "ELBW",
     "ELBOW\n"
     "    END-POINT 39.3701 0.0000 0.0000 4.0000  \n"
     "    END-POINT 45.3701 6.0000 0.0000 4.0000  \n"
     "    CENTRE-POINT 45.37 0.00 0.00  \n"
     "    SKEY ELBW \n"
     "    ANGLE 9000\n"},
};

}  // namespace goldens
