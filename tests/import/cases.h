// Hand-written PCFs in pcfgen's own layout, each worked out from its
// co-ordinates: the import must read them into the model named in
// mapping_test.cpp, and a run on the imported project must write the same
// records again (roundtrip_test.cpp).
#pragma once

namespace import_test {

#define PCF_HEADER(BORE, COORDS)                                                                          \
  "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE " BORE "\nUNITS-CO-ORDS " COORDS "\nUNITS-BOLT-LENGTH MM\n"        \
  "UNITS-BOLT-DIA MM\nUNITS-WEIGHT KG\nPIPELINE-REFERENCE L-1\n    DATE-DMY 01/01/2026\n"                 \
  "    PIPING-SPEC A1\n    OUTPUT-FILE-NAME case.pcf\n"

// One pipe P1 from (0,0,0) along x to a corner at (1000,0,0), bent there
// (radius 76.2, so the tangent points stand 76.2 before and after), on to (1000,500,0).
inline constexpr const char* kPipeWithBend = PCF_HEADER("MM", "MM")
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 50  \n"
    "    END-POINT 923.80 0.00 0.00 50  \n"
    "    ITEM-CODE P-50\n"
    "    NAME P1  \n"
    "BEND\n"
    "    END-POINT 923.80 0.00 0.00 50  \n"
    "    END-POINT 1000.00 76.20 0.00 50  \n"
    "    CENTRE-POINT 1000.00 0.00 0.00  \n"
    "    SKEY PBBW \n"
    "    ITEM-CODE P-50\n"
    "    NAME P1  \n"
    "    ANGLE 9000\n"
    "    BEND-RADIUS 76.2000\n"
    "PIPE\n"
    "    END-POINT 1000.00 76.20 0.00 50  \n"
    "    END-POINT 1000.00 500.00 0.00 50  \n"
    "    ITEM-CODE P-50\n"
    "    NAME P1  \n"
    "MATERIALS\n"
    "ITEM-CODE P-50 \n"
    "    DESCRIPTION Pipe DN50 \n";

// A reducing tee T1 (run 0 -> 228.6 along x, branch up y to 104.8 at the
// centre 114.3) and the branch pipe P2 that starts at its branch end.
inline constexpr const char* kTeeWithBranch = PCF_HEADER("MM", "MM")
    "TEE\n"
    "    END-POINT 0.00 0.00 0.00 100  \n"
    "    END-POINT 228.60 0.00 0.00 100  \n"
    "    CENTRE-POINT 114.30 0.00 0.00  \n"
    "    BRANCH1-POINT 114.30 104.80 0.00 50  \n"
    "    SKEY TERC \n"
    "    ITEM-CODE T-100x50\n"
    "    NAME T1  \n"
    "PIPE\n"
    "    END-POINT 114.30 104.80 0.00 50 BW \n"
    "    END-POINT 114.30 600.00 0.00 50 BW \n"
    "    ITEM-CODE P-50\n"
    "    NAME P2  \n"
    "MATERIALS\n"
    "ITEM-CODE T-100x50 \n"
    "ITEM-CODE P-50 \n";

// Flange F1, gasket G1 with its bolt set (DN80: 4 x M16 x 100 in the demo's
// bolt table), flange F2, face to face along x.
inline constexpr const char* kBoltedJoint = PCF_HEADER("MM", "MM")
    "FLANGE \n"
    "    END-POINT 0.00 0.00 0.00 80  \n"
    "    END-POINT 69.90 0.00 0.00 80  \n"
    "    SKEY FLWN \n"
    "    ITEM-CODE F-80\n"
    "    NAME F1  \n"
    "GASKET \n"
    "    END-POINT 69.90 0.00 0.00 80  \n"
    "    END-POINT 72.90 0.00 0.00 80  \n"
    "    ITEM-CODE G-80\n"
    "    NAME G1  \n"
    "BOLT\n"
    "    CO-ORDS 69.90 0.00 0.00 80\n"
    "    BOLT-QUANTITY 4\n"
    "    BOLT-DIA 16\n"
    "    BOLT-LENGTH 100\n"
    "    ITEM-CODE SB-16-100\n"
    "    ITEM-DESCRIPTION STUD BOLT M16 X 100 WITH 2 NUTS\n"
    "    MATERIAL ASTM A193 B7 / A194 2H\n"
    "FLANGE \n"
    "    END-POINT 72.90 0.00 0.00 80  \n"
    "    END-POINT 142.80 0.00 0.00 80  \n"
    "    SKEY FLWN \n"
    "    ITEM-CODE F-80\n"
    "    NAME F2  \n"
    "MATERIALS\n"
    "ITEM-CODE F-80 \n"
    "ITEM-CODE G-80 \n"
    "ITEM-CODE F-80 \n";

// Pipe P1 along y with a shoe S1 at y = 400 (its reference SHOE-REF, item code PS-1).
inline constexpr const char* kSupportOnPipe = PCF_HEADER("MM", "MM")
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100 BW \n"
    "    END-POINT 0.00 1000.00 0.00 100 BW \n"
    "    ITEM-CODE P-100\n"
    "    NAME P1  \n"
    "SUPPORT\n"
    "    CO-ORDS 0.00 400.00 0.00 100 \n"
    "    SKEY 01HG \n"
    "    ITEM-CODE PS-1\n"
    "    TAG S1  \n"
    "MATERIALS\n"
    "ITEM-CODE P-100 \n"
    "ITEM-CODE PS-1 \n";

// The same as an earlier writer wrote it: the support's reference's id
// first, its item code after, and the reference again in MATERIALS.
inline constexpr const char* kSupportOnPipeEarlier = PCF_HEADER("MM", "MM")
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100 BW \n"
    "    END-POINT 0.00 1000.00 0.00 100 BW \n"
    "    ITEM-CODE P-100\n"
    "    NAME P1  \n"
    "SUPPORT\n"
    "    CO-ORDS 0.00 400.00 0.00 100 \n"
    "    SKEY 01HG \n"
    "    ITEM-CODE SHOE-REF\n"
    "    ITEM-CODE PS-1\n"
    "    TAG S1  \n"
    "MATERIALS\n"
    "ITEM-CODE P-100 \n"
    "ITEM-CODE PS-1 \n"
    "ITEM-CODE SHOE-REF\n";

// Header pipe P1 along x, a weldolet O1 on it at x = 500 with its DN50 outlet up z.
inline constexpr const char* kOletOnPipe = PCF_HEADER("MM", "MM")
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100 BW \n"
    "    END-POINT 1000.00 0.00 0.00 100 BW \n"
    "    ITEM-CODE P-100\n"
    "    NAME P1  \n"
    "OLET\n"
    "    CENTRE-POINT 500.00 0.00 0.00  \n"
    "    BRANCH1-POINT 500.00 0.00 100.00 50  \n"
    "    SKEY OLBW \n"
    "    ITEM-CODE WOL-100x50\n"
    "    NAME O1  \n"
    "MATERIALS\n"
    "ITEM-CODE P-100 \n"
    "ITEM-CODE WOL-100x50 \n";

// Header H1 along x and a DN50 branch B1 whose end reaches 30 mm into it
// at x = 500: a stub, written after the branch pipe, on the header's axis.
inline constexpr const char* kStubOnPipe = PCF_HEADER("MM", "MM")
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100 BW \n"
    "    END-POINT 1000.00 0.00 0.00 100 BW \n"
    "    ITEM-CODE P-100\n"
    "    NAME H1  \n"
    "PIPE\n"
    "    END-POINT 500.00 0.00 30.00 50 BW \n"
    "    END-POINT 500.00 0.00 400.00 50 BW \n"
    "    ITEM-CODE P-50\n"
    "    NAME B1  \n"
    "TEE-STUB\n"
    "    CENTRE-POINT 500.00 0.00 0.00 100 \n"
    "    BRANCH1-POINT 500.00 0.00 30.00 50  \n"
    "    SKEY TEST \n"
    "    ANGLE 9000\n"
    "    ITEM-CODE P-100\n"
    "    NAME H1  \n"
    "MATERIALS\n"
    "ITEM-CODE P-100 \n"
    "ITEM-CODE P-50 \n";

// A 2 inch pipe in inches: 39.3701 in is 1000.00 mm.
inline constexpr const char* kInchPipe = PCF_HEADER("INCH", "INCH")
    "PIPE\n"
    "    END-POINT 0.0000 0.0000 0.0000 2.0000 BW \n"
    "    END-POINT 39.3701 0.0000 0.0000 2.0000 BW \n"
    "    ITEM-CODE P-2IN\n"
    "    NAME P1  \n"
    "MATERIALS\n"
    "ITEM-CODE P-2IN \n";

#undef PCF_HEADER

}  // namespace import_test
