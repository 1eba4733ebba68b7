// An imported project's tables: the plain starter tables
// (src/starter/data/import) and the rows the import adds so that the
// module's run writes what the PCF carries, each found again by an index
// rather than by scanning the rows.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pcfimport/csv_table.h"
#include "pcfimport/import_data.h"

namespace pcfimport {

struct SymbolChoice {
  std::string piping_symbol;  // the part's V_SubPartType / V_PartType
  // The part's own end style, which its writer appends to the SKEY; empty
  // when its writer appends none.
  std::string end_style;
  std::string written;  // the SKEY the writer writes
  std::string why;      // why `written` is not the PCF's SKEY; empty when it is
};

struct AttributeName {
  std::string name;
  bool instance = false;
};

class ImportTables {
 public:
  ImportTables();  // the starter tables

  // The model attribute an ISOGEN keyword of `type` ("Component",
  // "Pipeline", "DESCRIPTION", ...) is read from.
  std::optional<AttributeName> AttributeOf(const std::string& type, const std::string& keyword) const;
  // The row's attribute, or a new row's: instance attribute "PCF <keyword>".
  AttributeName AttributeFor(const std::string& type, const std::string& keyword);
  // The reference attribute of a MATERIALS item line: a category row
  // ("ATTR-CATEGORYnn") of its own; none when all twenty are taken.
  std::optional<AttributeName> CategoryAttributeFor(const std::string& keyword);

  // A model end style whose code is `code`; a row "code,code" is added when none is.
  std::string EndStyleFor(const std::string& code);
  std::string CodeOf(const std::string& end_style) const;
  // A style whose code is no code: an end a PCF writes without one, whose
  // code is written nowhere and appended to no SKEY.
  std::string NoEndStyle();
  // `style` marked for the joints of one kind ("BW W1"): the same code, a
  // style of its own that the weld and message rows can name.
  std::string MarkedStyle(const std::string& style, const std::string& mark);

  // The V_NominalSize text of a bore; inch bores read as "2in". Rows are added as needed.
  std::string NominalSizeFor(double bore, bool inch);

  // The symbol of a record of `keyword` with `skey`: a row whose SKEY its
  // writer takes and writes as the PCF does where it can.
  SymbolChoice SymbolFor(const std::string& keyword, const std::string& skey, const std::string& iso_component = "");
  // A copy of the symbol row `symbol` under the name `symbol` + `suffix`.
  std::string SymbolVariant(const std::string& symbol, const std::string& suffix);
  // The pipe's bends are classified as one symbol, PIPE_BEND (PIPE_BEND_TEED
  // when teed): a row for it when the PCF's bends have an SKEY other than the
  // run's own.
  void PipeBendSkey(bool teed, const std::string& skey);

  // A set-on or stub is classified as the symbol of its keyword, on the pipe.
  void SetOnSkey(const std::string& keyword, const std::string& skey);

  // Options rows of a component identifier (a type keyword), when it has none.
  void OptionsFor(const std::string& identifier, const std::vector<std::string>& options);
  bool HasOptions(const std::string& identifier) const { return options_.count(identifier) > 0; }

  // The weld type whose attribute rows are `lines`; a new one when no type has them.
  std::string WeldTypeFor(const LabelledLines& lines);
  // A joint of these two end styles gets a weld of `weld_type` (both ways round).
  void WeldJoint(const std::string& style1, const std::string& style2, const std::string& weld_type);

  // An imbedded message of the records with this SKEY (`by_skey`) or of this
  // type keyword: its text source (a quoted text or an attribute), keyword and status.
  void ImbeddedMessage(bool by_skey, const std::string& key, const std::string& source,
                       const std::string& message_keyword, const std::string& status);
  // A message at the joints of these two end styles.
  void JointMessage(const std::string& style1, const std::string& style2, const std::string& source,
                    const std::string& message_keyword, const std::string& status);

  // The bolt identifier of a bolt set (its quantity and lines); rows are
  // added for a set no identifier has yet.
  std::string BoltSetFor(const std::string& quantity, const LabelledLines& lines);
  // Parts of this size and sub-part type are bolted with `bolt`.
  void BoltRow(const std::string& size, const std::string& sub_part_type, const std::string& bolt,
               const std::string& quantity);

  // The unit table rows of the header's UNITS- words ("UNITS-BORE" -> "INCH");
  // false, naming the first in `unknown`, for a word no unit row gives.
  bool UseUnits(const std::map<std::string, std::string>& header_words, std::string* unknown);
  // Whether the unit table has a row for the header's UNITS- word.
  bool KnowsUnit(const std::string& header_word) const;
  // The unit of lengths written as lengths (BEND-RADIUS): a co-ordinate
  // unit word of the header ("INCH").
  void UseLengthUnit(const std::string& header_word);

  std::vector<std::string> AddedRows() const { return added_; }
  // tables/NAME.csv -> text, every table.
  std::map<std::string, std::string> Texts() const;

 private:
  CsvTable& Table(const std::string& name);
  void Note(const std::string& table, const std::string& row) { added_.push_back(table + ": " + row); }
  void Unit(const std::string& dimension, const std::string& unit);
  std::string NominalSizeText(double bore, bool inch);

  std::map<std::string, CsvTable> tables_;
  std::vector<std::string> added_;
  // The indexes: each lookup finds its row without scanning the table.
  std::unordered_map<std::string, AttributeName> attributes_;  // type '\n' keyword
  std::set<std::string> attribute_names_, category_types_;
  std::unordered_map<std::string, std::string> style_of_code_, code_of_style_, sizes_;
  std::unordered_map<std::string, std::string> symbols_;  // iso component '\n' SKEY '\n' end style -> name
  std::unordered_map<std::string, std::vector<std::string>> symbol_rows_;  // name -> its cells
  std::set<std::string> options_, pipe_bends_;
  // Found again for every joint and bolt set: hashed, as they grow with the file.
  std::unordered_set<std::string> weld_joints_, messages_, bolt_rows_;
  struct LinesHash {
    std::size_t operator()(const LabelledLines& lines) const;
  };
  std::unordered_map<LabelledLines, std::string, LinesHash> weld_types_;
  std::map<std::pair<std::string, LabelledLines>, std::string> bolt_sets_;
  std::unordered_set<std::string> bolt_ids_;  // the values of bolt_sets_
  std::map<std::string, std::string> units_;
  // The size last asked for, which a size once given keeps.
  struct LastSize {
    double bore;
    bool inch;
    std::string text;
  };
  std::optional<LastSize> last_size_;
};

// The record keyword of an ISO component type ("ANGLE_ELBOW" -> "ELBOW"),
// by the vocabulary; the text itself for a type no keyword is written for.
std::string RecordKeywordOf(const std::string& iso_component);
// The ISO component type a new symbol row for a record keyword names: its
// primary type in the vocabulary ("BEND-TEED" -> "FLANGED_BEND"), else the
// keyword itself.
std::string IsoComponentOf(const std::string& keyword);

}  // namespace pcfimport
