// Lookups in "ISOSymbols" and "ISOComponentOptions": cells trimmed, the
// caller's texts not, every comparison exact.
#include "mapping/specification_values.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "mapping/table_access.h"

namespace {

// Answers three questions from two resource tables: the ISO symbol and component of a piping
// symbol, the options of a component identifier, and the attribute named in the piping symbol
// header. The lookups share one course: open the table, read its header, find the columns, then
// walk the rows from 2 on, though the attribute name needs the header alone. GetISOSymbol may
// collect candidate rows first and choose among them after the scan. Nothing read from a table is
// kept between calls; only the table and switch names below are built once.
const ORNUnicodeString kSymbolTable("ISOSymbols");
const ORNUnicodeString kOptionTable("ISOComponentOptions");
const ORNString kGenerationSwitch(orn::sw::kPCFGeneration);
const ORNString kInstanceSwitch(orn::sw::kISOGenInstanceAttribute);
constexpr std::string_view kPipingSymbolWords[] = {"PipingSymbol", "Piping-Symbol"};

// Symbols taken wherever they stand among the default rows.
constexpr std::string_view kSpecialSymbols[] = {"PIPE", "GASKET", "NOZZLE", "GAP", "BALLOON", "REINFORCE"};

bool IsSpecialSymbol(const ORNUnicodeString& symbol) {
  for (std::string_view word : kSpecialSymbols)
    if (symbol.View() == word) return true;
  return false;
}

// The piping symbol word a header cell contains, or empty.
std::string_view PipingSymbolWord(const ORNUnicodeString& header) {
  for (std::string_view word : kPipingSymbolWords)
    if (header.View().find(word) != std::string_view::npos) return word;
  return {};
}

// Columns count from 1, so 0 means that the header has no such cell.
struct SymbolColumns {
  int piping = 0, iso_symbol = 0, iso_component = 0, end_style = 0;
};

// Each header cell is tested in a fixed order and counts for one column at
// most; the rightmost cell of a column wins.
SymbolColumns FindSymbolColumns(const ORNListValORNUnicodeString& header, bool end_style_switch) {
  SymbolColumns cols;
  for (int c = 1; c <= header.Size(); ++c) {
    const ORNUnicodeString& h = header.At1(c);
    const std::string_view v = h.View();
    // A containment test, unlike the exact ones below, because this header may carry more text, as
    // in "PipingSymbol (V_Attribute)".
    if (!PipingSymbolWord(h).empty()) {
      cols.piping = c;
    } else if (v == "ISOSymbol" || v == "Iso-Symbol") {
      cols.iso_symbol = c;
    } else if (v == "ISOComponent" || v == "Iso-Component") {
      // With the switch off an "EndStyle" cell is passed over, end_style stays 0 and GetISOSymbol
      // ignores the end style it is given.
      cols.iso_component = c;
    } else if (end_style_switch && v == "EndStyle") {
      cols.end_style = c;
    }
  }
  return cols;
}

// A complete row met while no row for the wanted end style has turned up. The texts are owned
// copies, and an empty end_style marks a default row.
struct Candidate {
  ORNUnicodeString iso_symbol, iso_component, end_style;
};

// Special symbols, and WELD components with the switch on, pass for whatever length is asked. They
// therefore already compete in the first round, the one for two-character codes.
bool QualifiesAsDefault(const Candidate& c, int length, bool weld_switch) {
  return c.iso_symbol.GetLengthInChar() == length || IsSpecialSymbol(c.iso_symbol) ||
         (weld_switch && c.iso_component.View() == "WELD");
}

// What GetISOSymbol hands back, kept with the table for the run by its inputs.
struct SymbolAnswer {
  HRESULT result = S_OK;
  std::optional<ORNUnicodeString> iso_symbol, iso_component;
};
const mapping::KeptSlot<mapping::KeptAnswers<SymbolAnswer>> kSymbols;

SymbolAnswer LookUpSymbol(const mapping::TableAccess& table, const ORNUnicodeString& piping_symbol,
                          const ORNUnicodeString* end_style, bool generation_switch) {
  SymbolAnswer a;
  const auto done = [&a](HRESULT result) {
    a.result = result;
    return a;
  };
  const SymbolColumns cols = FindSymbolColumns(table.Header(), generation_switch);
  if (cols.piping == 0 || cols.iso_symbol == 0 || cols.iso_component == 0) return done(E_FAIL);

  const bool by_end_style = cols.end_style != 0 && end_style != nullptr && !end_style->IsEmpty();
  bool end_style_met = false;  // stays set for the rest of the scan
  HRESULT result = S_OK;
  std::vector<Candidate> candidates;
  // Only rows whose trimmed symbol cell is the symbol take part; visit them in order.
  for (int row = table.FindTrimmedRow(cols.piping, piping_symbol, 2); row != 0;
       row = table.FindTrimmedRow(cols.piping, piping_symbol, row + 1)) {
    const auto name_view = table.TrimmedView(row, cols.piping);
    if (!name_view || *name_view != piping_symbol.View()) continue;
    const auto symbol = table.TrimmedCellView(row, cols.iso_symbol);
    const auto component = table.TrimmedCellView(row, cols.iso_component);
    if (!symbol || !component) continue;  // a short row matches nothing
    // A row without an end style cell is a default row.
    const std::string_view row_style =
        by_end_style ? table.TrimmedCellView(row, cols.end_style).value_or(std::string_view()) : std::string_view();
    if (by_end_style && !row_style.empty() && row_style == end_style->View()) end_style_met = true;
    if (symbol->empty()) continue;
    a.iso_symbol = ORNUnicodeString(*symbol);
    if (component->empty()) {
      result = E_FAIL;
      continue;
    }
    a.iso_component = ORNUnicodeString(*component);
    result = S_OK;
    if (by_end_style && !end_style_met) {
      candidates.push_back({std::move(*a.iso_symbol), std::move(*a.iso_component), ORNUnicodeString(row_style)});
      a.iso_symbol.reset();
      a.iso_component.reset();
      continue;
    }
    // A row for exactly the given end style must carry a full SKEY.
    return done(end_style_met && a.iso_symbol->GetLengthInChar() != 4 ? E_FAIL : S_OK);
  }
  if (candidates.empty()) return done(result);

  // No row for the given end style: a default row decides, two-character
  // codes before four-character SKEYs. Rows for other end styles never do.
  a.iso_symbol.reset();
  a.iso_component.reset();
  for (const int length : {2, 4}) {
    for (const Candidate& c : candidates) {
      if (!c.end_style.IsEmpty() || !QualifiesAsDefault(c, length, generation_switch)) continue;
      a.iso_symbol = c.iso_symbol;
      a.iso_component = c.iso_component;
      return done(S_OK);
    }
  }
  return done(E_FAIL);
}

// What ListComponentOptions hands back, kept with the table for the run.
struct OptionsAnswer {
  HRESULT result = S_OK;
  std::vector<ORNUnicodeString> options;
};
const mapping::KeptSlot<mapping::KeptAnswers<OptionsAnswer>> kOptions;

OptionsAnswer ListOptions(const mapping::TableAccess& table, const ORNUnicodeString& component_identifier) {
  int id_col = 0, option_col = 0;
  table.Columns({{"COMPONENT-IDENTIFIER", &id_col}, {"COMPONENT-OPTION", &option_col}});
  if (id_col == 0 || option_col == 0) return {E_FAIL, {}};

  OptionsAnswer a;
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto id = table.TrimmedView(row, id_col);
    const auto option_view = table.TrimmedView(row, option_col);
    if (!id || !option_view || *id != component_identifier.View() || option_view->empty()) continue;
    // Each option once, at the place of its last row.
    const ORNUnicodeString option(*option_view);
    if (const auto seen = std::find(a.options.begin(), a.options.end(), option); seen != a.options.end())
      a.options.erase(seen);
    a.options.push_back(option);
  }
  if (a.options.empty()) a.result = E_FAIL;
  return a;
}

