// Lookups in "ISONominalSizeMapping": cells trimmed, the caller's size not.
// Unlike the other services, a size that maps to nothing is a failure.
#include "mapping/pipe_dimension_rule.h"

#include "mapping/table_access.h"

namespace {

// The ISO size of a nominal size, kept with the table for the run; none is a failure.
const mapping::KeptSlot<mapping::KeptAnswers<std::optional<ORNUnicodeString>>> kSizes;

std::optional<ORNUnicodeString> LookUpSize(const mapping::TableAccess& table, const ORNUnicodeString& nominal_size) {
  int size_col = 0, iso_col = 0;
  table.Columns({{"NominalSize", &size_col}, {"ISOGenSize", &iso_col}});
  if (size_col == 0 || iso_col == 0) return std::nullopt;
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto size = table.TrimmedView(row, size_col);
    const auto iso = table.TrimmedView(row, iso_col);
    if (!size || !iso || *size != nominal_size.View() || iso->empty()) continue;
    return ORNUnicodeString(*iso);
  }
  return std::nullopt;
}

}  // namespace

HRESULT ORNEPipeDimensionRule::GetISOGenSize(const ORNUnicodeString* nominal_size,
                                             std::optional<ORNUnicodeString>* iso_size) {
  if (nominal_size == nullptr || iso_size == nullptr) return E_FAIL;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_size->reset();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISONominalSizeMapping"); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const auto a = mapping::KeptAnswer(
        table, kSizes, [&](mapping::AnswerKey& k) { k.Add(*nominal_size); },
        [&] { return LookUpSize(table, *nominal_size); });
    *iso_size = *a;
    return *a ? S_OK : E_FAIL;
  });
}
