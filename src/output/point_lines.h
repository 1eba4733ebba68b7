// The co-ordinate lines of the PCF: END-POINT, BRANCH1-POINT, BRANCH2-POINT,
// CENTRE-POINT and CO-ORDS, in both write methods, written by one function
// from one table of line kinds.
#pragma once

#include "host/result.h"
#include "output/pcf_sink.h"

namespace pcf {

// The kinds of point line. Each has one row in point_lines.cpp: its label,
// the decimals of its point, its size field, its end text and its ending.
enum class PointLine {
  EndPoint,        // END-POINT x y z size [end text]
  Branch1,         // BRANCH1-POINT x y z size end text; no size nor end text when the size is written as 0
  Branch2,         // BRANCH2-POINT x y z size end text
  Centre,          // CENTRE-POINT x y z
  CentreWithSize,  // CENTRE-POINT x y z size (a size is required)
  CoOrds,          // CO-ORDS x y z
  CoOrdsWithSize,  // CO-ORDS x y z size (a size is required)
  BoltCoOrds,      // CO-ORDS x y z size of a BOLT record
  WeldEndPoint,    // END-POINT x y z size of a joint WELD record
};

// How many decimals a line's point gets: the one rule, chosen per line kind.
enum class PointDecimals {
  ByBoreUnit,        // 2 when the run's bore unit is metric, else 4
  Two,               // always 2
  ByBoreUnitWhenOn,  // by the bore unit with "LA_3DF_PCFGeneration" on, else 2
};

// The size an END-POINT line of end 2 states: its own, or end 1's when its
// own would be written as 0 (truncated when metric, else exactly 0.0).
double SecondEndSize(const RunUnits& units, double size1, double size2);

// Writes one point line of `kind`: the point's three doubles (PCF co-ordinate
// units), the size in PCF bore units where the kind has one and the end text
// where it has one (null: none). Results: S_OK once past the checks (failures
// of single pieces show at ClosePcfFile); E_INVALIDARG and nothing written
// for a null point, for a null stream under the old method, and for a zero
// size where a size is required.
HRESULT WritePointLine(const PcfSink& sink, PointLine kind, const double* point, double size = 0.0,
                       const char* end_text = nullptr);

// The same for each kind by name.
inline HRESULT WriteEndPoint(const double* point, double size, const char* end_text, const PcfSink& sink) {
  return WritePointLine(sink, PointLine::EndPoint, point, size, end_text);
}
inline HRESULT WriteBranch1Point(const double* point, double size, const char* end_text, const PcfSink& sink) {
  return WritePointLine(sink, PointLine::Branch1, point, size, end_text);
}
inline HRESULT WriteBranch2Point(const double* point, double size, const char* end_text, const PcfSink& sink) {
  return WritePointLine(sink, PointLine::Branch2, point, size, end_text);
}
inline HRESULT WriteCentrePoint(const double* point, const PcfSink& sink) {
  return WritePointLine(sink, PointLine::Centre, point);
}
inline HRESULT WriteCentrePointWithSize(const double* point, double size, const PcfSink& sink) {
  return WritePointLine(sink, PointLine::CentreWithSize, point, size);
}
inline HRESULT WriteCoOrds(const double* point, const PcfSink& sink) {
  return WritePointLine(sink, PointLine::CoOrds, point);
}
inline HRESULT WriteCoOrdsWithSize(const double* point, double size, const PcfSink& sink) {
  return WritePointLine(sink, PointLine::CoOrdsWithSize, point, size);
}

}  // namespace pcf
