// Lookups in "ISOBoltAttributeValues": every column but the identifier is an
// attribute; names and values are handed back as stored.
#include "mapping/iso_bolt_attribute_values.h"

#include "mapping/table_access.h"

namespace {

struct ValuesAnswer {
  ORNListValORNUnicodeString names, values;
};
const mapping::KeptSlot<mapping::KeptAnswers<ValuesAnswer>> kValues;

ValuesAnswer LookUpValues(const mapping::TableAccess& table, const ORNUnicodeString& bolt_identifier) {
  const ORNListValORNUnicodeString& header = table.Header();
  // Here the first identifier header wins: a second one is an attribute of that name.
  int id_col = 0;
  for (int c = 1; c <= header.Size() && id_col == 0; ++c)
    if (header.At1(c).View() == "Bolt Identifier") id_col = c;
  if (id_col == 0) return {};

  ValuesAnswer a;
  const int columns = header.Size();
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto id = table.TrimmedCell(row, id_col);
    if (!id || !(*id == bolt_identifier)) continue;
    // Only a row with exactly the header's cells gives values.
    const bool same_width = table.Cell(row, columns) && !table.Cell(row, columns + 1);
    if (same_width) {
      for (int c = 1; c <= columns; ++c) {
        if (c == id_col) continue;
        a.names.Append(header.At1(c));
        a.values.Append(*table.Cell(row, c));
      }
    }
    return a;
  }
  return a;
}

}  // namespace

HRESULT ORNEPipISOBoltAttributeValues::GetBoltAttributeValues(const ORNUnicodeString& bolt_identifier,
                                                              ORNListValORNUnicodeString& attribute_names,
                                                              ORNListValORNUnicodeString& attribute_values) {
  return mapping::GuardedCall([&]() -> HRESULT {
    attribute_names.RemoveAll();
    attribute_values.RemoveAll();
    if (bolt_identifier.IsEmpty()) return E_INVALIDARG;

    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOBoltAttributeValues", mapping::MissingTableReport::Show); FAILED(hr))
      return hr;
    if (!table.ReadHeader()) return S_OK;
    const auto a = mapping::KeptAnswer(
        table, kValues, [&](mapping::AnswerKey& k) { k.Add(bolt_identifier); },
        [&] { return LookUpValues(table, bolt_identifier); });
    attribute_names = a->names;
    attribute_values = a->values;
    return S_OK;
  });
}
