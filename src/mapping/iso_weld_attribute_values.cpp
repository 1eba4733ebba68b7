// Lookups in "ISOWeldAttributeValues". The value lookup trims the weld type
// and value cells but not the name; the name list trims nothing.
#include "mapping/iso_weld_attribute_values.h"

#include "mapping/table_access.h"

// Two scans of one table: the first gives the value of a named attribute for a weld type, the
// second gives the names that a weld type has. They report absence differently. The value lookup
// returns S_OK with no value when the header, a column or the row is missing; the list returns
// E_FAIL without header or columns and S_FALSE when no name was collected.
HRESULT ORNEPipISOWeldAttributeValues::GetWeldAttributeValue(const ORNUnicodeString* iso_weld_type,
                                                             const ORNUnicodeString* attribute_name,
                                                             std::optional<ORNUnicodeString>* value) {
  if (iso_weld_type == nullptr || attribute_name == nullptr || value == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    value->reset();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOWeldAttributeValues"); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return S_OK;
    const int type_col = table.Column({"ISOWeldType"});
    const int name_col = table.Column({"ISOAttributeName"});
    const int value_col = table.Column({"ISOAttributeValue"});
    if (type_col == 0 || name_col == 0 || value_col == 0) return S_OK;

    for (int row = 2; row <= table.RowCount(); ++row) {
      const auto type = table.TrimmedCell(row, type_col);
      const auto name = table.Cell(row, name_col);
      const auto cell = table.TrimmedCell(row, value_col);
      if (!type || !name || !cell) continue;  // a short row matches nothing
      if (!(*type == *iso_weld_type) || !(*name == *attribute_name)) continue;
      // The first matching row decides. An empty value there is an error, not an absent value, and
      // later rows for the same pair are not tried.
      if (cell->IsEmpty()) return E_FAIL;
      *value = *cell;
      return S_OK;
    }
    return S_OK;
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
    const int type_col = table.Column({"ISOWeldType"});
    const int name_col = table.Column({"ISOAttributeName"});
    if (type_col == 0 || name_col == 0) return E_FAIL;

    ORNPtr<ORNIStringList> list = orn::MakeStringList({});
    if (!list) return E_OUTOFMEMORY;
    for (int row = 2; row <= table.RowCount(); ++row) {
      const auto type = table.Cell(row, type_col);
      const auto name = table.Cell(row, name_col);
      if (!type || !name || !(*type == *iso_weld_type) || name->IsEmpty()) continue;
      // Each name once, where it last occurs.
      (void)list->Remove(*name);
      // The count is taken after the removal, so the name goes to the end. Rows A, B, A therefore
      // give the list B, A.
      unsigned int count = 0;
      if (FAILED(list->Count(&count))) return E_FAIL;
      if (const HRESULT hr = list->Add(count, *name); FAILED(hr)) return hr;
    }
    unsigned int count = 0;
    // For an empty list the caller's pointer stays null. Otherwise Detach passes the list's
    // reference to the caller, who has to release it.
    if (FAILED(list->Count(&count)) || count == 0) return S_FALSE;
    *names = list.Detach();
    return S_OK;
  });
}
