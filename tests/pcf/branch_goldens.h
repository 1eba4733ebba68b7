// Olets, set-ons, stubs and supports as PCF records, worked out by hand from
// the records fixture's co-ordinates (tests/fixtures/records): the record
// tests write them, the import tests read them back.
#pragma once

namespace goldens {

// OLET-1 on its header's branch port: the centre on the header's axis, the
// free end as BRANCH1-POINT.
inline constexpr const char* kOlet =
    "OLET\n"
    "    CENTRE-POINT 500.00 0.00 0.00  \n"
    "    BRANCH1-POINT 500.00 0.00 100.00 50  \n"
    "    SKEY OLBW \n";
// OLET-2, whose free port is port 1.
inline constexpr const char* kOletFreeAtPort1 =
    "OLET\n"
    "    CENTRE-POINT 700.00 0.00 0.00  \n"
    "    BRANCH1-POINT 700.00 0.00 100.00 50  \n"
    "    SKEY OLBW \n";

// SO-1 on H-1's surface (offset 57.15, the header's radius), at pi/2.
inline constexpr const char* kSetOn =
    "TEE-SET-ON\n"
    "    CENTRE-POINT 300.00 0.00 0.00 100 \n"
    "    BRANCH1-POINT 300.00 0.00 57.15 50  \n"
    "    SKEY TSBW \n"
    "    ANGLE 9000\n";
// STUB-1 reaching 40 off H-1's axis, inside its bore, at 45 degrees.
inline constexpr const char* kStub =
    "TEE-STUB\n"
    "    CENTRE-POINT 100.00 0.00 0.00 100 \n"
    "    BRANCH1-POINT 100.00 0.00 40.00 50  \n"
    "    SKEY TBBW \n"
    "    ANGLE 4500\n";

// Support `support` of the pipes fixture gives `expected`.
struct SupportGolden {
  const char* support;
  const char* expected;
};

// At the support's port, or half-way between two; the way its port points,
// or from end 1 to end 2.
inline constexpr SupportGolden kSupports[] = {
    {"SHOE-FREE",
     "SUPPORT \n"
     "    CO-ORDS 200.00 0.00 -50.00 100 \n"
     "    SKEY 01HG \n"
     "    DIRECTION DOWN\n"},
    {"GUIDE-2",
     "SUPPORT \n"
     "    CO-ORDS 300.00 0.00 0.00 100 \n"
     "    SKEY 01HG \n"
     "    DIRECTION NORTH\n"},
};

}  // namespace goldens
