// Checks of the model's parts against ISOSymbols: the symbol a part is
// classified by is read as the module reads it, and must have a row.
#include <algorithm>
#include <filesystem>
#include <string>

#include "filehost/check/project_check.h"
#include "filehost/check/table_specs.h"
#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/project/settings.h"
#include "filehost/tables/tables.h"
#include "host/runtime.h"
#include "host/text.h"

namespace filehost {
namespace {

// "<Unset>" and the like: the host marks an unset value with "Unset" after one character.
bool IsUnset(std::string_view value) { return value.empty() || value.find("Unset") == 1; }

// The attribute through the chain the host's type gives: the object's own,
// then its reference's.
std::string_view ChainAttribute(const ModelData& data, const ObjectData& object, std::string_view name) {
  // A present attribute ends the lookup even when its value is empty or "<Unset>"; the reference
  // is asked only when the object lacks the name altogether. The returned view points into the
  // model's own strings and must not outlive them.
  if (const std::string* own = object.FindAttribute(name)) return *own;
  if (object.reference != kNoObject)
    if (const std::string* ref = data.objects[static_cast<std::size_t>(object.reference)].FindAttribute(name))
      return *ref;
  return {};
}

// The attribute a header such as "PipingSymbol (V_Symbol)" names; empty when none.
std::string SymbolAttributeOfHeader(const Table& table) {
  if (table.rows.empty()) return {};
  for (int c = 1; c <= table.rows.front().Size(); ++c) {
    std::string cell(table.rows.front().At1(c).View());
    constexpr std::string_view kWord = "PipingSymbol", kHyphenated = "Piping-Symbol";
    // For "PipingSymbol (V_Symbol)" the word is cut out, leaving " (V_Symbol)"; trimming and
    // stripping the brackets gives "V_Symbol". The hyphenated spelling is tried only when the
    // plain one is absent, and length follows the spelling found so that exactly that word is
    // erased.
    std::size_t at = cell.find(kWord), length = kWord.size();
    if (at == std::string::npos) {
      at = cell.find(kHyphenated);
      length = kHyphenated.size();
    }
    if (at == std::string::npos) continue;
    std::string_view rest = orn::TrimBlanks(std::string_view(cell.erase(at, length)));
    while (!rest.empty() && rest.front() == '(') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ')') rest.remove_suffix(1);
    // The first header cell with the word decides. A bare "PipingSymbol" leaves nothing, and the
    // empty result sends SymbolOf to the part type attributes, just as when no cell has the word.
    return std::string(orn::TrimBlanks(rest));
  }
  return {};
}

struct PartSymbol {
  std::string symbol;
  std::string source;  // the attribute it was read from
};

// Picks the symbol in two stages: the attribute named by the header, if it has a value, and
// otherwise V_PartType for routes or V_SubPartType for other parts. The source travels with the
// symbol so that messages can name the attribute really used.
PartSymbol SymbolOf(const ModelData& data, const ObjectData& part, const std::string& header_attribute) {
  if (!header_attribute.empty()) {
    // The instance's value first, then the reference's (GetAttribute with and without the instance flag).
    std::string_view value;
    if (const std::string* own = part.FindAttribute(header_attribute)) value = *own;
    // An empty value on the part falls through to the reference here, unlike in ChainAttribute,
    // where a present but empty value is final.
    if (value.empty() && part.reference != kNoObject)
      if (const std::string* ref = data.objects[static_cast<std::size_t>(part.reference)].FindAttribute(header_attribute))
        value = *ref;
    if (!value.empty()) return {std::string(value), header_attribute};
  }
  const bool route = part.Has(ObjectKind::Route);
  const std::string attribute = route ? "V_PartType" : "V_SubPartType";
  const std::string_view value = ChainAttribute(data, part, attribute);
  // A route with no part type counts as "PIPE" and so still needs a row of that name. Any other
  // part yields an empty symbol, which CheckSymbols reports as a part left out.
  if (IsUnset(value)) return {route ? "PIPE" : "", attribute};
  return {std::string(value), attribute};
}

// A switch the settings do not list counts as off.
bool SwitchOn(const Settings& settings, const char* name) {
  const auto it = settings.switches.find(name);
  return it != settings.switches.end() && it->second;
}

}  // namespace