// The attribute the symbols' header names: "PipingSymbol (V_Attribute)"
// names the one between the parentheses; empty when none does.
const mapping::KeptSlot<mapping::KeptAnswers<ORNUnicodeString>> kSymbolAttribute;

ORNUnicodeString SymbolAttribute(const ORNListValORNUnicodeString& header) {
  const ORNUnicodeString* cell = nullptr;
  std::string_view word;
  for (const ORNUnicodeString& h : header) {
    if (h.IsEmpty()) continue;
    word = PipingSymbolWord(h);
    if (!word.empty()) {
      cell = &h;
      break;
    }
  }
  if (cell == nullptr) return {};

  std::string text = cell->Utf8();
  text.erase(text.find(word), word.size());
  auto strip = [&text](std::string_view chars, bool front, bool back) {
    if (front) text.erase(0, std::min(text.find_first_not_of(chars), text.size()));
    if (back) {
      const auto last = text.find_last_not_of(chars);
      text.erase(last == std::string::npos ? 0 : last + 1);
    }
    return !text.empty();
  };
  constexpr std::string_view kBlanks = " \t\r\n";
  if (!strip(kBlanks, true, true) || !strip("(", true, false) || !strip(")", false, true) ||
      !strip(kBlanks, true, true))
    return {};
  return ORNUnicodeString(std::move(text));
}

}  // namespace

