#include "pcfimport/import_data.h"
#include "pcfimport/import_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "starter/starter_files.h"
#include "vocabulary/vocabulary.h"

namespace pcfimport {
namespace {

constexpr const char* kTablesDir = "tables/";

bool Wild(const std::string& cell) { return cell.empty() || cell == "*"; }

bool SameNumber(const std::string& text, double value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && std::fabs(v - value) < 1e-6;
}

std::string Unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::string RecordKeywordOf(const std::string& iso_component) {
  const vocabulary::Term* type = vocabulary::FindIsoType(iso_component);
  return type == nullptr || type->keyword.empty() ? iso_component : std::string(type->keyword);
}

std::string IsoComponentOf(const std::string& keyword) {
  const vocabulary::Term* term = vocabulary::FindKeyword(keyword);
  return term == nullptr || term->iso_type.empty() ? keyword : std::string(term->iso_type);
}

ImportTables::ImportTables() {
  for (const starter::StarterFile& file : starter::FilesOf("import")) {
    if (file.path.rfind(kTablesDir, 0) != 0) continue;
    std::string name(file.path.substr(std::string_view(kTablesDir).size()));
    name = name.substr(0, name.rfind('.'));
    tables_.emplace(name, CsvTable(name, std::string(file.text)));
  }
}

CsvTable& ImportTables::Table(const std::string& name) { return tables_[name]; }

const CsvTable& ImportTables::Table(const std::string& name) const {
  static const CsvTable kEmpty;
  const auto it = tables_.find(name);
  return it == tables_.end() ? kEmpty : it->second;
}

std::optional<AttributeName> ImportTables::AttributeOf(const std::string& type, const std::string& keyword) const {
  const CsvTable& t = Table("ISOAttributeMapping");
  const int name = t.Column("AttributeName"), iso = t.Column("ISOGenAttributeName"), kind = t.Column("Type"),
            owner = t.Column("AttributeOwner");
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    if (t.Cell(r, kind) != type || t.Cell(r, iso) != keyword) continue;
    const std::string attribute = t.Cell(r, name);
    if (attribute.empty() || attribute == "USER-DEFINED" || attribute == "KORVELANDIUM-DEFINED") return std::nullopt;
    return AttributeName{attribute, t.Cell(r, owner) == "Instance"};
  }
  return std::nullopt;
}

AttributeName ImportTables::AddAttribute(const std::string& type, const std::string& keyword) {
  CsvTable& t = Table("ISOAttributeMapping");
  const std::string name = "PCF " + keyword;
  t.AddRow({{"AttributeName", name}, {"ISOGenAttributeName", keyword}, {"Type", type}, {"AttributeOwner", "Instance"}});
  Note(t.Name(), name + "," + keyword + "," + type + ",Instance");
  return {name, true};
}

std::vector<std::string> ImportTables::KeywordsOf(const std::string& type) const {
  const CsvTable& t = Table("ISOAttributeMapping");
  const int iso = t.Column("ISOGenAttributeName"), kind = t.Column("Type");
  std::vector<std::string> keywords;
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, kind) == type) keywords.push_back(t.Cell(r, iso));
  return keywords;
}

std::vector<std::string> ImportTables::CategoryTypes() const {
  const CsvTable& t = Table("ISOAttributeMapping");
  const int kind = t.Column("Type");
  std::vector<std::string> types;
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    const std::string type = t.Cell(r, kind);
    if (type.rfind("ATTR-CATEGORY", 0) == 0 && std::find(types.begin(), types.end(), type) == types.end())
      types.push_back(type);
  }
  return types;
}

std::string ImportTables::EndStyleFor(const std::string& code) {
  CsvTable& t = Table("ISOEndStyleMapping");
  const int style = t.Column("EndStyle"), iso = t.Column("ISOgenEndStyle");
  std::string first;
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    if (t.Cell(r, iso) != code) continue;
    // The style spelt as its code is the plainest reading; else the first row.
    if (t.Cell(r, style) == code) return code;
    if (first.empty() && t.Cell(r, style).find(" X ") == std::string::npos) first = t.Cell(r, style);
  }
  if (!first.empty()) return first;
  t.AddRow({{"EndStyle", code}, {"ISOgenEndStyle", code}});
  Note(t.Name(), code + "," + code);
  return code;
}

std::string ImportTables::NoEndStyle() {
  CsvTable& t = Table("ISOEndStyleMapping");
  const int style = t.Column("EndStyle");
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, style) == "NONE") return "NONE";
  // A code of other than two characters is not written.
  t.AddRow({{"EndStyle", "NONE"}, {"ISOgenEndStyle", "NONE"}});
  Note(t.Name(), "NONE,NONE");
  return "NONE";
}