void CheckSymbols(const std::string& project_dir, const Model& model, const Tables& tables, const Settings& settings,
                  CheckReport& report) {
  const auto table = tables.Find("ISOSymbols");
  const TableSpec* spec = FindTableSpec("ISOSymbols");
  if (!table || table->rows.size() < 2 || spec == nullptr) return;  // the table checks report it
  // The column specs are taken by index, so the first three columns of the ISOSymbols entry in
  // KnownTables must stay symbol, ISO symbol, ISO component.
  const int symbol_col = FindColumn(*table, spec->columns[0]);
  const int iso_symbol_col = FindColumn(*table, spec->columns[1]);
  const int iso_component_col = FindColumn(*table, spec->columns[2]);
  if (symbol_col == 0 || iso_symbol_col == 0 || iso_component_col == 0) return;

  const std::string header_attribute =
      SwitchOn(settings, orn::sw::kISOGenInstanceAttribute) ? SymbolAttributeOfHeader(*table) : std::string();
  const std::string file = (std::filesystem::path(project_dir) / "model.json").string();
  const ModelData& data = model.Data();
  int parts = 0, matched = 0;
  std::vector<std::string> type_names;
  for (std::size_t p = 0; p < data.pipelines.size(); ++p) {
    const ObjectData& pipeline = data.objects[static_cast<std::size_t>(data.pipelines[p])];
    for (std::size_t j = 0; j < pipeline.members.size(); ++j) {
      const ObjectData& part = data.objects[static_cast<std::size_t>(pipeline.members[j])];
      if (part.route && part.route->route_only) continue;  // never part of a PCF
      ++parts;
      // Kept for the closing hint, which looks for type names written in the symbol column.
      type_names.push_back(part.type_name);
      const std::string path = "/pipelines/" + std::to_string(p) + "/parts/" + std::to_string(j);
      const PartSymbol symbol = SymbolOf(data, part, header_attribute);
      // Such a part is counted in parts but never in matched, so a model in which no part has a
      // symbol also gets the closing error.
      if (symbol.symbol.empty()) {
        report.warnings.push_back(LoadError::Reference(
            file, path, "part \"" + part.id + "\" has no " + symbol.source +
                            ": it is left out of the PCF (SymbolNotFound)", part.line));
        continue;
      }
      // The two findings are kept apart so that the message can tell a symbol with no row from one
      // whose rows all lack an ISO symbol or component. One complete row among duplicates is
      // enough.
      bool row = false, complete = false;
      for (std::size_t r = 1; r < table->rows.size(); ++r) {
        if (TrimmedCell(*table, r, symbol_col) != symbol.symbol) continue;
        row = true;
        complete = complete || (!TrimmedCell(*table, r, iso_symbol_col).empty() &&
                                !TrimmedCell(*table, r, iso_component_col).empty());
      }
      // An incomplete row still counts as a match, because the closing error is about keys that
      // never meet, not about unfilled cells.
      matched += row;
      if (!complete)
        report.errors.push_back(LoadError::Reference(
            file, path, "part \"" + part.id + "\": its " + symbol.source + " \"" + symbol.symbol + "\" has " +
                            (row ? "no row with both an ISO symbol and an ISO component in " : "no row in ") +
                            table->file + ", so the run stops at it (InvalidSymbolNameMsg)", part.line));
    }
  }
  if (parts == 0 || matched > 0) return;
  std::string message = "no part of the model matches a row: the symbol lookup keys on the parts' V_SubPartType "
                        "(V_PartType for pipes), not on their type names";
  for (std::size_t r = 1; r < table->rows.size(); ++r) {
    const std::string cell(TrimmedCell(*table, r, symbol_col));
    if (std::find(type_names.begin(), type_names.end(), cell) != type_names.end()) {
      message += " (\"" + cell + "\" is a type name)";
      break;
    }
  }
  report.errors.push_back(LoadError::Reference(table->file, "", message, table->lines.empty() ? 1 : table->lines[0]));
}

// Answers from the first row that is complete in the sense CheckSymbols uses, passing over earlier
// rows for the same symbol with blank cells. The result is empty when the table, a column, the
// symbol or such a row is lacking.
std::string IsoComponentOfPart(const ModelData& data, const ObjectData& part, const Table& symbols,
                               const Settings& settings) {
  const TableSpec* spec = FindTableSpec("ISOSymbols");
  if (spec == nullptr || symbols.rows.size() < 2) return {};
  const int symbol_col = FindColumn(symbols, spec->columns[0]);
  const int iso_symbol_col = FindColumn(symbols, spec->columns[1]);
  const int iso_component_col = FindColumn(symbols, spec->columns[2]);
  if (symbol_col == 0 || iso_symbol_col == 0 || iso_component_col == 0) return {};
  const std::string header_attribute =
      SwitchOn(settings, orn::sw::kISOGenInstanceAttribute) ? SymbolAttributeOfHeader(symbols) : std::string();
  const std::string symbol = SymbolOf(data, part, header_attribute).symbol;
  // The empty symbol is ruled out explicitly, since it would otherwise equal a row whose symbol
  // cell is blank.
  for (std::size_t r = 1; r < symbols.rows.size(); ++r)
    if (!symbol.empty() && TrimmedCell(symbols, r, symbol_col) == symbol &&
        !TrimmedCell(symbols, r, iso_symbol_col).empty() && !TrimmedCell(symbols, r, iso_component_col).empty())
      return std::string(TrimmedCell(symbols, r, iso_component_col));
  return {};
}

}  // namespace filehost
