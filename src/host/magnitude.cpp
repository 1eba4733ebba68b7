// The "Length" magnitude: numbers with an optional length unit.
#include "host/magnitude.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

struct LengthUnit {
  std::string_view word;
  double metres;
};
// The empty word matches a bare number, so "114.3" counts as millimetres; matching is exact, so
// "MM" is refused.
constexpr LengthUnit kLengthUnits[] = {
    {"", 0.001}, {"mm", 0.001}, {"cm", 0.01}, {"m", 1.0}, {"in", 0.0254}, {"\"", 0.0254}, {"ft", 0.3048},
};

}  // namespace

HRESULT ORNParmMagnitude::ValuateFromString(const ORNUnicodeString& text, double& value) const {
  const std::string_view s = orn::TrimBlanks(text.View());
  double number = 0.0;
  // from_chars reads "." whatever the locale, as the host's parameters do.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
  // from_chars also accepts "inf" and "nan", which the finiteness test turns away.
  if (ec != std::errc() || end == s.data() || !std::isfinite(number)) return E_FAIL;
  const std::string_view unit =
      orn::TrimBlanks(std::string_view(end, static_cast<std::size_t>(s.data() + s.size() - end)));
  for (const LengthUnit& u : kLengthUnits)
    if (unit == u.word) {
      // "2 in" gives 2 * 0.0254 = 0.0508; `value` is written only here, so a failure leaves it
      // untouched.
      value = number * u.metres;
      return S_OK;
    }
  return E_FAIL;
}

const ORNParmMagnitude* ORNParmDictionary::FindMagnitude(const char* name) {
  // One shared instance, built on the first call; callers borrow the pointer and must not delete
  // it.
  static const ORNParmMagnitude length;
  return name != nullptr && std::strcmp(name, "Length") == 0 ? &length : nullptr;
}
