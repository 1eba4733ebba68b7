// Lookups in "ISOEndStyleMapping": cells trimmed, the caller's text not.
#include "mapping/iso_end_style_mapping.h"

#include "mapping/table_access.h"

namespace {

struct StyleAnswer {
  HRESULT result = S_OK;
  // Without a value, `result` tells the cases apart: S_OK for no match, E_FAIL for a matching row
  // with a blank code.
  std::optional<ORNUnicodeString> iso_end_style;
};
const mapping::KeptSlot<mapping::KeptAnswers<StyleAnswer>> kStyles;

// The first row with the style decides. If "BW" has a blank code in row 3 and a filled one in row
// 5, the answer is E_FAIL. A missing column is no failure and counts as no match.
StyleAnswer LookUpStyle(const mapping::TableAccess& table, const ORNUnicodeString& end_style) {
  int style_col = 0, iso_col = 0;
  table.Columns({{"EndStyle", &style_col}, {"ISOgenEndStyle", &iso_col}});
  if (style_col == 0 || iso_col == 0) return {};
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto style = table.TrimmedView(row, style_col);
    const auto iso = table.TrimmedView(row, iso_col);
    // Rows too short for either cell are skipped and do not end the search.
    if (!style || !iso || *style != end_style.View()) continue;
    if (iso->empty()) return {E_FAIL, std::nullopt};
    return {S_OK, ORNUnicodeString(*iso)};
  }
  return {};
}

}  // namespace

HRESULT ORNEPipISOEndStyleMapping::GetISOEndStyle(const ORNUnicodeString* end_style,
                                                  std::optional<ORNUnicodeString>* iso_end_style) {
  if (end_style == nullptr || iso_end_style == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_end_style->reset();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOEndStyleMapping"); FAILED(hr)) return hr;
    // Without a readable header the call succeeds with no value, just as for an unknown style.
    if (!table.ReadHeader()) return S_OK;
    const auto a = mapping::KeptAnswer(
        table, kStyles, [&](mapping::AnswerKey& k) { k.Add(*end_style); },
        [&] { return LookUpStyle(table, *end_style); });
    *iso_end_style = a->iso_end_style;
    return a->result;
  });
}
