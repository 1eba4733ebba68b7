// Co-ordinate line writers: each picks a layout from the table below and one
// writer produces it through the line writer.
#include "output/point_lines.h"

#include "host/runtime.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"
#include "output/pcf_text.h"

namespace pcf {
namespace {

enum class SizeField { None, Whole, Real };

// One line shape after the label: decimals of the point, the size field,
// whether an end-text field follows and the line's ending.
struct LineLayout {
  int decimals;
  SizeField size;
  bool end_text;
  const char* line_end;
};

constexpr LineLayout kMetricSizeText{2, SizeField::Whole, true, " \n"};
constexpr LineLayout kMetricSize{2, SizeField::Whole, false, " \n"};
constexpr LineLayout kMetricBlankEnd{2, SizeField::None, false, " \n"};
constexpr LineLayout kMetricBare{2, SizeField::None, false, "\n"};
constexpr LineLayout kCentre{2, SizeField::None, false, "  \n"};
constexpr LineLayout kRealSizeText{4, SizeField::Real, true, " \n"};
constexpr LineLayout kRealSize{4, SizeField::Real, false, " \n"};
constexpr LineLayout kRealBare{4, SizeField::None, false, "\n"};

constexpr const char* kEndPointLabel = "END-POINT";
constexpr const char* kBranch1Label = "BRANCH1-POINT";
constexpr const char* kBranch2Label = "BRANCH2-POINT";
constexpr const char* kCentreLabel = "CENTRE-POINT";
constexpr const char* kCoOrdsLabel = "CO-ORDS";

bool Metric() { return IsMetricBoreUnit(ThePcfOutput().bore_unit); }

// The checks every writer shares, then the line.
HRESULT WriteLine(const char* label, const LineLayout& layout, const double* point, double size,
                  const char* end_text, std::ostream* stream) {
  LineWriter out(stream);
  if (FAILED(out.Check()) || point == nullptr) return E_INVALIDARG;
  out.Attribute(label);
  for (int i = 0; i < 3; ++i) out.Real(point[i], layout.decimals);
  if (layout.size == SizeField::Whole) out.Integer(TruncateToInt(size));
  if (layout.size == SizeField::Real) out.Real(size, 4);
  if (layout.end_text) out.Value(end_text);
  out.End(layout.line_end);
  return S_OK;
}

}  // namespace

bool IsMetricBoreUnit(const ORNUnicodeString& unit) {
  for (const char* metric : {"mm", "cm", "m"})
    if (unit.Compare(ORNUnicodeString(metric)) > 0) return true;
  return false;
}

double SecondEndSize(double size1, double size2) {
  const bool zero = Metric() ? TruncateToInt(size2) == 0 : size2 == 0.0;
  return zero ? size1 : size2;
}

HRESULT WriteEndPoint(const double* point, double size, const char* end_text, std::ostream* stream) {
  const bool text = end_text != nullptr;
  const LineLayout& layout = Metric() ? (text ? kMetricSizeText : kMetricSize) : (text ? kRealSizeText : kRealSize);
  return WriteLine(kEndPointLabel, layout, point, size, end_text, stream);
}

HRESULT WriteBranch1Point(const double* point, double size, const char* end_text, std::ostream* stream) {
  const LineLayout& layout = Metric() ? (TruncateToInt(size) == 0 ? kMetricBlankEnd : kMetricSizeText)
                                      : (size == 0.0 ? kRealBare : kRealSizeText);
  return WriteLine(kBranch1Label, layout, point, size, end_text, stream);
}

HRESULT WriteBranch2Point(const double* point, double size, const char* end_text, std::ostream* stream) {
  return WriteLine(kBranch2Label, Metric() ? kMetricSizeText : kRealSizeText, point, size, end_text, stream);
}

HRESULT WriteCentrePoint(const double* point, std::ostream* stream) {
  return WriteLine(kCentreLabel, kCentre, point, 0.0, nullptr, stream);
}

HRESULT WriteCentrePointWithSize(const double* point, double size, std::ostream* stream) {
  if (size == 0.0) return E_INVALIDARG;
  return WriteLine(kCentreLabel, Metric() ? kMetricSize : kRealSize, point, size, nullptr, stream);
}

HRESULT WriteCoOrds(const double* point, std::ostream* stream) {
  const bool on = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
  const LineLayout& layout = (!on || Metric()) ? kMetricBare : kRealBare;
  return WriteLine(kCoOrdsLabel, layout, point, 0.0, nullptr, stream);
}

HRESULT WriteCoOrdsWithSize(const double* point, double size, std::ostream* stream) {
  if (size == 0.0) return E_INVALIDARG;
  return WriteLine(kCoOrdsLabel, Metric() ? kMetricSize : kRealSize, point, size, nullptr, stream);
}

}  // namespace pcf
