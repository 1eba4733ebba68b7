// The demo plant's tables read backwards: which model value gives the PCF
// text the import found, with the rows added where the tables have none.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pcfimport/csv_table.h"

namespace pcfimport {

struct SymbolChoice {
  std::string piping_symbol;   // the part's V_SubPartType / V_PartType
  std::string end_style;       // the row's own end style, when it has one
  std::string code;            // the end style code the SKEY adds to the symbol
};

struct MessageRow {
  std::string iso_component, skey1, end_style1, skey2, end_style2;
};

struct BoltRow {
  std::string rating, standard, end_style;  // filters to give the part ("" for any)
};

struct AttributeName {
  std::string name;
  bool instance = false;
};

class ImportTables {
 public:
  ImportTables();  // the starter tables

  // The model attribute an ISOGEN keyword of `type` ("Component", "Pipeline",
  // "Spool", "DESCRIPTION", ...) is read from; none for computed keywords.
  std::optional<AttributeName> AttributeOf(const std::string& type, const std::string& keyword) const;
  // A row for a keyword the table lacks: read from instance attribute "PCF <keyword>".
  AttributeName AddAttribute(const std::string& type, const std::string& keyword);
  // The keywords of a type in table order (MATERIALS category lines).
  std::vector<std::string> KeywordsOf(const std::string& type) const;
  std::vector<std::string> CategoryTypes() const;

  // A model end style whose code is `code`; a row "code,code" is added when none is.
  std::string EndStyleFor(const std::string& code);
  std::string CodeOf(const std::string& end_style) const;
  // A style whose code is no code: the end of a pipe a PCF writes without one.
  std::string NoEndStyle();
  // The V_NominalSize text of a bore; inch bores read as "2in". Rows are added as needed.
  std::string NominalSizeFor(double bore, bool inch);

  SymbolChoice SymbolFor(const std::string& keyword, const std::string& skey, const std::string& iso_component);
  // A keyword without a row in the options table is not written at all:
  // one of its own ("KEYWORD,NAME") is added when none is.
  void OptionsFor(const std::string& keyword);

  // The weld type a joint weld's SKEY names; empty when no row gives it.
  std::string WeldTypeOfSkey(const std::string& skey) const;
  // End style pairs of the weld mapping that give `weld_type`.
  std::vector<std::pair<std::string, std::string>> WeldPairs(const std::string& weld_type) const;

  // The weld type the weld table gives two end styles; empty for none.
  std::string WeldTypeOf(const std::string& style1, const std::string& style2) const;
  // Whether a "Component" message row of no particular component takes two end styles.
  bool HasJointMessage(const std::string& style1, const std::string& style2) const;
  // "Component" message rows of this keyword and text.
  std::vector<MessageRow> ComponentMessages(const std::string& keyword, const std::string& text) const;
  bool HasEmbeddedMessage(const std::string& keyword, const std::string& text) const;

  // The bolt row that gives this bolt set at a part of `size` and `sub_part_type`;
  // rows are added (first, so they win) when none does.
  BoltRow BoltFor(const std::string& size, const std::string& sub_part_type, const std::string& quantity,
                  const std::map<std::string, std::string>& bolt_lines);

  // Whether the bolt table gives a part of this size and symbol a bolt set.
  bool Bolts(const std::string& size, const std::string& sub_part_type) const;
  // A symbol like `symbol` that no bolt row names (a joint the PCF bolts not).
  std::string UnboltedSymbol(const std::string& symbol);

  // The unit table rows of the header's UNITS- words ("UNITS-BORE" -> "INCH");
  // false, naming the first in `unknown`, for a word no unit row gives.
  bool UseUnits(const std::map<std::string, std::string>& header_words, std::string* unknown);

  std::vector<std::string> AddedRows() const { return added_; }
  // tables/NAME.csv -> text, every table.
  std::map<std::string, std::string> Texts() const;

 private:
  CsvTable& Table(const std::string& name);
  const CsvTable& Table(const std::string& name) const;
  void Note(const std::string& table, const std::string& row) { added_.push_back(table + ": " + row); }

  std::map<std::string, CsvTable> tables_;
  std::vector<std::string> added_;
};

// The record keyword of an ISO component type ("ANGLE_ELBOW" -> "ELBOW"),
// by the vocabulary; the text itself for a type no keyword is written for.
std::string RecordKeywordOf(const std::string& iso_component);
// The ISO component type a new symbol row for a record keyword names: its
// primary type in the vocabulary ("BEND-TEED" -> "FLANGED_BEND"), else the
// keyword itself.
std::string IsoComponentOf(const std::string& keyword);

}  // namespace pcfimport