std::string ImportTables::CodeOf(const std::string& end_style) const {
  const CsvTable& t = Table("ISOEndStyleMapping");
  const int style = t.Column("EndStyle"), iso = t.Column("ISOgenEndStyle");
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, style) == end_style) return t.Cell(r, iso);
  return {};
}

std::string ImportTables::NominalSizeFor(double bore, bool inch) {
  CsvTable& t = Table("ISONominalSizeMapping");
  const int size = t.Column("NominalSize"), iso = t.Column("ISOGenSize");
  const std::string number = Number(bore);
  const std::string wanted = inch ? number + "in" : "DN" + number;
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    const std::string text = t.Cell(r, size);
    const bool inch_text = text.size() > 2 && text.compare(text.size() - 2, 2, "in") == 0;
    if (inch_text == inch && SameNumber(t.Cell(r, iso), bore)) return text;
  }
  t.AddRow({{"NominalSize", wanted}, {"ISOGenSize", number}});
  Note(t.Name(), wanted + "," + number);
  return wanted;
}

SymbolChoice ImportTables::SymbolFor(const std::string& keyword, const std::string& skey,
                                     const std::string& iso_component) {
  CsvTable& t = Table("ISOSymbols");
  const int piping = t.Column("PipingSymbol"), symbol = t.Column("ISOSymbol"), iso = t.Column("ISOComponent"),
            style = t.Column("EndStyle");
  std::optional<SymbolChoice> prefixed;
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    if (RecordKeywordOf(t.Cell(r, iso)) != keyword && t.Cell(r, iso) != iso_component) continue;
    const std::string s = t.Cell(r, symbol);
    if (s == skey || skey.empty()) return {t.Cell(r, piping), t.Cell(r, style), ""};
    if (!prefixed && s.size() == 2 && skey.size() == 4 && skey.compare(0, 2, s) == 0 && t.Cell(r, style).empty())
      prefixed = SymbolChoice{t.Cell(r, piping), "", skey.substr(2)};
  }
  if (prefixed) return *prefixed;
  // A record without SKEY gets one of its keyword's letters: a symbol row needs one.
  std::string letters;
  for (char c : keyword)
    if (c != '-' && c != ' ' && letters.size() < 4) letters += c;
  const std::string written = skey.empty() ? letters : skey;
  const std::string name = keyword + "-" + written;
  t.AddRow({{"PipingSymbol", name}, {"ISOSymbol", written}, {"ISOComponent", iso_component}});
  Note(t.Name(), name + "," + written + "," + iso_component);
  return {name, "", ""};
}

void ImportTables::OptionsFor(const std::string& keyword) {
  CsvTable& t = Table("ISOComponentOptions");
  const int id = t.Column("COMPONENT-IDENTIFIER");
  const std::string iso_component = IsoComponentOf(keyword);
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, id) == keyword || t.Cell(r, id) == iso_component) return;
  // Members whose keyword has a blank ("VALVE-4 WAY") look their options up
  // by their ISO component type instead.
  for (const std::string& identifier : {keyword, iso_component}) {
    t.AddRow({{"COMPONENT-IDENTIFIER", identifier}, {"COMPONENT-OPTION", "NAME"}});
    Note(t.Name(), identifier + ",NAME");
    if (iso_component == keyword) break;
  }
}

std::string ImportTables::WeldTypeOfSkey(const std::string& skey) const {
  const CsvTable& t = Table("ISOWeldAttributeValues");
  const int type = t.Column("ISOWeldType"), name = t.Column("ISOAttributeName"), value = t.Column("ISOAttributeValue");
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, name) == "SKEY" && t.Cell(r, value) == skey) return t.Cell(r, type);
  return {};
}

std::vector<std::pair<std::string, std::string>> ImportTables::WeldPairs(const std::string& weld_type) const {
  const CsvTable& t = Table("ISOWeldMapping");
  const int a = t.Column("KELTAEndStyle1"), b = t.Column("KELTAEndStyle2"), type = t.Column("ISOWeldType");
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, type) == weld_type) pairs.emplace_back(t.Cell(r, a), t.Cell(r, b));
  return pairs;
}

std::string ImportTables::WeldTypeOf(const std::string& style1, const std::string& style2) const {
  const CsvTable& t = Table("ISOWeldMapping");
  const int a = t.Column("KELTAEndStyle1"), b = t.Column("KELTAEndStyle2"), type = t.Column("ISOWeldType");
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, a) == style1 && t.Cell(r, b) == style2) return t.Cell(r, type);
  return {};
}

