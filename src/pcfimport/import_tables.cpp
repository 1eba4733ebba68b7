/*
 * Keeps the CSV mapping tables of an import run: it loads them from the starter files and adds the
 * rows a PCF needs beyond them. The constructor parses the tables and builds indexes over their
 * rows. After that a request is answered from an index, and on a miss a row is added, noted and
 * indexed, so that asking again gives the same answer and no second row. Table and index must
 * therefore change together, as the rows are not indexed again later. Texts hands out the tables
 * as they stand, so it belongs after the last request.
 */
#include "pcfimport/import_data.h"
#include "pcfimport/import_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pcfimport/record_writers.h"
#include "starter/starter_files.h"
#include "vocabulary/vocabulary.h"

namespace pcfimport {
namespace {

constexpr const char* kTablesDir = "tables/";
constexpr int kCategoryTypes = 20;  // ATTR-CATEGORY01 to 20, what the materials section reads

// The line break keeps the fields apart: "ab" with "c" and "a" with "bc" give different keys, as
// long as no field holds a line break itself.
std::string Key(const std::string& a, const std::string& b) { return a + '\n' + b; }
std::string Key(const std::string& a, const std::string& b, const std::string& c) { return a + '\n' + b + '\n' + c; }

// A row's cells by column name.
struct Cells {
  const CsvTable& table;
  std::size_t row;
  std::string operator[](const char* column) const { return table.Cell(row, table.Column(column)); }
};

// An SKEY a writer takes: at most four characters, none a comma or a quote
// (which a symbol row cannot hold as it stands).
// The longest start of `s` of at most `bytes` bytes that ends between two
// UTF-8 characters: a cut in a character would be no text.
std::string Utf8Prefix(const std::string& s, std::size_t bytes) {
  if (s.size() <= bytes) return s;
  // Reading s[n] is in range because s is longer than `bytes` here. For "abcé" (five bytes) cut at
  // 4, s[4] is the second byte of é, so n steps back to 3 and "abc" is returned.
  std::size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// A writer takes an SKEY of at most four bytes, as the run reads it.
std::string TakenSkey(const std::string& skey, std::string& why) {
  std::string s;
  // Commas and quotes go before the length is measured: "AB,CD" becomes "ABCD" and is not cut,
  // while "VAL,VE" becomes "VALVE" and then "VALV". `why` stays untouched when nothing changes,
  // and the reason for a cut replaces the one for dropped characters.
  for (char c : skey)
    if (c != ',' && c != '"') s += c;
  if (s.size() != skey.size()) why = "an SKEY with a comma or a quote is written without them";
  if (s.size() > 4) {
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    s = Utf8Prefix(s, 4);
    why = ascii ? "a writer takes an SKEY of at most four characters"
                : "a writer takes an SKEY of at most four bytes, whole characters of UTF-8";
  }
  return s;
}

// The letters a record without SKEY is given: a symbol row needs one.
std::string LettersOf(const std::string& keyword) {
  std::string letters;
  // Takes the first four characters that are neither hyphen nor space: "TEE-SET-ON" gives "TEES"
  // and "CAP" gives "CAP". Different keywords can give the same letters ("TEE-STUB" is "TEES"
  // too), so they do not identify a record alone.
  for (char c : keyword)
    if (c != '-' && c != ' ' && letters.size() < 4) letters += c;
  return letters;
}

}  // namespace

// Looks the type up in the vocabulary; a type that is unknown there, or has no keyword, is passed
// through as its own keyword.
std::string RecordKeywordOf(const std::string& iso_component) {
  const vocabulary::Term* type = vocabulary::FindIsoType(iso_component);
  return type == nullptr || type->keyword.empty() ? iso_component : std::string(type->keyword);
}

// The opposite direction to RecordKeywordOf, with the same fallback: a keyword without a type in
// the vocabulary stands for itself, so the symbol rows still get a component.
std::string IsoComponentOf(const std::string& keyword) {
  const vocabulary::Term* term = vocabulary::FindKeyword(keyword);
  return term == nullptr || term->iso_type.empty() ? keyword : std::string(term->iso_type);
}

// The tables must all be loaded before the loops below index them. The indexes are filled with
// emplace, which keeps the first entry of a key: where starter rows repeat a key, the earlier row
// answers.
ImportTables::ImportTables() {
  for (const starter::StarterFile& file : starter::FilesOf("import")) {
    if (file.path.rfind(kTablesDir, 0) != 0) continue;
    std::string name(file.path.substr(std::string_view(kTablesDir).size()));
    name = name.substr(0, name.rfind('.'));
    tables_.emplace(name, CsvTable(name, std::string(file.text)));
  }
  // The starter rows, indexed as the added ones are.
  const CsvTable& attributes = Table("ISOAttributeMapping");
  for (std::size_t r = 0; r < attributes.Rows().size(); ++r) {
    const Cells c{attributes, r};
    attributes_.emplace(Key(c["Type"], c["ISOGenAttributeName"]),
                        AttributeName{c["AttributeName"], c["AttributeOwner"] == "Instance"});
    // Also collects names of rows that AttributeOf refuses, so a name made up later cannot
    // coincide with a name standing in the table.
    attribute_names_.insert(c["AttributeName"]);
    if (c["Type"].rfind("ATTR-CATEGORY", 0) == 0) category_types_.insert(c["Type"]);
  }
  const CsvTable& styles = Table("ISOEndStyleMapping");
  for (std::size_t r = 0; r < styles.Rows().size(); ++r) {
    const Cells c{styles, r};
    // Several styles may share one code. Looking up by code gives the first style listed with it,
    // while looking up by style gives each style its own code.
    style_of_code_.emplace(c["ISOgenEndStyle"], c["EndStyle"]);
    code_of_style_.emplace(c["EndStyle"], c["ISOgenEndStyle"]);
  }
  const CsvTable& sizes = Table("ISONominalSizeMapping");
  for (std::size_t r = 0; r < sizes.Rows().size(); ++r) {
    const Cells c{sizes, r};
    const std::string text = c["NominalSize"];
    // The unit is told from the ending of the size's text: "4in" is indexed under inches, "DN100"
    // under millimetres. The size itself passes through Number, as in NominalSizeText, so that
    // both sides build the same key.
    const bool inch = text.size() > 2 && text.compare(text.size() - 2, 2, "in") == 0;
    sizes_.emplace(Key(inch ? "in" : "mm", Number(std::strtod(c["ISOGenSize"].c_str(), nullptr))), text);
  }
  const CsvTable& symbols = Table("ISOSymbols");
  for (std::size_t r = 0; r < symbols.Rows().size(); ++r) {
    const Cells c{symbols, r};
    // The end style is part of the key, so a symbol row bound to an end style is kept apart from
    // the row without one, which is the one SymbolFor asks for.
    symbols_.emplace(Key(c["ISOComponent"], c["ISOSymbol"], c["EndStyle"]), c["PipingSymbol"]);
    symbol_rows_.emplace(c["PipingSymbol"], symbols.Rows()[r]);
  }
  const CsvTable& options = Table("ISOComponentOptions");
  for (std::size_t r = 0; r < options.Rows().size(); ++r) options_.insert(Cells{options, r}["COMPONENT-IDENTIFIER"]);
  const CsvTable& units = Table("ISOUnitMapping");
  for (std::size_t r = 0; r < units.Rows().size(); ++r) {
    const Cells c{units, r};
    units_.emplace(c["Dimension"], c["ISOGenUnit"]);
  }
}

// A name with no table yet gets an empty one instead of an error, so a misspelt name would show
// only in the result.
CsvTable& ImportTables::Table(const std::string& name) { return tables_[name]; }

std::optional<AttributeName> ImportTables::AttributeOf(const std::string& type, const std::string& keyword) const {
  const auto it = attributes_.find(Key(type, keyword));
  if (it == attributes_.end()) return std::nullopt;
  const std::string& name = it->second.name;
  // Rows for keywords a rule or the run computes name no attribute.
  if (name.empty() || name == "USER-DEFINED" || name == "KORVELANDIUM-DEFINED") return std::nullopt;
  return it->second;
}

// The new name is "PCF " and the keyword, with underscores added while it is taken: "PCF X", then
// "PCF X_".
AttributeName ImportTables::AttributeFor(const std::string& type, const std::string& keyword) {
  if (const auto name = AttributeOf(type, keyword)) return *name;
  CsvTable& t = Table("ISOAttributeMapping");
  std::string name = "PCF " + keyword;
  while (attribute_names_.count(name)) name += "_";
  t.AddRow({{"AttributeName", name}, {"ISOGenAttributeName", keyword}, {"Type", type}, {"AttributeOwner", "Instance"}});
  Note(t.Name(), name + "," + keyword + "," + type + ",Instance");
  attribute_names_.insert(name);
  // Assigned, not emplaced: the key may already hold a row that names no attribute, and that entry
  // has to give way or the next call would add another row.
  attributes_[Key(type, keyword)] = {name, true};
  return {name, true};
}

// First asks the categories in use for the keyword. Failing that, the keyword takes the lowest
// category number without any rows, whole: with 01 and 02 in use it gets ATTR-CATEGORY03. Once all
// twenty are in use the result is empty, and the caller has to deal with that.
std::optional<AttributeName> ImportTables::CategoryAttributeFor(const std::string& keyword) {
  for (const std::string& type : category_types_)
    if (const auto name = AttributeOf(type, keyword)) return name;
  for (int n = 1; n <= kCategoryTypes; ++n) {
    char type[24];
    std::snprintf(type, sizeof type, "ATTR-CATEGORY%02d", n);
    if (category_types_.count(type)) continue;
    CsvTable& t = Table("ISOAttributeMapping");
    std::string name = "PCF " + keyword;
    while (attribute_names_.count(name)) name += "_";
    // The materials section reads the items' attributes from their references.
    t.AddRow({{"AttributeName", name}, {"ISOGenAttributeName", keyword}, {"Type", type}});
    Note(t.Name(), name + "," + keyword + "," + type + ",");
    attribute_names_.insert(name);
    category_types_.insert(type);
    attributes_[Key(type, keyword)] = {name, false};
    return AttributeName{name, false};
  }
  return std::nullopt;
}

// A code without a style becomes a style of the same name, and both directions are indexed, so
// CodeOf gives the code back.
std::string ImportTables::EndStyleFor(const std::string& code) {
  if (const auto it = style_of_code_.find(code); it != style_of_code_.end()) return it->second;
  CsvTable& t = Table("ISOEndStyleMapping");
  t.AddRow({{"EndStyle", code}, {"ISOgenEndStyle", code}});
  Note(t.Name(), code + "," + code);
  style_of_code_[code] = code;
  code_of_style_[code] = code;
  return code;
}

std::string ImportTables::CodeOf(const std::string& end_style) const {
  const auto it = code_of_style_.find(end_style);
  return it == code_of_style_.end() ? std::string() : it->second;
}

std::string ImportTables::NoEndStyle() {
  if (code_of_style_.count("NONE")) return "NONE";
  // A code of other than two characters is neither written nor appended.
  CsvTable& t = Table("ISOEndStyleMapping");
  t.AddRow({{"EndStyle", "NONE"}, {"ISOgenEndStyle", "NONE"}});
  Note(t.Name(), "NONE,NONE");
  code_of_style_["NONE"] = "NONE";
  return "NONE";
}

// Marking "BW" with "PCF-W1" gives the style "BW PCF-W1" with the code of "BW", so the end keeps
// its code while the joint rows can name it alone. An empty style is marked on the basis of NONE.
std::string ImportTables::MarkedStyle(const std::string& style, const std::string& mark) {
  const std::string base = style.empty() ? NoEndStyle() : style;
  const std::string marked = base + " " + mark;
  if (code_of_style_.count(marked)) return marked;
  std::string code = CodeOf(base);
  // A style without a known code lends its own name as the code.
  if (code.empty()) code = base;
  CsvTable& t = Table("ISOEndStyleMapping");
  t.AddRow({{"EndStyle", marked}, {"ISOgenEndStyle", code}});
  Note(t.Name(), marked + "," + code);
  // Only the index by style learns the marked style. Were it entered by code too, EndStyleFor
  // could give a joint's style to ends that are not at that joint.
  code_of_style_[marked] = code;
  return marked;
}

// Remembers just the last size asked for; bore and unit must both match exactly, otherwise
// NominalSizeText does the lookup and may add a row.
std::string ImportTables::NominalSizeFor(double bore, bool inch) {
  // Ends mostly have the bore of the end before them.
  if (last_size_ && last_size_->bore == bore && last_size_->inch == inch) return last_size_->text;
  std::string text = NominalSizeText(bore, inch);
  last_size_ = LastSize{bore, inch, text};
  return text;
}

std::string ImportTables::NominalSizeText(double bore, bool inch) {
  const std::string number = Number(bore);
  const std::string key = Key(inch ? "in" : "mm", number);
  if (const auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  // A bore of 100 becomes "DN100" in millimetres and "100in" in inches; the constructor's test for
  // the ending relies on this spelling.
  const std::string wanted = inch ? number + "in" : "DN" + number;
  CsvTable& t = Table("ISONominalSizeMapping");
  t.AddRow({{"NominalSize", wanted}, {"ISOGenSize", number}});
  Note(t.Name(), wanted + "," + number);
  sizes_[key] = wanted;
  return wanted;
}

// Settles the SKEY that the symbol row holds, the SKEY the record is written with, and the end
// style the part needs where the writer appends that style's code. These can differ, so the row is
// looked up by row_skey and not by the SKEY as read. `why` tells what could not be kept; a later
// reason replaces an earlier one.
SymbolChoice ImportTables::SymbolFor(const std::string& keyword, const std::string& skey, const std::string& type) {
  using pcf::Suffix;
  const RecordWriter writer = WriterOf(keyword, type);
  const std::string iso_component = type.empty() ? IsoComponentOf(keyword) : type;
  SymbolChoice choice;
  std::string s = TakenSkey(skey, choice.why);
  // A record without SKEY gets its keyword's letters, two where the writer takes two.
  if (s.empty()) s = LettersOf(keyword).substr(0, writer.suffix == pcf::Suffix::FirstRequired ? 2 : 4);
  std::string row_skey = s;
  choice.written = s;
  if (keyword == "PIPE") {
    row_skey = "PIPE";
  } else if (!writer.skey_line) {
    // GASKET and NOZZLE: the row names the type; the record has no SKEY line.
    row_skey = keyword == "NOZZLE" ? "NOZZLE" : "GASKET";
    choice.written.clear();
    if (!skey.empty()) choice.why = "the module writes no SKEY line for a " + keyword;
  } else if (writer.nut && s != "BNUT") {
    row_skey = choice.written = "BNUT";
    choice.why = "the module writes a NUT with the SKEY BNUT only";
  } else if (AppendsEndStyle(writer.suffix) && !(writer.suffix == Suffix::AfterNotOp && s == "OP")) {
    // "ABCD" gives the row "AB" and the end style for the code "CD", while `written` stays "ABCD".
    // The prefix test turns away an SKEY whose second byte lies inside a character, since halving
    // it would break that character.
    if (writer.suffix == Suffix::FirstRequired && s.size() == 4 && Utf8Prefix(s, 2).size() == 2) {
      // Written as its first two characters and the part's end style code.
      row_skey = s.substr(0, 2);
      choice.end_style = EndStyleFor(s.substr(2));
    } else if (writer.suffix == Suffix::FirstRequired && s.size() != 2) {
      // Doubling makes one character long enough: "A" gives "AA", and "ABC" gives "AB". If the cut
      // would split a character the result is not two bytes, and the keyword's letters step in.
      row_skey = choice.written = Utf8Prefix(s + s, 2);
      if (row_skey.size() != 2) row_skey = choice.written = LettersOf(keyword).substr(0, 2);
      choice.end_style = NoEndStyle();
      choice.why = A(keyword) + "'s writer takes an SKEY of two characters and the part's end style code";
    } else if (s.size() == 2) {
      // A code of no two characters is appended as nothing: the SKEY stays as it is.
      choice.end_style = NoEndStyle();
    }
  }
  const std::string key = Key(iso_component, row_skey, "");
  if (const auto it = symbols_.find(key); it != symbols_.end()) {
    choice.piping_symbol = it->second;
    return choice;
  }
  CsvTable& t = Table("ISOSymbols");
  // A gasket's and a nozzle's symbol is named as the type: the message
  // records know a neighbour of that name as one that takes no message.
  std::string name = writer.skey_line || keyword == "PIPE" ? keyword + "-" + s : row_skey;
  // The name can be taken although the key is new, for instance by a starter row for another
  // component; the count then starts at "-2". As the name holds the whole SKEY, "ABCD" and "ABEF"
  // with the common row "AB" share the symbol named after whichever came first.
  for (int n = 2; symbol_rows_.count(name); ++n) name = keyword + "-" + s + "-" + std::to_string(n);
  t.AddRow({{"PipingSymbol", name}, {"ISOSymbol", row_skey}, {"ISOComponent", iso_component}});
  Note(t.Name(), name + "," + row_skey + "," + iso_component);
  symbols_[key] = name;
  // The cells stand in the order of the table's columns, because SymbolVariant reads them back by
  // column index.
  symbol_rows_[name] = {name, row_skey, iso_component, ""};
  choice.piping_symbol = name;
  return choice;
}

// Copies a symbol's row under a longer name, so that parts drawn alike can have different bolt
// rows. A symbol without a row is returned unchanged, so the caller cannot count on a new name.
std::string ImportTables::SymbolVariant(const std::string& symbol, const std::string& suffix) {
  const std::string name = symbol + suffix;
  if (symbol_rows_.count(name)) return name;
  const auto row = symbol_rows_.find(symbol);
  if (row == symbol_rows_.end()) return symbol;
  CsvTable& t = Table("ISOSymbols");
  const CsvTable& read = t;
  const auto cell = [&](const char* column) {
    const int c = read.Column(column);
    return c >= 0 && static_cast<std::size_t>(c) < row->second.size() ? row->second[static_cast<std::size_t>(c)]
                                                                       : std::string();
  };
  const std::vector<std::string> cells = {name, cell("ISOSymbol"), cell("ISOComponent"), cell("EndStyle")};
  t.AddRow({{"PipingSymbol", cells[0]}, {"ISOSymbol", cells[1]}, {"ISOComponent", cells[2]}, {"EndStyle", cells[3]}});
  Note(t.Name(), cells[0] + "," + cells[1] + "," + cells[2]);
  symbol_rows_[name] = cells;
  return name;
}

// The first call for each kind of bend decides: it is marked as settled even when no row is added,
// and later SKEYs for that kind change nothing.
void ImportTables::PipeBendSkey(bool teed, const std::string& skey) {
  const std::string symbol = teed ? "PIPE_BEND_TEED" : "PIPE_BEND";
  // The run's own SKEY when the table has no row for the bend.
  if (pipe_bends_.count(symbol) || (skey == "PBBW" && !symbol_rows_.count(symbol))) {
    pipe_bends_.insert(symbol);
    return;
  }
  pipe_bends_.insert(symbol);
  std::string why;
  const std::string s = TakenSkey(skey, why);
  if (s.empty()) return;
  const std::string iso = teed ? "FLANGED_BEND" : "ANGLE_BEND";
  CsvTable& t = Table("ISOSymbols");
  t.AddRow({{"PipingSymbol", symbol}, {"ISOSymbol", s}, {"ISOComponent", iso}});
  Note(t.Name(), symbol + "," + s + "," + iso);
  symbol_rows_[symbol] = {symbol, s, iso, ""};
}

// The keyword itself serves as symbol name and component, so there is one row for each keyword. A
// starter row or an earlier call wins over a later SKEY.
void ImportTables::SetOnSkey(const std::string& keyword, const std::string& skey) {
  if (symbol_rows_.count(keyword)) return;
  std::string why;
  std::string s = TakenSkey(skey, why);
  if (s.empty()) s = LettersOf(keyword);
  CsvTable& t = Table("ISOSymbols");
  t.AddRow({{"PipingSymbol", keyword}, {"ISOSymbol", s}, {"ISOComponent", keyword}});
  Note(t.Name(), keyword + "," + s + "," + keyword);
  symbol_rows_[keyword] = {keyword, s, keyword, ""};
}

void ImportTables::OptionsFor(const std::string& identifier, const std::vector<std::string>& options) {
  // An identifier with options in the starter table keeps those; the given ones are then not
  // added.
  if (!options_.insert(identifier).second) return;
  CsvTable& t = Table("ISOComponentOptions");
  for (const std::string& option : options) {
    t.AddRow({{"COMPONENT-IDENTIFIER", identifier}, {"COMPONENT-OPTION", option}});
    Note(t.Name(), identifier + "," + option);
  }
}

std::size_t ImportTables::LinesHash::operator()(const LabelledLines& lines) const {
  // Multiplying before each addition makes the position count, so the same lines in another order
  // are hashed as another list.
  std::size_t h = lines.size();
  const std::hash<std::string> hash;
  for (const auto& [label, value] : lines) {
    h = h * 0x9e3779b97f4a7c15ull + hash(label);
    h = h * 0x9e3779b97f4a7c15ull + hash(value);
  }
  return h;
}

// Welds with the same lines in the same order share a type, numbered from "PCF-W1" by first use.
std::string ImportTables::WeldTypeFor(const LabelledLines& lines) {
  if (const auto it = weld_types_.find(lines); it != weld_types_.end()) return it->second;
  std::string type = "PCF-W" + std::to_string(weld_types_.size() + 1);
  CsvTable& t = Table("ISOWeldAttributeValues");
  for (const auto& [label, value] : lines) {
    t.AddRow({{"ISOWeldType", type}, {"ISOAttributeName", label}, {"ISOAttributeValue", value}});
    Note(t.Name(), type + "," + label + "," + value);
  }
  weld_types_[lines] = type;
  return type;
}

void ImportTables::WeldJoint(const std::string& style1, const std::string& style2, const std::string& weld_type) {
  CsvTable& t = Table("ISOWeldMapping");
  // The row is written for both orders of the two styles. When they are equal, the second pass
  // finds its key taken and one row remains; a pair already mapped keeps its first weld type.
  for (const auto& [a, b] : {std::pair{style1, style2}, std::pair{style2, style1}}) {
    if (!weld_joints_.insert(Key(a, b)).second) continue;
    t.AddRow({{"KELTAEndStyle1", a}, {"KELTAEndStyle2", b}, {"ISOWeldType", weld_type}});
    Note(t.Name(), a + "," + b + "," + weld_type);
  }
}

void ImportTables::ImbeddedMessage(bool by_skey, const std::string& key, const std::string& source,
                                   const std::string& message_keyword, const std::string& status) {
  // Imbedded and joint messages share one set, and the leading word of the key keeps an SKEY, a
  // type and a joint of the same spelling apart.
  if (!messages_.insert(Key(by_skey ? "SKEY" : "TYPE", key)).second) return;
  CsvTable& t = Table("ISOMessageMapping");
  t.AddRow({{"Kind", "Imbedded"}, {by_skey ? "SKEY 1" : "ISO Component", key}, {"Text Source", source},
            {"Message Keyword", message_keyword}, {"Status", status}});
  Note(t.Name(), "Imbedded," + key + "," + source + "," + message_keyword);
}

void ImportTables::JointMessage(const std::string& style1, const std::string& style2, const std::string& source,
                                const std::string& message_keyword, const std::string& status) {
  // Unlike a weld, a joint's message gets one row, so a row for either order of the styles counts
  // as present.
  if (messages_.count(Key("JOINT", style1, style2)) || messages_.count(Key("JOINT", style2, style1))) return;
  messages_.insert(Key("JOINT", style1, style2));
  CsvTable& t = Table("ISOMessageMapping");
  t.AddRow({{"Kind", "Component"}, {"End Style 1", style1}, {"End Style 2", style2}, {"Text Source", source},
            {"Message Keyword", message_keyword}, {"Status", status}});
  Note(t.Name(), "Component," + style1 + "," + style2 + "," + source + "," + message_keyword);
}

std::string ImportTables::BoltSetFor(const std::string& quantity, const LabelledLines& lines) {
  const auto set = std::make_pair(quantity, lines);
  if (const auto it = bolt_sets_.find(set); it != bolt_sets_.end()) return it->second;
  CsvTable& values = Table("ISOBoltAttributeValues");
  std::string code;
  for (const auto& [label, value] : lines)
    if (label == "ITEM-CODE") code = value;
  std::string bolt = "PCF-" + (code.empty() ? std::string("BOLT") : code) + "-" + quantity;
  // Two sets may share item code and quantity but differ in another line. With one set known, the
  // second "PCF-X-8" becomes "PCF-X-8-2".
  if (bolt_ids_.count(bolt))
    for (const auto& [known, id] : bolt_sets_)
      if (id == bolt) bolt += "-" + std::to_string(bolt_sets_.size() + 1);
  std::vector<std::pair<std::string, std::string>> cells = {{"Bolt Identifier", bolt}};
  for (const auto& [label, value] : lines) {
    // Labels become columns as they turn up, before the row that fills them is added.
    if (values.Column(label) < 0) values.AddColumn(label);
    cells.emplace_back(label, value);
  }
  values.AddRow(cells);
  Note(values.Name(), bolt);
  bolt_sets_[set] = bolt;
  bolt_ids_.insert(bolt);
  return bolt;
}

void ImportTables::BoltRow(const std::string& size, const std::string& sub_part_type, const std::string& bolt,
                           const std::string& quantity) {
  // One row for each size and symbol, the first. ResolveBolts therefore asks for a symbol variant
  // for a part with another bolt set before it calls this.
  if (!bolt_rows_.insert(Key(size, sub_part_type)).second) return;
  CsvTable& mapping = Table("ISOBoltMapping");
  mapping.AddRow({{"Nominal Size", size}, {"Bolt Identifier", bolt}, {"Quantity", quantity}, {"EndStyle", "*"},
                  {"Rating", "*"}, {"Standard", "*"}, {"SubPartType", sub_part_type}});
  Note(mapping.Name(), size + "," + bolt + "," + quantity + ",*,*,*," + sub_part_type);
}

// Builds the whole table anew from units_, since a changed unit replaces a cell instead of adding
// a row. The six dimensions listed are written, one without a unit as an empty cell, and the
// Standard column is left empty.
void ImportTables::Unit(const std::string& dimension, const std::string& unit) {
  if (units_[dimension] == unit) return;
  units_[dimension] = unit;
  std::string text = "Dimension,ISOGenUnit,Standard\n";
  for (const char* row : {"NominalSize", "Co-ordinates", "Length", "Weight", "Bolt diameter", "Bolt length"})
    text += std::string(row) + "," + units_[row] + ",\n";
  tables_["ISOUnitMapping"] = CsvTable("ISOUnitMapping", text);
  Note("ISOUnitMapping", dimension + "," + unit);
}

// Header words that are no unit keywords are passed over. An unknown unit does not stop the loop:
// the others are still applied, the result is false, and `unknown` holds the last one met.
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
  bool understood = true;
  for (const auto& [keyword, word] : header_words) {
    const auto d = kDimensions.find(keyword);
    if (d == kDimensions.end()) continue;
    const auto w = kWords.find(word);
    if (w == kWords.end()) {
      if (unknown) *unknown = keyword + " " + word;
      understood = false;
      continue;
    }
    Unit(d->second, w->second);
  }
  return understood;
}

// Must name the same keywords as kDimensions in UseUnits, or a header line would be known here and
// passed over there.
bool ImportTables::KnowsUnit(const std::string& header_word) const {
  return header_word == "UNITS-BORE" || header_word == "UNITS-CO-ORDS" || header_word == "UNITS-WEIGHT" ||
         header_word == "UNITS-BOLT-DIA" || header_word == "UNITS-BOLT-LENGTH";
}

// Length has no entry among the dimensions of UseUnits and is set here; a word that is no unit of
// length leaves it as it was.
void ImportTables::UseLengthUnit(const std::string& header_word) {
  static const std::map<std::string, std::string> kWords = {{"MM", "mm"}, {"CM", "cm"}, {"M", "m"}, {"INCH", "in"}};
  if (const auto w = kWords.find(header_word); w != kWords.end()) Unit("Length", w->second);
}

// Puts back the directory and ending that the constructor took off, so "ISOSymbols" becomes
// "tables/ISOSymbols.csv". Tables without added rows are included.
std::map<std::string, std::string> ImportTables::Texts() const {
  std::map<std::string, std::string> texts;
  for (const auto& [name, table] : tables_) texts[kTablesDir + name + ".csv"] = table.Text();
  return texts;
}

}  // namespace pcfimport
