// Lookups in "ISONominalSizeMapping": cells trimmed, the caller's size not.
// Unlike the other services, a size that maps to nothing is a failure.
#include "mapping/pipe_dimension_rule.h"

#include "mapping/table_access.h"

HRESULT ORNEPipeDimensionRule::GetISOGenSize(const ORNUnicodeString* nominal_size,
                                             std::optional<ORNUnicodeString>* iso_size) {
  if (nominal_size == nullptr || iso_size == nullptr) return E_FAIL;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_size->reset();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISONominalSizeMapping"); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    int size_col = 0, iso_col = 0;
    table.Columns({{"NominalSize", &size_col}, {"ISOGenSize", &iso_col}});
    if (size_col == 0 || iso_col == 0) return E_FAIL;

    for (int row = 2; row <= table.RowCount(); ++row) {
      const auto size = table.TrimmedView(row, size_col);
      const auto iso = table.TrimmedView(row, iso_col);
      if (!size || !iso || *size != nominal_size->View() || iso->empty()) continue;
      *iso_size = ORNUnicodeString(*iso);
      return S_OK;
    }
    return E_FAIL;
  });
}