bool ImportTables::HasJointMessage(const std::string& style1, const std::string& style2) const {
  const CsvTable& t = Table("ISOMessageMapping");
  const int kind = t.Column("Kind"), iso = t.Column("ISO Component"), s1 = t.Column("SKEY 1"),
            e1 = t.Column("End Style 1"), s2 = t.Column("SKEY 2"), e2 = t.Column("End Style 2");
  const auto takes = [](const std::string& cell, const std::string& style) { return cell.empty() || cell == style; };
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    if (t.Cell(r, kind) != "Component" || !t.Cell(r, iso).empty() || !t.Cell(r, s1).empty() || !t.Cell(r, s2).empty())
      continue;
    if (t.Cell(r, e1).empty() && t.Cell(r, e2).empty()) continue;
    if ((takes(t.Cell(r, e1), style1) && takes(t.Cell(r, e2), style2)) ||
        (takes(t.Cell(r, e1), style2) && takes(t.Cell(r, e2), style1)))
      return true;
  }
  return false;
}

std::vector<MessageRow> ImportTables::ComponentMessages(const std::string& keyword, const std::string& text) const {
  const CsvTable& t = Table("ISOMessageMapping");
  const int kind = t.Column("Kind"), iso = t.Column("ISO Component"), s1 = t.Column("SKEY 1"),
            e1 = t.Column("End Style 1"), s2 = t.Column("SKEY 2"), e2 = t.Column("End Style 2"),
            source = t.Column("Text Source"), word = t.Column("Message Keyword");
  std::vector<MessageRow> rows;
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, kind) == "Component" && t.Cell(r, word) == keyword && Unquoted(t.Cell(r, source)) == text)
      rows.push_back({t.Cell(r, iso), t.Cell(r, s1), t.Cell(r, e1), t.Cell(r, s2), t.Cell(r, e2)});
  return rows;
}

bool ImportTables::HasEmbeddedMessage(const std::string& keyword, const std::string& text) const {
  const CsvTable& t = Table("ISOMessageMapping");
  const int kind = t.Column("Kind"), source = t.Column("Text Source"), word = t.Column("Message Keyword");
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    if (t.Cell(r, kind) != "Imbedded" || t.Cell(r, word) != keyword) continue;
    const std::string s = t.Cell(r, source);
    if (Unquoted(s) == text || s.find('"') == std::string::npos) return true;
  }
  return false;
}

BoltRow ImportTables::BoltFor(const std::string& size, const std::string& sub_part_type, const std::string& quantity,
                              const std::map<std::string, std::string>& bolt_lines) {
  CsvTable& values = Table("ISOBoltAttributeValues");
  CsvTable& mapping = Table("ISOBoltMapping");
  const int id = values.Column("Bolt Identifier");
  const int m_size = mapping.Column("Nominal Size"), m_id = mapping.Column("Bolt Identifier"),
            m_quantity = mapping.Column("Quantity"), m_style = mapping.Column("EndStyle"),
            m_rating = mapping.Column("Rating"), m_standard = mapping.Column("Standard"),
            m_sub = mapping.Column("SubPartType"), m_spec = mapping.Column("Specification");
  const auto same_values = [&](std::size_t r) {
    for (const auto& [label, value] : bolt_lines) {
      const int c = values.Column(label);
      if (c >= 0 && values.Cell(r, c) != value) return false;
    }
    return true;
  };
  for (std::size_t r = 0; r < values.Rows().size(); ++r) {
    if (!same_values(r)) continue;
    const std::string bolt = values.Cell(r, id);
    // The first row of the size that takes this part decides; it must be this bolt set.
    for (std::size_t m = 0; m < mapping.Rows().size(); ++m) {
      if (mapping.Cell(m, m_size) != size || !mapping.Cell(m, m_spec).empty()) continue;
      if (!Wild(mapping.Cell(m, m_sub)) && mapping.Cell(m, m_sub) != sub_part_type) continue;
      if (mapping.Cell(m, m_id) != bolt || mapping.Cell(m, m_quantity) != quantity) break;
      const auto filter = [&](int c) { return Wild(mapping.Cell(m, c)) ? std::string() : mapping.Cell(m, c); };
      return {filter(m_rating), filter(m_standard), filter(m_style)};
    }
  }
  const auto code = bolt_lines.find("ITEM-CODE");
  const std::string bolt = "PCF-" + (code != bolt_lines.end() ? code->second : size) + "-" + quantity;
  std::vector<std::pair<std::string, std::string>> cells = {{"Bolt Identifier", bolt}};
  for (const auto& [label, value] : bolt_lines) cells.emplace_back(label, value);
  values.AddRow(cells, true);
  Note(values.Name(), bolt);
  mapping.AddRow({{"Nominal Size", size}, {"Bolt Identifier", bolt}, {"Quantity", quantity}, {"EndStyle", "*"},
                  {"Rating", "*"}, {"Standard", "*"}, {"SubPartType", sub_part_type}},
                 true);
  Note(mapping.Name(), size + "," + bolt + "," + quantity + ",*,*,*," + sub_part_type);
  return {};
}

