// Pipes and bends as PCF records, worked out by hand from the pipes
// fixture's co-ordinates (tests/fixtures/records/pipes): the pipe record
// tests write them, the import tests read each back as a PCF of its own.
#pragma once

namespace goldens {

// The pipe `pipe` of the fixture gives `expected`.
struct PipeGolden {
  const char* pipe;
  const char* expected;
};

// A straight pipe with its end styles and its length.
inline constexpr const char* kStraightPipe =
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100 BW \n"
    "    END-POINT 1000.00 0.00 0.00 100 PL \n"
    "    MESSAGE\n"
    "    TEXT Straight Length=1000\n";

// A 90-degree bend of radius 150 at (1000, 0, 0): tangent points 150 before
// and after the corner, (850, 0, 0) and (1000, 150, 0); arc 150 x pi / 2.
// Route point 2 lies on the first straight, so there are two pieces, and the
// insulations cover pieces 0 and 1 of the file (the PCF's pieces 1 and 2).
// The pipe is insulated, so the attribute block marks every piece and bend
// "INSULATION ON"; the support points down from the pipe.
inline constexpr const char* kBentPipe =
    "PIPE\n"
    "    END-POINT 0.00 0.00 0.00 100  \n"
    "    END-POINT 850.00 0.00 0.00 100  \n"
    "    INSULATION ON\n"
    "    MESSAGE\n"
    "    TEXT Straight Length=850\n"
    "BEND\n"
    "    END-POINT 850.00 0.00 0.00 100  \n"
    "    END-POINT 1000.00 150.00 0.00 100  \n"
    "    CENTRE-POINT 1000.00 0.00 0.00  \n"
    "    SKEY PBBW \n"
    "    INSULATION ON\n"
    "    ANGLE 9000\n"
    "    BEND-RADIUS 150.0000\n"
    "    MESSAGE\n"
    "    TEXT Arc Length=235.619\n"
    "PIPE\n"
    "    END-POINT 1000.00 150.00 0.00 100  \n"
    "    END-POINT 1000.00 800.00 0.00 100  \n"
    "    INSULATION ON\n"
    "    MESSAGE\n"
    "    TEXT Straight Length=650\n"
    "INSULATION-SYMBOL\n"
    "    CO-ORDS 0.00 0.00 0.00\n"
    "    SKEY INPP \n"
    "    ADDITIONAL-ITEM\n"
    "    ITEM-CODE INS-MW-50\n"
    "    SIZE 50mm\n"
    "    LENGTH 1000\n"
    "    QUANTITY 2\n"
    "INSULATION-SYMBOL\n"
    "    CO-ORDS 1000.00 150.00 0.00\n"
    "    SKEY INPP \n"
    "    ADDITIONAL-ITEM\n"
    "    ITEM-CODE INSULATION-INS-B\n"
    "    SIZE 30mm\n"
    "    LENGTH 800\n"
    "    QUANTITY 2\n"
    "ISO-SPLIT-POINT\n"
    "    CO-ORDS 1000.00 400.00 0.00\n"
    "SUPPORT\n"
    "    CO-ORDS 500.00 0.00 0.00 100 \n"
    "    SKEY 01HG \n"
    "    ITEM-CODE SHOE-REF\n"
    "    DIRECTION DOWN\n";

// Pieces and bends at the edges of a route.
inline constexpr PipeGolden kPipeEdges[] = {
    {"PIPE-TWO-BENDS",
     "PIPE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 150.00 0.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=150\n"
     "BEND\n"
     "    END-POINT 150.00 0.00 0.00 100  \n"
     "    END-POINT 300.00 150.00 0.00 100  \n"
     "    CENTRE-POINT 300.00 0.00 0.00  \n"
     "    SKEY PBBW \n"
     "    ANGLE 9000\n"
     "    BEND-RADIUS 150.0000\n"
     "    MESSAGE\n"
     "    TEXT Arc Length=235.619\n"
     "PIPE\n"
     "    END-POINT 300.00 150.00 0.00 100  \n"
     "    END-POINT 300.00 150.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=0\n"
     "BEND\n"
     "    END-POINT 300.00 150.00 0.00 100  \n"
     "    END-POINT 450.00 300.00 0.00 100  \n"
     "    CENTRE-POINT 300.00 300.00 0.00  \n"
     "    SKEY PBBW \n"
     "    ANGLE 9000\n"
     "    BEND-RADIUS 150.0000\n"
     "    MESSAGE\n"
     "    TEXT Arc Length=235.619\n"
     "PIPE\n"
     "    END-POINT 450.00 300.00 0.00 100  \n"
     "    END-POINT 600.00 300.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=150\n"},
    // Radius 0 (and none at the ends, which are no bends): no BEND record.
    {"PIPE-SHARP",
     "PIPE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 400.00 0.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=400\n"
     "PIPE\n"
     "    END-POINT 400.00 0.00 0.00 100  \n"
     "    END-POINT 400.00 300.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=300\n"},
    {"PIPE-ENDS-IN-BEND",
     "PIPE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 850.00 0.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=850\n"
     "BEND\n"
     "    END-POINT 850.00 0.00 0.00 100  \n"
     "    END-POINT 1000.00 150.00 0.00 100  \n"
     "    CENTRE-POINT 1000.00 0.00 0.00  \n"
     "    SKEY PBBW \n"
     "    ANGLE 9000\n"
     "    BEND-RADIUS 150.0000\n"
     "    MESSAGE\n"
     "    TEXT Arc Length=235.619\n"},
    // The corner (1000, 0, 0) stored twice is one corner: the bend of the
    // bent pipe, radius 150, tangent points (850, 0, 0) and (1000, 150, 0).
    {"PIPE-DOUBLED-CORNER",
     "PIPE\n"
     "    END-POINT 0.00 0.00 0.00 100  \n"
     "    END-POINT 850.00 0.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=850\n"
     "BEND\n"
     "    END-POINT 850.00 0.00 0.00 100  \n"
     "    END-POINT 1000.00 150.00 0.00 100  \n"
     "    CENTRE-POINT 1000.00 0.00 0.00  \n"
     "    SKEY PBBW \n"
     "    ANGLE 9000\n"
     "    BEND-RADIUS 150.0000\n"
     "    MESSAGE\n"
     "    TEXT Arc Length=235.619\n"
     "PIPE\n"
     "    END-POINT 1000.00 150.00 0.00 100  \n"
     "    END-POINT 1000.00 800.00 0.00 100  \n"
     "    MESSAGE\n"
     "    TEXT Straight Length=650\n"},
};

// Inches: 2540 mm = 100 in to the corner, then 50 in; radius 6 in, arc 6 x pi / 2.
inline constexpr const char* kInchPipe =
    "PIPE\n"
    "    END-POINT 0.0000 0.0000 0.0000 4.0000  \n"
    "    END-POINT 94.0000 0.0000 0.0000 4.0000  \n"
    "    MESSAGE\n"
    "    TEXT Straight Length=94\n"
    "BEND\n"
    "    END-POINT 94.0000 0.0000 0.0000 4.0000  \n"
    "    END-POINT 100.0000 6.0000 0.0000 4.0000  \n"
    "    CENTRE-POINT 100.00 0.00 0.00  \n"
    "    SKEY PBBW \n"
    "    ANGLE 9000\n"
    "    BEND-RADIUS 6.0000\n"
    "    MESSAGE\n"
    "    TEXT Arc Length=9.42478\n"
    "PIPE\n"
    "    END-POINT 100.0000 6.0000 0.0000 4.0000  \n"
    "    END-POINT 100.0000 50.0000 0.0000 4.0000  \n"
    "    MESSAGE\n"
    "    TEXT Straight Length=44\n"
    "ISO-SPLIT-POINT\n"
    "    CO-ORDS 100.0000 25.0000 0.0000\n";

}  // namespace goldens
