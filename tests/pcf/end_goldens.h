// End-connection records worked out by hand from the ends fixture's
// co-ordinates (tests/fixtures/records/ends): the end-connection tests write
// them, the import tests read them back with the flange they end.
#pragma once

namespace goldens {

// FL-EQ on the pump's nozzle N1.
inline constexpr const char* kPumpEnd =
    "END-CONNECTION-EQUIPMENT\n"
    "    CO-ORDS 0.00 0.00 0.00\n"
    "    CONNECTION-REFERENCE PUMP-E1\n";
// Reached from FL-A2 first: it names the spool and line of FL-B1.
inline constexpr const char* kLineBEnd =
    "END-CONNECTION-PIPELINE\n"
    "    CO-ORDS 200.00 0.00 0.00\n"
    "    PIPELINE-REFERENCE Spool: SP-B1 Pipe Line: L-B \n";
// FL-S's end 2 on FL-U, which is not selected.
inline constexpr const char* kLeftOutEnd =
    "END-CONNECTION-PIPELINE\n"
    "    CO-ORDS 100.00 1000.00 0.00\n"
    "    PIPELINE-REFERENCE Spool: SP-A1 Pipe Line: L-A \n";
// FL-EQ's end 2 on FL-A2, when only one of them is selected.
inline constexpr const char* kFlangePairEnd =
    "END-CONNECTION-PIPELINE\n"
    "    CO-ORDS 100.00 0.00 0.00\n"
    "    PIPELINE-REFERENCE Spool: SP-A1 Pipe Line: L-A \n";
// A selected nozzle is an equipment end all the same.
inline constexpr const char* kNozzleEnd =
    "END-CONNECTION-EQUIPMENT\n"
    "    CO-ORDS 0.00 500.00 0.00\n"
    "    CONNECTION-REFERENCE NZ-1\n";
// FL-B1 alone: the other side of the joint names the first side's line.
inline constexpr const char* kOtherSideEnd =
    "END-CONNECTION-PIPELINE\n"
    "    CO-ORDS 200.00 0.00 0.00\n"
    "    PIPELINE-REFERENCE Spool: SP-A1 Pipe Line: L-A \n";

}  // namespace goldens
