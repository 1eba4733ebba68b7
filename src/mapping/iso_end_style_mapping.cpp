// Lookups in "ISOEndStyleMapping": cells trimmed, the caller's text not.
#include "mapping/iso_end_style_mapping.h"

#include "mapping/table_access.h"

// Looks up an end style in a table opened anew on each call and hands back the code of the first
// row that matches. S_OK alone does not mean a code was found: it also covers a missing header, a
// missing column and no matching row, all of which leave the result without a value.
HRESULT ORNEPipISOEndStyleMapping::GetISOEndStyle(const ORNUnicodeString* end_style,
                                                  std::optional<ORNUnicodeString>* iso_end_style) {
  if (end_style == nullptr || iso_end_style == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_end_style->reset();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOEndStyleMapping"); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return S_OK;
    int style_col = 0, iso_col = 0;
    table.Columns({{"EndStyle", &style_col}, {"ISOgenEndStyle", &iso_col}});
    if (style_col == 0 || iso_col == 0) return S_OK;

    for (int row = 2; row <= table.RowCount(); ++row) {
      const auto style = table.TrimmedView(row, style_col);
      const auto iso = table.TrimmedView(row, iso_col);
      // The comparison is exact after trimming the cell only: a cell " FL " matches "FL", but a
      // caller's "FL " does not.
      if (!style || !iso || *style != end_style->View()) continue;
      // A matching row with an empty code ends the search as a failure, even if a later row has
      // one.
      if (iso->empty()) return E_FAIL;
      *iso_end_style = ORNUnicodeString(*iso);
      return S_OK;
    }
    return S_OK;
  });
}
