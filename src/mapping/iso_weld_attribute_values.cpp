// Lookups in "ISOWeldAttributeValues". The value lookup trims the weld type
// and value cells but not the name; the name list trims nothing.
#include "mapping/iso_weld_attribute_values.h"

#include <algorithm>
#include <vector>

#include "mapping/table_access.h"

namespace {

struct ValueAnswer {
  HRESULT result = S_OK;
  std::optional<ORNUnicodeString> value;
};
struct NamesAnswer {
  HRESULT result = S_OK;
  std::vector<ORNUnicodeString> names;
};
const mapping::KeptSlot<mapping::KeptAnswers<ValueAnswer>> kValues;
const mapping::KeptSlot<mapping::KeptAnswers<NamesAnswer>> kNames;

ValueAnswer LookUpValue(const mapping::TableAccess& table, const ORNUnicodeString& iso_weld_type,
                        const ORNUnicodeString& attribute_name) {
  const int type_col = table.Column({"ISOWeldType"});
  const int name_col = table.Column({"ISOAttributeName"});
  const int value_col = table.Column({"ISOAttributeValue"});
  if (type_col == 0 || name_col == 0 || value_col == 0) return {};
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto type = table.TrimmedCell(row, type_col);
    const auto name = table.Cell(row, name_col);
    const auto cell = table.TrimmedCell(row, value_col);
    if (!type || !name || !cell) continue;  // a short row matches nothing
    if (!(*type == iso_weld_type) || !(*name == attribute_name)) continue;
    if (cell->IsEmpty()) return {E_FAIL, std::nullopt};
    return {S_OK, *cell};
  }
  return {};
}

NamesAnswer ListNames(const mapping::TableAccess& table, const ORNUnicodeString& iso_weld_type) {
  const int type_col = table.Column({"ISOWeldType"});
  const int name_col = table.Column({"ISOAttributeName"});
  if (type_col == 0 || name_col == 0) return {E_FAIL, {}};
  NamesAnswer a;
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto type = table.Cell(row, type_col);
    const auto name = table.Cell(row, name_col);
    if (!type || !name || !(*type == iso_weld_type) || name->IsEmpty()) continue;
    // Each name once, where it last occurs.
    if (const auto seen = std::find(a.names.begin(), a.names.end(), *name); seen != a.names.end()) a.names.erase(seen);
    a.names.push_back(*name);
  }
  if (a.names.empty()) a.result = S_FALSE;
  return a;
}

}  // namespace

HRESULT ORNEPipISOWeldAttributeValues::GetWeldAttributeValue(const ORNUnicodeString* iso_weld_type,
                                                             const ORNUnicodeString* attribute_name,
                                                             std::optional<ORNUnicodeString>* value) {
  if (iso_weld_type == nullptr || attribute_name == nullptr || value == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    value->reset();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOWeldAttributeValues"); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return S_OK;
    const auto a = mapping::KeptAnswer(
        table, kValues, [&](mapping::AnswerKey& k) { k.Add(*iso_weld_type).Add(*attribute_name); },
        [&] { return LookUpValue(table, *iso_weld_type, *attribute_name); });
    *value = a->value;
    return a->result;
  });
}

HRESULT ORNEPipISOWeldAttributeValues::ListWeldAttributeNames(const ORNUnicodeString* iso_weld_type,
                                                              ORNIStringList** names) {
  if (iso_weld_type == nullptr || names == nullptr) return E_INVALIDARG;
  *names = nullptr;
  return mapping::GuardedCall([&]() -> HRESULT {
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOWeldAttributeValues"); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const auto a = mapping::KeptAnswer(
        table, kNames, [&](mapping::AnswerKey& k) { k.Add(*iso_weld_type); },
        [&] { return ListNames(table, *iso_weld_type); });
    if (a->result != S_OK) return a->result;
    *names = orn::MakeStringList(a->names).Detach();
    return S_OK;
  });
}