HRESULT ORNEPipSpecificationValues::GetISOSymbol(const ORNUnicodeString* piping_symbol,
                                                 std::optional<ORNUnicodeString>* iso_symbol,
                                                 std::optional<ORNUnicodeString>* iso_component,
                                                 const ORNUnicodeString* end_style) {
  if (piping_symbol == nullptr || iso_symbol == nullptr || iso_component == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_symbol->reset();
    iso_component->reset();
    const bool generation_switch = orn::sw::VariableStatusOn(kGenerationSwitch);

    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kSymbolTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const std::string_view style = end_style != nullptr ? end_style->View() : std::string_view();
    const auto a = mapping::KeptAnswer(
        table, kSymbols, [&](mapping::AnswerKey& k) { k.Add(*piping_symbol).Add(style).Add(generation_switch); },
        [&] { return LookUpSymbol(table, *piping_symbol, end_style, generation_switch); });
    *iso_symbol = a->iso_symbol;
    *iso_component = a->iso_component;
    return a->result;
  });
}

HRESULT ORNEPipSpecificationValues::ListComponentOptions(const ORNUnicodeString* component_identifier,
                                                         ORNIStringList** options) {
  if (component_identifier == nullptr || options == nullptr) return E_INVALIDARG;
  *options = nullptr;
  return mapping::GuardedCall([&]() -> HRESULT {
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kOptionTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const auto a = mapping::KeptAnswer(
        table, kOptions, [&](mapping::AnswerKey& k) { k.Add(*component_identifier); },
        [&] { return ListOptions(table, *component_identifier); });
    if (a->result != S_OK) return a->result;
    *options = orn::MakeStringList(a->options).Detach();
    return S_OK;
  });
}

HRESULT ORNEPipSpecificationValues::GetPipingSymbolAttributeName(ORNUnicodeString& attribute_name) {
  return mapping::GuardedCall([&]() -> HRESULT {
    attribute_name = ORNUnicodeString();
    if (!orn::sw::VariableStatusOn(kInstanceSwitch)) return S_OK;

    mapping::TableAccess table;
    if (FAILED(table.Open(kSymbolTable, mapping::MissingTableReport::None))) return E_FAIL;
    if (!table.ReadHeader()) return E_FAIL;

    const auto a = mapping::KeptAnswer(
        table, kSymbolAttribute, [](mapping::AnswerKey&) {}, [&] { return SymbolAttribute(table.Header()); });
    attribute_name = *a;
    return S_OK;
  });
}
