// Co-ordinate line writers: each picks a layout from the table below and one
// writer produces it, as a formatted print (old method) or piece by piece.
#include "pcf/point_lines.h"

#include <array>

#include "host/runtime.h"
#include "pcf/pcf_output.h"
#include "pcf/pcf_text.h"

namespace pcf {
namespace {

// Writes single co-ordinate lines of a PCF: a label, three numbers, then an optional size and end
// text. Each public writer picks a LineLayout, mostly by whether the bore unit in ThePcfOutput
// counts as metric, and hands it to WriteLine, which checks the arguments and passes them to
// WriteOld or WriteNew. Both build the same text by different means, so the format string of a
// layout and its other fields have to change together.
enum class SizeField { None, Whole, Real };

// One line shape after the label. `format` is what the old method prints; the
// other fields say how the new method writes the same text in pieces.
struct LineLayout {
  const char* format;
  int decimals;
  SizeField size;
  bool end_text;
  const char* line_end;
};

// A size of 50.8 with the text BW ends the line in "50 BW", a blank and the newline. The trailing
// blanks belong to the layout and stand in both format and line_end.
constexpr LineLayout kMetricSizeText{"%.2lf %.2lf %.2lf %d %s \n", 2, SizeField::Whole, true, " \n"};
constexpr LineLayout kMetricSize{"%.2lf %.2lf %.2lf %d \n", 2, SizeField::Whole, false, " \n"};
constexpr LineLayout kMetricBlankEnd{"%.2lf %.2lf %.2lf \n", 2, SizeField::None, false, " \n"};
constexpr LineLayout kMetricBare{"%.2lf %.2lf %.2lf\n", 2, SizeField::None, false, "\n"};
// Ends in two blanks. WriteCentrePoint uses it whatever the bore unit, so a centre point without a
// size has two decimals.
constexpr LineLayout kCentre{"%.2lf %.2lf %.2lf  \n", 2, SizeField::None, false, "  \n"};
constexpr LineLayout kRealSizeText{"%.4lf %.4lf %.4lf %.4lf %s \n", 4, SizeField::Real, true, " \n"};
constexpr LineLayout kRealSize{"%.4lf %.4lf %.4lf %.4lf \n", 4, SizeField::Real, false, " \n"};
constexpr LineLayout kRealBare{"%.4lf %.4lf %.4lf\n", 4, SizeField::None, false, "\n"};

constexpr const char* kEndPointLabel = "    END-POINT ";
constexpr const char* kBranch1Label = "    BRANCH1-POINT ";
constexpr const char* kBranch2Label = "    BRANCH2-POINT ";
constexpr const char* kCentreLabel = "    CENTRE-POINT ";
constexpr const char* kCoOrdsLabel = "    CO-ORDS ";

// Looked up again for each line, so a changed bore unit takes effect with the next one.
bool Metric() { return IsMetricBoreUnit(ThePcfOutput().bore_unit); }

void WriteOld(std::ostream* stream, const char* label, const LineLayout& layout, const double* p, double size,
              const char* end_text) {
  // Room for the longest line: three numbers, a size and a text. The zeros are placeholders, and
  // count keeps unused ones out of the span.
  std::array<PcfArg, 5> args{p[0], p[1], p[2], 0, 0};
  std::size_t count = 3;
  // The argument type has to match the format: %d takes the truncated integer, %.4lf the double.
  if (layout.size == SizeField::Whole) args[count++] = TruncateToInt(size);
  if (layout.size == SizeField::Real) args[count++] = size;
  if (layout.end_text) args[count++] = end_text;
  (void)PrintPcf(stream, label);
  (void)PrintPcfArgs(stream, layout.format, std::span<const PcfArg>(args.data(), count));
}

void WriteNew(const char* label, const LineLayout& layout, const double* p, double size, const char* end_text) {
  (void)WritePcfText(label);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) (void)WritePcfText(" ");
    (void)WritePcfText(FormatPcfReal(p[i], layout.decimals));
  }
  if (layout.size == SizeField::Whole) {
    (void)WritePcfText(" ");
    (void)WritePcfText(FormatPcfInteger(TruncateToInt(size)));
  } else if (layout.size == SizeField::Real) {
    (void)WritePcfText(" ");
    (void)WritePcfText(FormatPcfReal(size, 4));
  }
  if (layout.end_text) {
    (void)WritePcfText(" ");
    (void)WritePcfBytes(end_text);
  }
  (void)WritePcfText(layout.line_end);
}