bool ImportTables::Bolts(const std::string& size, const std::string& sub_part_type) const {
  const CsvTable& t = Table("ISOBoltMapping");
  const int m_size = t.Column("Nominal Size"), m_sub = t.Column("SubPartType"), m_spec = t.Column("Specification");
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, m_size) == size && t.Cell(r, m_spec).empty() &&
        (Wild(t.Cell(r, m_sub)) || t.Cell(r, m_sub) == sub_part_type))
      return true;
  return false;
}

std::string ImportTables::UnboltedSymbol(const std::string& symbol) {
  CsvTable& t = Table("ISOSymbols");
  const int piping = t.Column("PipingSymbol"), iso = t.Column("ISOSymbol"), component = t.Column("ISOComponent"),
            style = t.Column("EndStyle");
  const std::string name = symbol + "-Unbolted";
  for (std::size_t r = 0; r < t.Rows().size(); ++r)
    if (t.Cell(r, piping) == name) return name;
  for (std::size_t r = 0; r < t.Rows().size(); ++r) {
    if (t.Cell(r, piping) != symbol) continue;
    t.AddRow({{"PipingSymbol", name}, {"ISOSymbol", t.Cell(r, iso)}, {"ISOComponent", t.Cell(r, component)},
              {"EndStyle", t.Cell(r, style)}});
    Note(t.Name(), name + "," + t.Cell(r, iso) + "," + t.Cell(r, component));
    return name;
  }
  return symbol;
}

bool ImportTables::UseUnits(const std::map<std::string, std::string>& header_words, std::string* unknown) {
  // The header's words, as the unit table spells them.
  static const std::map<std::string, std::string> kWords = {{"MM", "mm"},    {"CM", "cm"},   {"M", "m"},
                                                             {"INCH", "in"}, {"KG", "kg"},   {"LBS", "LBS"},
                                                             {"POUND", "pound"}};
  static const std::map<std::string, std::string> kDimensions = {{"UNITS-BORE", "NominalSize"},
                                                                  {"UNITS-CO-ORDS", "Co-ordinates"},
                                                                  {"UNITS-WEIGHT", "Weight"},
                                                                  {"UNITS-BOLT-DIA", "Bolt diameter"},
                                                                  {"UNITS-BOLT-LENGTH", "Bolt length"}};
  CsvTable& t = Table("ISOUnitMapping");
  const int dimension = t.Column("Dimension"), unit = t.Column("ISOGenUnit");
  std::map<std::string, std::string> units;
  for (std::size_t r = 0; r < t.Rows().size(); ++r) units[t.Cell(r, dimension)] = t.Cell(r, unit);
  bool changed = false, understood = true;
  for (const auto& [keyword, word] : header_words) {
    const auto d = kDimensions.find(keyword);
    if (d == kDimensions.end()) continue;
    const auto w = kWords.find(word);
    if (w == kWords.end()) {
      if (unknown) *unknown = keyword + " " + word;
      understood = false;
      continue;
    }
    if (units[d->second] == w->second) continue;
    units[d->second] = w->second;
    changed = true;
    Note(t.Name(), d->second + "," + w->second);
  }
  if (changed) {
    std::string text = "Dimension,ISOGenUnit,Standard\n";
    for (const char* row : {"NominalSize", "Co-ordinates", "Length", "Weight", "Bolt diameter", "Bolt length"})
      text += std::string(row) + "," + units[row] + ",\n";
    tables_["ISOUnitMapping"] = CsvTable("ISOUnitMapping", text);
  }
  return understood;
}

std::map<std::string, std::string> ImportTables::Texts() const {
  std::map<std::string, std::string> texts;
  for (const auto& [name, table] : tables_) texts[kTablesDir + name + ".csv"] = table.Text();
  return texts;
}

}  // namespace pcfimport
