// The descriptors of the resource tables.
#include "filehost/check/table_specs.h"

#include "filehost/tables/tables.h"
#include "host/text.h"

namespace filehost {

// The list is built on the first call and lives until the program ends, so the pointers
// FindTableSpec returns stay valid. CheckSymbols, CheckAttributeRows and CheckUnitRows take
// columns by index, so a new column must go after the ones they use.
const std::vector<TableSpec>& KnownTables() {
  // The fields of a column are names, required, contains. Only the symbol column of ISOSymbols
  // sets contains, because its heading may carry an attribute name, as in "PipingSymbol
  // (V_Symbol)"; the others must equal a heading exactly.
  static const std::vector<TableSpec> specs = {
      {"ISOAttributeMapping", TableNeed::Run, "the PCF attribute keywords of pipelines, components and spools",
       ColumnLookup::Named,
       {{{"AttributeName"}, true}, {{"ISOGenAttributeName", "ISOgenAttributeName"}, true}, {{"Type"}, true},
        {{"AttributeOwner"}, false}}},
      {"ISOUnitMapping", TableNeed::Run, "the PCF units", ColumnLookup::Named,
       {{{"Dimension"}, true}, {{"ISOGenUnit"}, true}, {{"Standard"}, false}}},
      {"ISOSymbols", TableNeed::Run, "the SKEY and ISO component type of each part", ColumnLookup::Named,
       {{{"PipingSymbol", "Piping-Symbol"}, true, true},
        {{"ISOSymbol", "Iso-Symbol"}, true},
        {{"ISOComponent", "Iso-Component"}, true},
        {{"EndStyle"}, false}}},
      {"ISOEndStyleMapping", TableNeed::Records, "their end styles", ColumnLookup::Named,
       {{{"EndStyle"}, true}, {{"ISOgenEndStyle"}, true}}},
      {"ISONominalSizeMapping", TableNeed::Records, "their bore sizes", ColumnLookup::Named,
       {{{"NominalSize"}, true}, {{"ISOGenSize"}, true}}},
      {"ISOBoltMapping", TableNeed::Optional, "the bolt sets of flanged joints", ColumnLookup::Named,
       {{{"Nominal Size"}, true},
        {{"Bolt Identifier"}, true},
        {{"Quantity"}, true},
        {{"EndStyle"}, false},
        {{"Rating"}, false},
        {{"Standard"}, false},
        {{"SubPartType"}, false},
        {{"Specification"}, false}}},
      {"ISOBoltAttributeValues", TableNeed::Optional, "the attributes of each bolt set", ColumnLookup::NamedOrFree,
       {{{"Bolt Identifier"}, true}}},
      {"ISOWeldMapping", TableNeed::Optional, "the weld type of each pair of end styles", ColumnLookup::Named,
       {{{"KELTAEndStyle1"}, true}, {{"KELTAEndStyle2"}, true}, {{"ISOWeldType"}, true}}},
      {"ISOWeldAttributeValues", TableNeed::Optional, "the attributes of each weld type", ColumnLookup::Named,
       {{{"ISOWeldType"}, true}, {{"ISOAttributeName"}, true}, {{"ISOAttributeValue"}, true}}},
      {"ISOMessageMapping", TableNeed::Optional, "the messages ISOGEN prints on the drawing", ColumnLookup::Positional,
       {}},
      {"ISOComponentOptions", TableNeed::Optional, "the component options of component records", ColumnLookup::Named,
       {{{"COMPONENT-IDENTIFIER"}, true}, {{"COMPONENT-OPTION"}, true}}},
  };
  return specs;
}

// Names are compared with case, and an unknown one gives nullptr, which callers must test for.
const TableSpec* FindTableSpec(std::string_view name) {
  for (const auto& spec : KnownTables())
    if (spec.name == name) return &spec;
  return nullptr;
}

int FindColumn(const Table& table, const ColumnSpec& column) {
  if (table.rows.empty()) return 0;
  const auto& header = table.rows.front();
  // The loop never stops at a hit, so a later match overwrites an earlier one: with the header
  // Type, Dimension, Type the result for "Type" is 3. When two accepted spellings stand in one
  // header, the rightmost cell wins, whatever their order in the spec.
  int found = 0;
  for (int c = 1; c <= header.Size(); ++c) {
    const std::string_view cell = header.At1(c).View();
    for (const auto& name : column.names)
      if (column.contains ? cell.find(name) != std::string_view::npos : cell == name) found = c;
  }
  return found;
}

// Row 0 is the header. A column of 0, as FindColumn gives for an absent one, yields an empty view,
// so callers may pass it on untested. The view points into the table and must not outlive it.
std::string_view TrimmedCell(const Table& table, std::size_t row, int column) {
  if (row >= table.rows.size() || column < 1 || column > table.rows[row].Size()) return {};
  // The blanks the mapping services strip.
  return orn::TrimBlanks(table.rows[row].At1(column).View());
}

}  // namespace filehost