// The checks every writer shares, then the line in the selected method.
HRESULT WriteLine(const char* label, const LineLayout& layout, const double* point, double size,
                  const char* end_text, std::ostream* stream) {
  const bool old_method = ThePcfOutput().old_write_method;
  // Only the old method needs a stream; the new one is not given it.
  if (old_method && stream == nullptr) return E_INVALIDARG;
  if (point == nullptr) return E_INVALIDARG;
  if (old_method)
    WriteOld(stream, label, layout, point, size, end_text);
  else
    WriteNew(label, layout, point, size, end_text);
  return S_OK;
}

}  // namespace

bool IsMetricBoreUnit(const ORNUnicodeString& unit) {
  for (const char* metric : {"mm", "cm", "m"})
    if (unit.Compare(ORNUnicodeString(metric)) > 0) return true;
  return false;
}

HRESULT WriteEndPoint(const double* point, double size, const char* end_text, std::ostream* stream) {
  // A null text selects a layout without the text column, so it never reaches a %s.
  const bool text = end_text != nullptr;
  const LineLayout& layout = Metric() ? (text ? kMetricSizeText : kMetricSize) : (text ? kRealSizeText : kRealSize);
  return WriteLine(kEndPointLabel, layout, point, size, end_text, stream);
}

HRESULT WriteBranch1Point(const double* point, double size, const char* end_text, std::ostream* stream) {
  // The metric test uses the truncated size, so 0.4 counts as none, while the other layouts test
  // for exact zero and write 0.4000. Without a size the end text is dropped too.
  const LineLayout& layout = Metric() ? (TruncateToInt(size) == 0 ? kMetricBlankEnd : kMetricSizeText)
                                      : (size == 0.0 ? kRealBare : kRealSizeText);
  return WriteLine(kBranch1Label, layout, point, size, end_text, stream);
}

HRESULT WriteBranch2Point(const double* point, double size, const char* end_text, std::ostream* stream) {
  // The size is written even when zero, and no layout without text is chosen for a null end_text,
  // so callers pass a string.
  return WriteLine(kBranch2Label, Metric() ? kMetricSizeText : kRealSizeText, point, size, end_text, stream);
}

HRESULT WriteCentrePoint(const double* point, std::ostream* stream) {
  return WriteLine(kCentreLabel, kCentre, point, 0.0, nullptr, stream);
}

HRESULT WriteCentrePointWithSize(const double* point, double size, std::ostream* stream) {
  // A zero size is refused before anything is written; WriteCentrePoint is the writer for a point
  // without one.
  if (size == 0.0) return E_INVALIDARG;
  return WriteLine(kCentreLabel, Metric() ? kMetricSize : kRealSize, point, size, nullptr, stream);
}

HRESULT WriteCoOrds(const double* point, std::ostream* stream) {
  bool on = false;
  // A status that cannot be read counts as off. Four decimals need both the switch on and a bore
  // unit that is not metric.
  if (ORNEnsTechVariable::GetVariableStatus(orn::sw::kPCFGeneration, on) != S_OK) on = false;
  const LineLayout& layout = (!on || Metric()) ? kMetricBare : kRealBare;
  return WriteLine(kCoOrdsLabel, layout, point, 0.0, nullptr, stream);
}

HRESULT WriteCoOrdsWithSize(const double* point, double size, std::ostream* stream) {
  if (size == 0.0) return E_INVALIDARG;
  return WriteLine(kCoOrdsLabel, Metric() ? kMetricSize : kRealSize, point, size, nullptr, stream);
}

}  // namespace pcf
