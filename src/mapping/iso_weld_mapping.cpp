// Lookups in "ISOWeldMapping": the pair is ordered, cells are trimmed.
#include "mapping/iso_weld_mapping.h"

#include "mapping/table_access.h"

namespace {

struct WeldTypeAnswer {
  HRESULT result = S_OK;
  std::optional<ORNUnicodeString> iso_weld_type;
};
const mapping::KeptSlot<mapping::KeptAnswers<WeldTypeAnswer>> kWeldTypes;

WeldTypeAnswer LookUpWeldType(const mapping::TableAccess& table, const ORNUnicodeString& end_style1,
                              const ORNUnicodeString& end_style2) {
  const int style1_col = table.Column({"KELTAEndStyle1"});
  const int style2_col = table.Column({"KELTAEndStyle2"});
  const int type_col = table.Column({"ISOWeldType"});
  if (style1_col == 0 || style2_col == 0 || type_col == 0) return {};
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto style1 = table.TrimmedCell(row, style1_col);
    const auto style2 = table.TrimmedCell(row, style2_col);
    const auto type = table.TrimmedCell(row, type_col);
    if (!style1 || !style2 || !type) continue;  // a short row matches nothing
    if (!(*style1 == end_style1) || !(*style2 == end_style2)) continue;
    if (type->IsEmpty()) return {E_FAIL, std::nullopt};
    return {S_OK, *type};
  }
  return {};
}

}  // namespace

HRESULT ORNEPipISOWeldMapping::GetISOWeldType(const ORNUnicodeString* end_style1, const ORNUnicodeString* end_style2,
                                              std::optional<ORNUnicodeString>* iso_weld_type) {
  if (end_style1 == nullptr || end_style2 == nullptr || iso_weld_type == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_weld_type->reset();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOWeldMapping"); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return S_OK;
    const auto a = mapping::KeptAnswer(
        table, kWeldTypes, [&](mapping::AnswerKey& k) { k.Add(*end_style1).Add(*end_style2); },
        [&] { return LookUpWeldType(table, *end_style1, *end_style2); });
    *iso_weld_type = a->iso_weld_type;
    return a->result;
  });
}
