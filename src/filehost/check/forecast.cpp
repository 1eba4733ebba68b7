// The forecast's findings: each component a run left out or cut short, at
// the row or part to mend, with the reason its log entry gives and the fix.
#include "filehost/check/forecast.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/check/table_specs.h"
#include "filehost/tables/tables.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The text between `before` and the next `after` in `text`; empty when absent.
std::string Between(std::string_view text, std::string_view before, std::string_view after) {
  // Takes the first `before` and looks for `after` only past its end, so a quote can close both
  // marks: with `its SKEY "` and `"`, the reason `its SKEY "ABCD" takes` gives ABCD. A missing
  // `after` gives an empty string too, so callers can't tell it from an empty value.
  const auto from = text.find(before);
  if (from == std::string_view::npos) return {};
  const auto start = from + before.size();
  const auto to = text.find(after, start);
  return to == std::string_view::npos ? std::string() : std::string(text.substr(start, to - start));
}

// Left at its defaults (null part, empty path), it stands for a component that was not found among
// the pipelines' parts, so `part` needs a null test before use.
struct PartAt {
  const ObjectData* part = nullptr;
  std::string path;  // "/pipelines/0/parts/3"
};

// Turns dropped components into report errors in two stages: Add explains each one and gathers
// equal explanations into findings, then Flush writes them out. The gathering lets one faulty
// table row give one error naming the parts it affects. The object keeps references to the model
// data, the tables and the report, which must outlive it.
class Forecast {
 public:
  Forecast(const std::string& project_dir, const Model& model, const Tables& tables, CheckReport& report)
      : dir_(project_dir), data_(model.Data()), tables_(tables), report_(report),
        model_file_((fs::path(project_dir) / "model.json").string()) {
    // Paths are built from positions, in the same form the static checks use, because Add matches
    // findings to parts by comparing these strings.
    for (std::size_t p = 0; p < data_.pipelines.size(); ++p) {
      const ObjectData& pipeline = data_.objects[static_cast<std::size_t>(data_.pipelines[p])];
      for (std::size_t j = 0; j < pipeline.members.size(); ++j) {
        const ObjectData& part = data_.objects[static_cast<std::size_t>(pipeline.members[j])];
        parts_.push_back({&part, "/pipelines/" + std::to_string(p) + "/parts/" + std::to_string(j)});
      }
    }
  }

  void Add(const DroppedComponent& d) {
    // The component comes from the run's log by id alone; without a match the path stays empty,
    // and the static findings are left as they are.
    const PartAt at = Find(d.id);
    // The static checks' error about the part says it already; their warnings give way.
    if (!at.path.empty()) {
      // Findings reach the report only in Flush, so while components are being added this sees
      // just the errors that stood there before; two log entries about one part don't silence each
      // other.
      for (const auto& e : report_.errors)
        if (e.file == model_file_ && e.path == at.path) return;
      std::erase_if(report_.warnings, [&](const LoadError& w) { return w.file == model_file_ && w.path == at.path; });
    }
    // Note reads the id, symbol and partly-written flag through this pointer, so it must be set
    // before Explain runs.
    current_ = &d;
    Explain(d, at, kWhat);
  }

  // The findings, one per row to mend and reason: the parts it holds up, named.
  void Flush() {
    for (auto& f : findings_) {
      std::string parts;
      for (std::size_t i = 0; i < f.parts.size() && i < kPartsNamed; ++i)
        parts += (i == 0 ? "" : ", ") + f.parts[i];
      // With 12 parts, ten are named and the text ends in "and 2 more".
      if (f.parts.size() > kPartsNamed) parts += " and " + std::to_string(f.parts.size() - kPartsNamed) + " more";
      // The reason speaks of one part; said of several, of them all.
      if (f.parts.size() > 1) {
        // `rfind(..., 0) == 0` tests the start of the text only, and 6 and 9 are the lengths of ":
        // its " and ": it has ". So ": its SKEY" becomes ": their SKEY", while the same words
        // further on stay as they are.
        if (f.rest.rfind(": its ", 0) == 0) f.rest.replace(0, 6, ": their ");
        if (f.rest.rfind(": it has ", 0) == 0) f.rest.replace(0, 9, ": they have ");
      }
      // One part gives, for instance, `part "RED-1" (ConcentricReducer) is left out of the PCF: it
      // has no ...`; `rest` brings its own colon.
      std::string message = (f.parts.size() == 1 ? "part " : "parts ") + parts +
                            (f.partly ? (f.parts.size() == 1 ? " is" : " are") +
                                            std::string(" written only in part, the record cut short")
                                      : (f.parts.size() == 1 ? " is" : " are") + std::string(" left out of the PCF")) +
                            f.rest;
      // An empty path means a table row, or a part that was not found; a finding with a path
      // points into the model.
      if (f.path.empty())
        report_.errors.push_back(LoadError::Value(f.file, "", std::move(message), f.line));
      else
        report_.errors.push_back(LoadError::Reference(f.file, f.path, std::move(message), f.line));
    }
    findings_.clear();
  }

