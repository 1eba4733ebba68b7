// Lookups in "ISOAttributeMapping". Every comparison is exact and no cell is trimmed.
#include "mapping/iso_attribute_mapping.h"

#include "host/runtime.h"
#include "mapping/table_access.h"

namespace {

constexpr const char* kTable = "ISOAttributeMapping";
constexpr std::string_view kAttributeName = "AttributeName";
constexpr std::string_view kKeywordSpellings[] = {"ISOGenAttributeName", "ISOgenAttributeName"};
constexpr std::string_view kType = "Type";
constexpr std::string_view kOwner = "AttributeOwner";
constexpr std::string_view kInstanceOwner = "Instance";

int KeywordColumn(const mapping::TableAccess& table) {
  return table.Column({kKeywordSpellings[0], kKeywordSpellings[1]});
}

}  // namespace

HRESULT ORNEPipISOAttributeMapping::GetAttributeName(const ORNUnicodeString* type,
                                                     const ORNUnicodeString* iso_attribute_name,
                                                     std::optional<ORNUnicodeString>* attribute_name,
                                                     bool* instance) {
  if (type == nullptr || iso_attribute_name == nullptr || attribute_name == nullptr || instance == nullptr)
    return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    attribute_name->reset();
    *instance = false;
    const bool owner_switch = orn::sw::VariableStatusOn(orn::sw::kISOGenInstanceAttribute);

    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const int name_col = table.Column({kAttributeName});
    const int keyword_col = KeywordColumn(table);
    const int type_col = table.Column({kType});
    const int owner_col = owner_switch ? table.Column({kOwner}) : 0;
    if (name_col == 0 || keyword_col == 0 || type_col == 0) return E_FAIL;

    // Only rows whose keyword cell is the keyword can match; visit them in order.
    for (int row = table.FindRow(keyword_col, *iso_attribute_name, 2); row != 0;
         row = table.FindRow(keyword_col, *iso_attribute_name, row + 1)) {
      *instance = false;
      const ORNUnicodeString* row_type = table.CellRef(row, type_col);
      const ORNUnicodeString* keyword = table.CellRef(row, keyword_col);
      if (!row_type || !keyword || !(*row_type == *type) || !(*keyword == *iso_attribute_name)) continue;
      const ORNUnicodeString* name = table.CellRef(row, name_col);
      if (!name) continue;  // a short row matches nothing
      if (owner_col != 0) {
        const ORNUnicodeString* owner = table.CellRef(row, owner_col);
        *instance = owner && owner->View() == kInstanceOwner;
      }
      if (name->IsEmpty()) return E_FAIL;
      *attribute_name = *name;
      return S_OK;
    }
    return S_OK;
  });
}

HRESULT ORNEPipISOAttributeMapping::ListISOAttributeNames(const ORNUnicodeString* type, ORNIStringList** names) {
  if (type == nullptr || names == nullptr) return E_INVALIDARG;
  *names = nullptr;
  return mapping::GuardedCall([&]() -> HRESULT {
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const int keyword_col = KeywordColumn(table);
    const int type_col = table.Column({kType});
    if (keyword_col == 0 || type_col == 0) return E_FAIL;

    ORNPtr<ORNIStringList> list = orn::MakeStringList({});
    for (int row = table.FindRow(type_col, *type, 2); row != 0; row = table.FindRow(type_col, *type, row + 1)) {
      const ORNUnicodeString* row_type = table.CellRef(row, type_col);
      if (!row_type || !(*row_type == *type)) continue;
      const ORNUnicodeString* keyword = table.CellRef(row, keyword_col);
      if (!keyword || keyword->IsEmpty()) continue;
      // A keyword appears once, at the place of its last row.
      (void)list->Remove(*keyword);
      unsigned int count = 0;
      (void)list->Count(&count);
      (void)list->Add(count, *keyword);
    }
    unsigned int count = 0;
    (void)list->Count(&count);
    if (count == 0) return S_FALSE;
    *names = list.Detach();
    return S_OK;
  });
}

HRESULT ORNEPipISOAttributeMapping::GetISOAttributeNames(const ORNUnicodeString* type,
                                                         const ORNUnicodeString* attribute_name,
                                                         ORNListValORNUnicodeString* iso_attribute_names) {
  if (type == nullptr || attribute_name == nullptr || iso_attribute_names == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_attribute_names->RemoveAll();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const int name_col = table.Column({kAttributeName});
    const int keyword_col = KeywordColumn(table);
    const int type_col = table.Column({kType});
    if (name_col == 0 || keyword_col == 0 || type_col == 0) return E_FAIL;

    // Every matching row counts; the result is that of the last one.
    HRESULT result = S_OK;
    for (int row = table.FindRow(name_col, *attribute_name, 2); row != 0;
         row = table.FindRow(name_col, *attribute_name, row + 1)) {
      const ORNUnicodeString* row_type = table.CellRef(row, type_col);
      const ORNUnicodeString* name = table.CellRef(row, name_col);
      const ORNUnicodeString* keyword = table.CellRef(row, keyword_col);
      if (!row_type || !name || !keyword) continue;
      if (!(*row_type == *type) || !(*name == *attribute_name)) continue;
      if (keyword->IsEmpty()) {
        result = E_FAIL;
      } else {
        iso_attribute_names->Append(*keyword);
        result = S_OK;
      }
    }
    return result;
  });
}
