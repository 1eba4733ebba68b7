// Co-ordinate lines: one row per line kind and one writer that follows it
// through the line writer.
#include "output/point_lines.h"

#include <iterator>

#include "host/runtime.h"
#include "output/line_writer.h"
#include "output/pcf_text.h"

namespace pcf {
namespace {

enum class SizeField {
  None,
  Stated,         // a whole number when metric, else 4 decimals
  Required,       // the same; a size of exactly 0 is refused
  DroppedAtZero,  // the same, but a size written as 0 leaves out size and end text
};

enum class EndText {
  None,
  WhenGiven,  // a field only for a non-null end text
  Always,     // a field always, empty for a null end text
};

struct PointLineRow {
  PointLine kind;
  const char* label;
  PointDecimals decimals;
  SizeField size;
  EndText end_text;
  const char* ending;
};

constexpr int kMetricDecimals = 2;
constexpr int kOtherDecimals = 4;
// BRANCH1-POINT without its size: the metric line keeps its blank.
constexpr const char* kDroppedMetricEnding = " \n";
constexpr const char* kDroppedOtherEnding = "\n";

// BOLT and joint WELD points are found by a reader at the END-POINTs beside
// them, so they take the END-POINTs' decimals: 2 when metric, else 4.
constexpr PointLineRow kRows[] = {
    {PointLine::EndPoint, "END-POINT", PointDecimals::ByBoreUnit, SizeField::Stated, EndText::WhenGiven, " \n"},
    {PointLine::Branch1, "BRANCH1-POINT", PointDecimals::ByBoreUnit, SizeField::DroppedAtZero, EndText::Always, " \n"},
    {PointLine::Branch2, "BRANCH2-POINT", PointDecimals::ByBoreUnit, SizeField::Stated, EndText::Always, " \n"},
    {PointLine::Centre, "CENTRE-POINT", PointDecimals::Two, SizeField::None, EndText::None, "  \n"},
    {PointLine::CentreWithSize, "CENTRE-POINT", PointDecimals::ByBoreUnit, SizeField::Required, EndText::None, " \n"},
    {PointLine::CoOrds, "CO-ORDS", PointDecimals::ByBoreUnitWhenOn, SizeField::None, EndText::None, "\n"},
    {PointLine::CoOrdsWithSize, "CO-ORDS", PointDecimals::ByBoreUnit, SizeField::Required, EndText::None, " \n"},
    {PointLine::BoltCoOrds, "CO-ORDS", PointDecimals::ByBoreUnit, SizeField::Stated, EndText::None, "\n"},
    {PointLine::WeldEndPoint, "END-POINT", PointDecimals::ByBoreUnit, SizeField::Stated, EndText::None, "\n"},
};
static_assert(std::size(kRows) == static_cast<std::size_t>(PointLine::WeldEndPoint) + 1);

constexpr const PointLineRow& RowOf(PointLine kind) { return kRows[static_cast<std::size_t>(kind)]; }

int DecimalsOf(PointDecimals rule, bool metric) {
  switch (rule) {
    case PointDecimals::ByBoreUnit:
      return metric ? kMetricDecimals : kOtherDecimals;
    case PointDecimals::Two:
      return kMetricDecimals;
    case PointDecimals::ByBoreUnitWhenOn:
      return metric || !orn::sw::VariableStatusOn(orn::sw::kPCFGeneration) ? kMetricDecimals : kOtherDecimals;
  }
  return kOtherDecimals;
}

// The size as the line states it is 0.
bool WrittenAsZero(bool metric, double size) { return metric ? TruncateToInt(size) == 0 : size == 0.0; }

}  // namespace

double SecondEndSize(const RunUnits& units, double size1, double size2) {
  return WrittenAsZero(units.metric, size2) ? size1 : size2;
}

HRESULT WritePointLine(const PcfSink& sink, PointLine kind, const double* point, double size, const char* end_text) {
  const PointLineRow& row = RowOf(kind);
  if (row.size == SizeField::Required && size == 0.0) return E_INVALIDARG;
  LineWriter out(sink);
  if (FAILED(out.Check()) || point == nullptr) return E_INVALIDARG;
  const bool metric = sink.Metric();
  const bool dropped = row.size == SizeField::DroppedAtZero && WrittenAsZero(metric, size);

  out.Attribute(row.label);
  const int decimals = DecimalsOf(row.decimals, metric);
  for (int i = 0; i < 3; ++i) out.Real(point[i], decimals);
  if (row.size != SizeField::None && !dropped) out.Size(size);
  if (!dropped && (row.end_text == EndText::Always || (row.end_text == EndText::WhenGiven && end_text != nullptr)))
    out.Value(end_text);
  out.End(dropped ? (metric ? kDroppedMetricEnding : kDroppedOtherEnding) : row.ending);
  return S_OK;
}

}  // namespace pcf