  // Must follow Flush: any error in the report, static or from the forecast, counts as the
  // explanation, and the general failure is added only when there is none.
  void RunFailed(const ForecastRun& run) {
    if (!report_.errors.empty()) return;  // they say why
    report_.errors.push_back(LoadError::Io(dir_, "a run of every pipeline fails: " +
                                                     (run.key_text.empty() ? std::string("without an error key")
                                                                           : run.key_text) +
                                                     " (pcfgen pcf names the error log)"));
  }

 private:
  // The first match in pipeline order wins, and either of the part's two ids will do. Objects that
  // are no pipeline's members are not in the list.
  PartAt Find(const std::string& id) const {
    for (const auto& at : parts_)
      if (at.part->id == id || at.part->plm_id == id) return at;
    return {};
  }

  // The attribute on the part, else on its reference.
  std::string Attribute(const ObjectData* part, std::string_view name) const {
    // An attribute present on the part wins even when its value is empty; the reference is asked
    // only when the part lacks the attribute altogether.
    if (part == nullptr) return {};
    if (const std::string* own = part->FindAttribute(name)) return *own;
    if (part->reference != kNoObject)
      if (const std::string* ref = data_.objects[static_cast<std::size_t>(part->reference)].FindAttribute(name))
        return *ref;
    return {};
  }

  // The file and line of the first row of `table` whose column `column` reads
  // `value` (and, when given, whose column `second` reads `second_value`).
  std::pair<std::string, int> Row(const char* table, int spec_column, const std::string& value, int second = -1,
                                  const std::string& second_value = {}) const {
    const auto t = tables_.Find(table);
    const TableSpec* spec = FindTableSpec(table);
    const std::string missing = (fs::path(dir_) / "tables" / (std::string(table) + ".csv")).string();
    if (!t || spec == nullptr) return {missing, 0};
    const int col = FindColumn(*t, spec->columns[static_cast<std::size_t>(spec_column)]);
    const int col2 = second < 0 ? 0 : FindColumn(*t, spec->columns[static_cast<std::size_t>(second)]);
    int first = 0;
    for (std::size_t r = 1; r < t->rows.size(); ++r) {
      if (col == 0 || TrimmedCell(*t, r, col) != value) continue;
      const int line = r < t->lines.size() ? t->lines[r] : 0;
      if (second < 0 || (col2 != 0 && TrimmedCell(*t, r, col2) == second_value)) return {t->file, line};
      if (first == 0) first = line;
    }
    return {t->file, first};
  }

  // The table's file and its last line, where a row is added.
  std::pair<std::string, int> End(const char* table) const {
    const auto t = tables_.Find(table);
    if (!t) return {(fs::path(dir_) / "tables" / (std::string(table) + ".csv")).string(), 0};
    return {t->file, t->lines.empty() ? 0 : t->lines.back()};
  }

  // `message` starts with kWhat, which the finding's parts replace.
  void AtTable(const std::pair<std::string, int>& where, const std::string& message) {
    Note(where.first, where.second, "", message);
  }
  void AtPart(const PartAt& at, const std::string& below, const std::string& message) {
    Note(model_file_, at.part ? at.part->line : 0, at.path + below, message);
  }
  void Note(const std::string& file, int line, const std::string& path, const std::string& message) {
    // Cuts the placeholder off the front, leaving text such as ": it has no nominal size". Each
    // message must therefore begin with it, as those built in Explain do.
    const std::string rest = message.substr(std::string_view(kWhat).size());
    const std::string part = "\"" + current_->id + "\"" + (current_->symbol.empty() ? "" : " (" + current_->symbol + ")");
    for (auto& f : findings_) {
      // Parts share a finding only if place, wording and outcome are all equal. A part written in
      // part and one left out stay apart even at the same row, since Flush words them differently.
      if (f.file == file && f.line == line && f.path == path && f.rest == rest && f.partly == current_->partly_written) {
        f.parts.push_back(part);
        return;
      }
    }
    findings_.push_back({file, line, path, rest, current_->partly_written, {part}});
  }

