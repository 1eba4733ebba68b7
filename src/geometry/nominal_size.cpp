// Nominal sizes: the displayed attribute text, mapped to ISOGEN's size and
// read as a length with the unit word of the original text.
#include "geometry/nominal_size.h"

#include <optional>
#include <string_view>
#include <utility>

#include "host/design.h"
#include "host/magnitude.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"

namespace geometry {
namespace {

constexpr const char* kNominalSizeAttribute = "V_NominalSize";
constexpr const char* kUnset = "<Unset>";

HRESULT ReadSizeText(ORNBaseUnknown* object, ORNUnicodeString& text) {
  auto ens = Query<ORNIEnsObject>(object);
  if (!ens) return E_FAIL;
  ORNUnicodeString type_name;
  if (FAILED(ens->GetTypeName(&type_name))) return E_FAIL;
  auto attributes = Query<ORNIEnsAttribute>(object);
  if (!attributes && !type_name.IsEmpty() &&
      FAILED(ens->GetTypeInterface(type_name, ORNIEnsAttribute::IID, attributes.PutVoid())))
    return E_FAIL;
  if (!attributes) return E_FAIL;
  ORNPtr<ORNICkeParm> parm;
  if (FAILED(attributes->GetAttributeParm(kNominalSizeAttribute, parm.Put())) || !parm) return E_FAIL;
  text = parm->GetValueText();
  return S_OK;
}

// The unit written in the size text: "in", "mm", "cm", then "m", each only
// after the first character, the last found winning; "m" only without "mm" or "cm".
// The first place of each word decides, as SearchSubString finds it.
ORNUnicodeString UnitWord(const ORNUnicodeString& text) {
  const std::string_view v = text.View();
  const auto after_first = [v](std::string_view unit) {
    const auto at = v.find(unit);
    return at != std::string_view::npos && at > 0;
  };
  const auto absent = [v](std::string_view unit) { return v.find(unit) == std::string_view::npos; };
  std::string_view word;
  for (const std::string_view unit : {"in", "mm", "cm"})
    if (after_first(unit)) word = unit;
  if (absent("mm") && absent("cm") && after_first("m")) word = "m";
  return ORNUnicodeString(word);
}

}  // namespace

HRESULT ReadNominalSize(ORNBaseUnknown* object, double bore_scale, double& size, std::string* why) {
  const auto failed = [why](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return E_FAIL;
  };
  if (object == nullptr) return E_FAIL;
  ORNUnicodeString text;
  if (FAILED(ReadSizeText(object, text))) return failed("it has no nominal size (V_NominalSize)");
  if (text.IsEqualIgnoringCase(kUnset)) return S_OK;

  auto rule = QueryOnTransient<ORNICluPipeDimensionRule>(ORN_PIPING_LATE_TYPE);
  if (!rule) return E_FAIL;
  std::optional<ORNUnicodeString> mapped;
  if (FAILED(rule->GetISOGenSize(&text, &mapped)) || !mapped || mapped->IsEmpty())
    return failed("its nominal size \"" + text.Utf8() + "\" has no row in ISONominalSizeMapping");

  ORNUnicodeString length_text = *mapped;
  length_text.Append(UnitWord(text));
  const ORNParmMagnitude* length = ORNParmDictionary::FindMagnitude("Length");
  double metres = 0.0;
  if (length == nullptr || FAILED(length->ValuateFromString(length_text, metres)) || !(metres > 0.0))
    return failed("the ISOGenSize \"" + mapped->Utf8() + "\" that ISONominalSizeMapping gives its nominal size \"" +
                  text.Utf8() + "\" is not a size greater than 0");
  size = metres * 1000.0 * bore_scale;
  return S_OK;
}

}  // namespace geometry
