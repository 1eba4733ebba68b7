// Project standard and unit set-up of a run.
#include "generation/unit_setup.h"

#include <utility>
#include <vector>

#include "generation/generator.h"
#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/attribute_values.h"
#include "output/error_log.h"

namespace generation {
namespace {

// Works out which units a run writes and stores them in the shared PcfUnits object.
// DetermineProjectStandard chooses, by the kind of selection, where the standard is looked for. In
// step 2 SetUpUnits hands that standard to the unit mapping before it asks for any unit. The words
// that come back are translated through the two tables below into output texts and factors, and
// geometry code scales with those factors, so this set-up has to run before it.
constexpr const char* kStandardAttribute = "V_Standard";

// The "V_Standard" text of one object through its typed attribute interface.
HRESULT ReadStandard(ORNBaseUnknown* object, ORNUnicodeString& standard) {
  ORNPtr<ORNIEnsAttribute> attributes;
  if (FAILED(mapping::GetOwnAttributes(object, attributes))) return E_FAIL;
  return mapping::ReadAttributeText(attributes.Get(), kStandardAttribute, standard);
}

// Kinds 0, 3 and 4: the common standard of every non-insulation object.
HRESULT CommonStandard(const ORNListValORNBaseUnknown_var& objects, ORNUnicodeString& standard) {
  // An object whose standard reads as empty still gets an entry, so it counts as a mismatch with
  // an object that has one.
  std::vector<ORNUnicodeString> found;
  for (const auto& object : objects) {
    if (!object) return E_FAIL;
    if (Query<ORNIEnsInsulation>(object)) continue;
    ORNUnicodeString s;
    if (FAILED(ReadStandard(object.Get(), s))) return E_FAIL;
    found.push_back(std::move(s));
  }
  standard = ORNUnicodeString();
  // One object has nothing to agree with, so fewer than two entries succeed with an empty
  // standard.
  if (found.size() < 2) return S_OK;
  // Comparing neighbours is enough, since equality carries along the list: A, A, B stops at the
  // second pair and leaves the standard empty.
  for (std::size_t i = 0; i + 1 < found.size(); ++i)
    if (found[i].Compare(found[i + 1]) != ORN_TEXT_IDENTICAL) return S_OK;
  standard = found.front();
  return S_OK;
}

// Kind 2: the standard named by the pipeline keyword "STANDARD".
HRESULT PipelineStandard(ORNL3dISOGenCreate& gen, ORNUnicodeString& standard) {
  standard = ORNUnicodeString();
  ORNBaseUnknown* first = gen.InputObjects.Size() > 0 ? gen.InputObjects.At1(1).Get() : nullptr;
  ORNPtr<ORNIEnsAttribute> attributes;
  if (FAILED(mapping::GetOwnAttributes(first, attributes))) return E_FAIL;
  if (!gen.Occurrence) return E_FAIL;
  auto generator = Query<ORNIL3dISOGenCreate>(gen.Occurrence);
  if (!generator) return E_FAIL;
  ORNPtr<ORNICluISOAttributeMapping> mapping;
  if (FAILED(generator->GetAttributeMapping(mapping.Put())) || !mapping) return E_FAIL;
  if (!gen.PipelineKeywords) return E_FAIL;

  unsigned int count = 0;
  if (FAILED(gen.PipelineKeywords->Count(&count))) return E_FAIL;
  const ORNUnicodeString pipeline("Pipeline");
  for (unsigned int i = 0; i < count; ++i) {
    ORNUnicodeString keyword;
    // Keywords that cannot be read or mapped are skipped and do not fail the run.
    if (FAILED(gen.PipelineKeywords->Item(i, &keyword))) continue;
    if (keyword.Compare("STANDARD") != ORN_TEXT_IDENTICAL) continue;
    std::optional<ORNUnicodeString> attribute;
    bool instance = false;
    if (FAILED(mapping->GetAttributeName(&pipeline, &keyword, &attribute, &instance)) || !attribute) continue;
    // The mapping's instance flag decides the source: the PLM service on the first object, or that
    // object's own typed attributes.
    if (instance) {
      ORNUnicodeString value;
      if (SUCCEEDED(ORNEnsPLMServices::GetAttribute(first, *attribute, value, true))) standard = value;
    } else {
      ORNUnicodeString value;
      if (SUCCEEDED(mapping::ReadAttributeText(attributes.Get(), *attribute, value))) standard = value;
    }
    // The first non-empty value wins. An empty one lets a later STANDARD keyword try, and if none
    // delivers, the result is S_OK with an empty text.
    if (!standard.IsEmpty()) return S_OK;
  }
  return S_OK;
}

// The length factor is the number of units in one metre, so an inch has 1 / 0.0254 = 39.37.
struct UnitWord {
  const char* word;
  const char* text;
  double factor;
};
constexpr UnitWord kLengthUnits[] = {
    {"mm", "MM", 1000.0}, {"cm", "CM", 100.0}, {"m", "M", 1.0}, {"in", "INCH", 39.37007874015748}};
// Weights are only named, not converted: SetUpUnits passes no factor pointer for them, so these
// zeros are not read.
constexpr UnitWord kWeightUnits[] = {{"kg", "KG", 0.0}, {"LBS", "LBS", 0.0}, {"pound", "POUND", 0.0}};

// Exact byte comparison; an unknown word leaves text and factor as they were.
template <std::size_t N>
void Translate(const UnitWord (&table)[N], const ORNUnicodeString& word, ORNUnicodeString& text, double* factor) {
  for (const auto& u : table) {
    if (word.Utf8() != u.word) continue;
    text = u.text;
    if (factor != nullptr) *factor = u.factor;
    return;
  }
}

}  // namespace

HRESULT DetermineProjectStandard(ORNL3dISOGenCreate& gen, ORNUnicodeString& standard) {
  standard = ORNUnicodeString();
  switch (gen.SelectionKind) {
    case ORN_SELECTION_OBJECTS:
    case ORN_SELECTION_SPOOL:
      return CommonStandard(gen.InputObjects, standard);
    case ORN_SELECTION_SEVERAL_OBJECTS:
      if (HRESULT hr = CommonStandard(gen.InputObjects, standard); FAILED(hr)) return hr;
      if (gen.InputObjects.Size() < 2) standard = ORNUnicodeString();
      return S_OK;
    case ORN_SELECTION_OBJECT: {
      ORNBaseUnknown* first = gen.InputObjects.Size() > 0 ? gen.InputObjects.At1(1).Get() : nullptr;
      return ReadStandard(first, standard);
    }
    case ORN_SELECTION_PIPELINE:
      return PipelineStandard(gen, standard);
    default:
      return S_OK;
  }
}

HRESULT SetUpUnits(ORNL3dISOGenCreate& gen, bool step2, const pcf::RunUnits& earlier, pcf::RunUnits& result) {
  pcf::RunUnits units = earlier;
  if (step2) {
    ORNUnicodeString standard;
    if (FAILED(DetermineProjectStandard(gen, standard))) return E_FAIL;
    units.project_standard = standard;
  }

  auto mapping = QueryOnTransient<ORNICluISOUnitMapping>(ORN_PIPING_LATE_TYPE);
  if (!mapping) return E_FAIL;
  if (step2) {
    if (FAILED(mapping->SetStandard(units.project_standard))) return E_FAIL;
    bool has = false;
    if (FAILED(mapping->HasStandard(&has))) return E_FAIL;
    if (!has) {
      units.project_standard = ORNUnicodeString();
      if (FAILED(mapping->SetStandard(units.project_standard))) return E_FAIL;
    }
  }

  struct Ask {
    const char* dimension;
    ORNUnicodeString word;
  };
  std::vector<Ask> asks = {{"NominalSize", {}}, {"Co-ordinates", {}}, {"Length", {}}, {"Weight", {}}};
  if (step2) {
    asks.push_back({"Bolt diameter", {}});
    asks.push_back({"Bolt length", {}});
  }
  for (auto& ask : asks) {
    const ORNUnicodeString dimension(ask.dimension);
    std::optional<ORNUnicodeString> unit;
    const HRESULT hr = mapping->GetISOUnit(&dimension, &unit);
    if (FAILED(hr)) {
      (void)pcf::LogCatalogError(" Error in UNIT Mapping", "UnitError");
      return E_FAIL;
    }
    if (!unit || unit->IsEmpty()) return E_FAIL;
    ask.word = *unit;
  }

  Translate(kLengthUnits, asks[0].word, units.bore_text, &units.bore_factor);
  Translate(kLengthUnits, asks[1].word, units.co_ords_text, &units.co_ords_factor);
  Translate(kLengthUnits, asks[2].word, units.length_text, &units.length_factor);
  Translate(kWeightUnits, asks[3].word, units.weight_text, nullptr);
  if (step2) {
    Translate(kLengthUnits, asks[4].word, units.bolt_dia_text, nullptr);
    Translate(kLengthUnits, asks[5].word, units.bolt_length_text, nullptr);
  }
  // Decided here once for the whole run, from the word itself.
  units.metric = pcf::IsMetricBoreUnit(asks[0].word);
  result = std::move(units);
  return S_OK;
}

}  // namespace generation