  // A part that was not found is treated like one without a route.
  std::string SymbolAttribute(const PartAt& at) const {
    return at.part != nullptr && at.part->route ? "V_PartType" : "V_SubPartType";
  }

  // The first matching test decides and files one finding, so the order counts: specific reasons
  // come before the loose word tests near the end. "its route has no end ports" also contains
  // "port" and would otherwise get the general advice about ports.
  void Explain(const DroppedComponent& d, const PartAt& at, const std::string& what) {
    const std::string& r = d.reason;
    const std::string why = what + ": " + r;
    if (d.key == "SymbolNotFound") {
      AtPart(at, "", what + ": it has no " + SymbolAttribute(at) + " (SymbolNotFound); fix: give it, or its "
                            "reference, the " + SymbolAttribute(at) + " of its row in ISOSymbols");
      return;
    }
    if (Contains(r, "is no type this version knows")) {
      AtTable(Row("ISOSymbols", 0, d.symbol),
              why + "; fix: write one of the ISO components docs/model-format.md lists (exactly, in capitals) in this "
                    "row");
      return;
    }
    // Other reasons logged under this key fall through to the tests below, which match on the
    // reason's wording.
    if (d.key == "InvalidSymbolName" && (r.empty() || StartsWith(r, "no row of ISOSymbols"))) {
      AtTable(Row("ISOSymbols", 0, d.symbol),
              what + ": its symbol \"" + d.symbol + "\" has no row in ISOSymbols with both an ISO symbol and an ISO "
              "component (InvalidSymbolName); fix: add the row \"" + d.symbol + ",<SKEY>,<ISO component>\"");
      return;
    }
    if (d.key == "RecordWriterNotBuilt") {
      AtTable(Row("ISOSymbols", 0, d.symbol), what + ": its ISO component has a record this version cannot write "
                                                     "yet; fix: give it another ISO component in this row");
      return;
    }
    if (Contains(r, " has no PCF record")) {
      AtTable(Row("ISOSymbols", 0, d.symbol),
              why + "; fix: give it an ISO component that has one (docs/model-format.md lists them) in this row");
      return;
    }
    if (StartsWith(r, "its SKEY \"") && Contains(r, "takes a two-character code")) {
      const std::string skey = Between(r, "its SKEY \"", "\"");
      const std::string style = Attribute(at.part, "V_EndStyle");
      // The SKEY serves as second value because a symbol may have several rows; the finding should
      // land on the one holding this code. For "ABCD" the advice is to write "AB".
      AtTable(Row("ISOSymbols", 0, d.symbol, 1, skey),
              why + "; fix: write the two-character code, \"" + skey.substr(0, 2) + "\", in its ISOSymbol cell" +
                  (style.empty() ? ", and give the part an end style (V_EndStyle): it has none yet"
                                 : "; the part's end style \"" + style + "\" gives the rest"));
      return;
    }
    if (StartsWith(r, "its SKEY \"") && Contains(r, " is not BNUT")) {
      AtTable(Row("ISOSymbols", 0, d.symbol, 1, Between(r, "its SKEY \"", "\"")),
              why + "; fix: write BNUT in its ISOSymbol cell");
      return;
    }
    if (StartsWith(r, "ISOComponentOptions has no row for ")) {
      // Everything after the prefix is taken as the keyword, up to the end of the reason.
      const std::string keyword = r.substr(std::string_view("ISOComponentOptions has no row for ").size());
      AtTable(End("ISOComponentOptions"), why + "; fix: add the row \"" + keyword + ",NAME\" (or \"" + keyword +
                                              ",TAG\"): every " + keyword + " record needs its options");
      return;
    }
    if (StartsWith(r, "its nominal size \"") && Contains(r, "\" has no row in ISONominalSizeMapping")) {
      const std::string size = Between(r, "its nominal size \"", "\"");
      // Suggests a size from the digits and points of the name: "DN100" gives the row "DN100,100".
      // A name with neither gets a placeholder to fill in.
      std::string digits;
      for (const char c : size)
        if ((c >= '0' && c <= '9') || c == '.') digits += c;
      AtTable(End("ISONominalSizeMapping"),
              why + "; fix: add the row \"" + size + "," + (digits.empty() ? "<ISOGEN size>" : digits) +
                  "\" with the size ISOGEN knows it by");
      return;
    }
    if (StartsWith(r, "the ISOGenSize \"")) {
      AtTable(Row("ISONominalSizeMapping", 0, Between(r, "its nominal size \"", "\"")),
              why + "; fix: write a size greater than 0 in its ISOGenSize cell");
      return;
    }
    if (StartsWith(r, "it has no nominal size")) {
      AtPart(at, "", why + "; fix: give the part, or its reference, a V_NominalSize");
      return;
    }
    if (Contains(r, "is completed by its end style code")) {
      if (Contains(r, "it has no end style")) {
        // Two fixes are possible here, so the finding sits at the part and its text names the
        // symbol's row as file:line.
        const auto row = Row("ISOSymbols", 0, d.symbol);
        AtPart(at, "", why + "; fix: give the part, or its reference, a V_EndStyle that ISOEndStyleMapping has a row "
                             "for, or write a four-character SKEY in its ISOSymbols row (" + row.first + ":" +
                             std::to_string(row.second) + ")");
      } else {
        const std::string style = Between(r, "its end style \"", "\"");
        AtTable(End("ISOEndStyleMapping"),
                why + "; fix: add the row \"" + style + ",<two-character ISOGEN end style>\"");
      }
      return;
    }
    if (StartsWith(r, "its bolt set ") && Contains(r, "ISOBoltAttributeValues")) {
      const std::string bolt = Between(r, "its bolt set ", " (from");
      AtTable(End("ISOBoltAttributeValues"),
              why + "; fix: add a row for \"" + bolt + "\" with its BOLT-DIA, BOLT-LENGTH and ITEM-CODE");
      return;
    }
    if (StartsWith(r, "its route has no end ports")) {
      AtPart(at, "", why + "; fix: give it a route whose ends lie apart (a route of no length gets no end ports), "
                           "or its two end \"ports\"");
      return;
    }
    if (StartsWith(r, "the end styles of its END-POINT lines: ")) {
      const std::string style = Between(r, "its end style \"", "\"");
      // No quoted end style in the reason means there is no value to map, so the part is the place
      // to mend; otherwise the mapping table lacks a row.
      if (style.empty())
        AtPart(at, "", why + "; fix: give its ports, or its route's \"end_styles\", an end style");
      else
        AtTable(End("ISOEndStyleMapping"),
                why + "; fix: add the row \"" + style + ",<two-character ISOGEN end style>\"");
      return;
    }
    if (StartsWith(r, "its route cannot be read")) {
      // The suffix extends the part's path, as in "/pipelines/0/parts/3/route".
      AtPart(at, "/route", why + "; fix: look at the route's points and the part's two end ports");
      return;
    }
    if (StartsWith(r, "its branch geometry")) {
      AtPart(at, "", why + "; fix: look at its ports and the route it is set onto");
      return;
    }
    // The geometry of its ports, or a step the log names in its own words.
    if (Contains(r, "port") || Contains(r, "centre") || Contains(r, "end positions")) {
      AtPart(at, "", why + "; fix: look at the part's ports, their positions and directions");
      return;
    }
    // Reasons no test recognises are passed on as logged, without a fix.
    AtPart(at, "", r.empty() ? what + "; the error log of 'pcfgen pcf' says more" : why);
  }

  struct Finding {
    std::string file;
    int line = 0;
    std::string path;
    std::string rest;  // after the parts and what befalls them
    bool partly = false;
    std::vector<std::string> parts;  // "\"RED-1\" (ConcentricReducer)"
  };
  // Stands for the parts in a message until the findings are made.
  static constexpr const char* kWhat = "@";
  static constexpr std::size_t kPartsNamed = 10;

  // Null until the first Add, so Note may be reached only through it.
  const DroppedComponent* current_ = nullptr;
  std::vector<Finding> findings_;
  std::string dir_;
  const ModelData& data_;
  const Tables& tables_;
  CheckReport& report_;
  std::string model_file_;
  // The pointers lead into the model's object list, which must not change while this object is in
  // use.
  std::vector<PartAt> parts_;
};

}  // namespace

// A failed run may also have logged components, so these are reported first and the failure itself
// last.
void AddForecast(const std::string& project_dir, const Model& model, const Tables& tables, const ForecastRun& run,
                 CheckReport& report) {
  Forecast forecast(project_dir, model, tables, report);
  for (const auto& d : run.log.dropped) forecast.Add(d);
  forecast.Flush();
  if (!run.succeeded) forecast.RunFailed(run);
}

}  // namespace filehost
