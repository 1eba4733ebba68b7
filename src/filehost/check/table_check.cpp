// Checks of tables/: the tables the module reads, their headers, short rows,
// and the rows without which every run fails or leaves MATERIALS out.
#include <algorithm>
#include <filesystem>
#include <string>

#include "filehost/check/project_check.h"
#include "filehost/check/table_specs.h"
#include "filehost/project/settings.h"
#include "filehost/tables/tables.h"
#include "filehost/text/suggest.h"
#include "host/runtime.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;

int LineOf(const Table& table, std::size_t row) {
  return row < table.lines.size() ? table.lines[row] : static_cast<int>(row) + 1;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The spec must have at least one name, since front() is read without a test. Two spellings come
// out as "PipingSymbol" or "Piping-Symbol".
std::string NamesOf(const ColumnSpec& column) {
  std::string out = Quoted(column.names.front());
  for (std::size_t i = 1; i < column.names.size(); ++i) out += " or " + Quoted(column.names[i]);
  return out;
}

std::vector<std::string> KnownTableNames() {
  std::vector<std::string> names;
  for (const auto& spec : KnownTables()) names.push_back(spec.name);
  return names;
}

// Files in tables/ that are no table of the module, by the table name they
// were probably meant to be.
struct StrayFiles {
  std::vector<std::pair<std::string, std::string>> meant;  // table name, file
};

StrayFiles CheckTableFiles(const fs::path& dir, CheckReport& report) {
  StrayFiles stray;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return stray;
  const std::vector<std::string> known = KnownTableNames();
  std::vector<fs::path> files;
  // Opening and advancing both report through ec, so a folder that cannot be read ends the listing
  // rather than throwing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) files.push_back(it->path());
  // Directory order is unspecified; sorting keeps the messages in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    const std::string stem = path.stem().string();
    const bool csv = path.extension() == ".csv";
    const bool known_name = FindTableSpec(stem) != nullptr;
    if (csv && known_name) continue;
    // A known stem with another extension, such as ISOSymbols.txt, already names its table; only
    // an unknown stem is compared for a near match.
    const auto meant = known_name ? std::optional<std::string>(stem) : ClosestName(stem, known);
    if (!csv) {
      // Only a file that looks like a table is worth a word; notes may sit here.
      if (meant)
        report.warnings.push_back(LoadError::Io(
            path.string(), "not read: a table is a .csv file (" + *meant + ".csv)"));
      continue;
    }
    // Only .csv files are handed on, so that CheckTables can add the file name found to its
    // message about the missing table.
    if (meant) stray.meant.emplace_back(*meant, path.filename().string());
    report.warnings.push_back(LoadError::Io(
        path.string(), WithSuggestion("the module reads no table " + Quoted(stem), stem, known)));
  }
  return stray;
}

// The header's columns: required ones that are missing, and cells that look
// like a misspelt column name.
void CheckHeader(const Table& table, const TableSpec& spec, CheckReport& report) {
  const auto& header = table.rows.front();
  const int line = LineOf(table, 0);
  // Cells are numbered from 1, hence the extra slot. A cell quoted in a missing-column error is
  // marked here so that the second pass does not warn of it again.
  std::vector<bool> mentioned(static_cast<std::size_t>(header.Size()) + 1, false);
  for (const auto& column : spec.columns) {
    // A missing optional column raises no error, though the second pass can still suggest its name
    // for a misspelt cell.
    if (!column.required || FindColumn(table, column) != 0) continue;
    std::string message = "missing column " + NamesOf(column) + " (header names are compared exactly)";
    for (int c = 1; c <= header.Size(); ++c) {
      if (auto near = ClosestName(header.At1(c).View(), column.names)) {
        message += "; column " + std::to_string(c) + " reads " + Quoted(header.At1(c).View()) +
                   ": did you mean " + Quoted(*near) + "?";
        mentioned[static_cast<std::size_t>(c)] = true;
        break;
      }
    }
    report.errors.push_back(LoadError::Schema(table.file, "", message, line));
  }
  // In a table of free columns an unknown heading is an attribute, so it is no sign of a
  // misspelling.
  if (spec.lookup != ColumnLookup::Named) return;
  std::vector<std::string> all_names;
  for (const auto& column : spec.columns) all_names.insert(all_names.end(), column.names.begin(), column.names.end());
  for (int c = 1; c <= header.Size(); ++c) {
    if (mentioned[static_cast<std::size_t>(c)]) continue;
    const std::string_view cell = header.At1(c).View();
    bool recognised = false;
    // A cell is recognised only when it is the very column FindColumn picks, which also covers a
    // cell that merely contains the name, such as "PipingSymbol (V_Symbol)".
    for (const auto& column : spec.columns) recognised = recognised || FindColumn(table, column) == c;
    // A known name left of its repeat is the repeated column's matter.
    if (recognised || std::find(all_names.begin(), all_names.end(), cell) != all_names.end()) continue;
    if (auto near = ClosestName(cell, all_names))
      report.warnings.push_back(LoadError::Schema(
          table.file, "", "column " + Quoted(cell) + " is not read; did you mean " + Quoted(*near) + "?", line));
  }
}

// A header naming a column twice is read all the same: the rightmost cell
// counts; in a table of free columns the first is the named column and the
// rest are attributes. Tables read by position are not read by their header.
void CheckRepeatedColumns(const Table& table, const TableSpec& spec, CheckReport& report) {
  if (spec.lookup == ColumnLookup::Positional) return;
  const auto& header = table.rows.front();
  for (int c = 2; c <= header.Size(); ++c) {
    const std::string_view cell = header.At1(c).View();
    if (cell.empty()) continue;
    int first = 0;
    // Finds the earliest cell with the same text. With a name in columns 2, 4 and 6, columns 4 and
    // 6 are each reported against column 2.
    for (int b = 1; b < c && first == 0; ++b)
      if (header.At1(b).View() == cell) first = b;
    if (first == 0) continue;
    const std::string where = "the header names the column " + Quoted(cell) + " twice (columns " +
                              std::to_string(first) + " and " + std::to_string(c) + "): ";
    std::string how;
    if (spec.lookup == ColumnLookup::NamedOrFree) {
      // Only the first column spec is the named column of such a table, so in
      // ISOBoltAttributeValues a repeated "Bolt Identifier" gets the first wording and any other
      // heading the second.
      const bool named = !spec.columns.empty() &&
                         std::find(spec.columns.front().names.begin(), spec.columns.front().names.end(), cell) !=
                             spec.columns.front().names.end();
      how = named ? "the first is the column, the second is read as an attribute of that name"
                  : "each is read as an attribute of that name";
    } else {
      how = "column " + std::to_string(c) + " is read, column " + std::to_string(first) + " is not";
    }
    report.warnings.push_back(LoadError::Schema(table.file, "", where + how, LineOf(table, 0)));
  }
}

// Rows without a cell of a required column: the module reads them as empty.
void CheckShortRows(const Table& table, const TableSpec& spec, CheckReport& report) {
  const int header_cells = table.rows.front().Size();
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const int cells = table.rows[r].Size();
    const std::string count = "the row has " + std::to_string(cells) + (cells == 1 ? " cell" : " cells");
    if (spec.lookup == ColumnLookup::NamedOrFree) {
      // In a table of free columns a row must have exactly as many cells as the header, so a
      // longer row is reported like a shorter one.
      if (cells != header_cells)
        report.errors.push_back(LoadError::Schema(
            table.file, "", count + ", the header " + std::to_string(header_cells) +
                                ": no attribute of this row is read", LineOf(table, r)));
      continue;
    }
    for (const auto& column : spec.columns) {
      // Optional and absent columns give 0, which is never greater than the cell count, so they
      // drop out here. With ISOGenSize in column 2, a row of one cell is reported.
      const int c = column.required ? FindColumn(table, column) : 0;
      if (c > cells) {
        report.errors.push_back(LoadError::Schema(
            table.file, "", count + "; its " + NamesOf(column) + " cell (column " + std::to_string(c) +
                                ") is missing and reads as empty", LineOf(table, r)));
        // One error per row is enough, even when several required cells are missing.
        break;
      }
    }
  }
}

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// are needed because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Message rows are read by position; a row of a kind needs its text source
// and keyword (columns 7 and 8).
void CheckMessageRows(const Table& table, CheckReport& report) {
  static const std::vector<std::string> kKinds = {"Imbedded", "Component"};
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    if (row.Size() == 0) continue;
    const std::string_view kind = row.At1(1).View();
    if (EqualsIgnoringCase(kind, kKinds[0]) || EqualsIgnoringCase(kind, kKinds[1])) {
      if (row.Size() < 8)
        report.errors.push_back(LoadError::Schema(
            table.file, "", "the row has " + std::to_string(row.Size()) +
                                " cells; a message row needs its text source and message keyword in columns 7 "
                                "and 8 (9 with the status)", LineOf(table, r)));
    } else if (auto near = ClosestName(kind, kKinds)) {
      // A first cell with no near kind passes in silence, so a heading or remark row draws no
      // message unless it resembles one of the two.
      report.warnings.push_back(LoadError::Value(
          table.file, "", "kind " + Quoted(kind) + " is neither \"Imbedded\" nor \"Component\", so the row is "
                          "never used; did you mean " + Quoted(*near) + "?", LineOf(table, r)));
    }
  }
}

// The keyword lists every run asks for, the types the module knows, and the
// ITEM-CODE rule the MATERIALS section hangs on.
void CheckAttributeRows(const Table& table, const TableSpec& spec, CheckReport& report) {
  // The specs are taken by index, so AttributeName, the ISOGEN keyword and Type must stay the
  // first three columns, in this order, of the entry in KnownTables.
  const int name_col = FindColumn(table, spec.columns[0]);
  const int keyword_col = FindColumn(table, spec.columns[1]);
  const int type_col = FindColumn(table, spec.columns[2]);
  if (name_col == 0 || keyword_col == 0 || type_col == 0 || table.rows.size() < 2) return;
  std::vector<std::string> types = {"Pipeline", "Component", "Spool", "DESCRIPTION"};
  // The numbers are padded to two digits, so the names run from ATTR-CATEGORY01 through
  // ATTR-CATEGORY09 and ATTR-CATEGORY10 to ATTR-CATEGORY20.
  for (int i = 1; i <= 20; ++i) types.push_back((i < 10 ? "ATTR-CATEGORY0" : "ATTR-CATEGORY") + std::to_string(i));

  // Reads the raw cell, without the trimming TrimmedCell does, so "Pipeline " with a trailing
  // blank is not the type "Pipeline". A cell beyond the end of a short row reads as empty.
  auto cell = [&](std::size_t r, int c) -> std::string_view {
    return c <= table.rows[r].Size() ? table.rows[r].At1(c).View() : std::string_view();
  };
  std::vector<std::string> unknown_reported;
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const std::string type(cell(r, type_col));
    // An unknown type is reported once, at its first row, however many rows use it; rows with no
    // type are passed over.
    if (type.empty() || std::find(types.begin(), types.end(), type) != types.end() ||
        std::find(unknown_reported.begin(), unknown_reported.end(), type) != unknown_reported.end())
      continue;
    unknown_reported.push_back(type);
    report.warnings.push_back(LoadError::Value(
        table.file, "", WithSuggestion("the module never asks for Type " + Quoted(type), type, types),
        LineOf(table, r)));
  }
  // The column may be spelt in two ways, so the message quotes the heading this table really has.
  const std::string keyword_header(table.rows.front().At1(keyword_col).View());
  for (const char* type : {"Pipeline", "Component", "Spool"}) {
    bool listed = false;
    // One row with the type and any keyword is enough; whether it also names an AttributeName is
    // judged in the loop further down.
    for (std::size_t r = 1; r < table.rows.size() && !listed; ++r)
      listed = cell(r, type_col) == type && !cell(r, keyword_col).empty();
    if (!listed)
      report.errors.push_back(LoadError::Value(
          table.file, "", std::string("no row of Type \"") + type + "\" with an " + keyword_header +
                              ": every run fails with PRMMappingError (rows for Pipeline, Component and Spool "
                              "are all needed)", LineOf(table, 0)));
  }
  // The first row of a type and keyword decides (GetAttributeName).
  std::vector<std::pair<std::string, std::string>> seen;
  bool item_code = false;
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    std::pair<std::string, std::string> key{std::string(cell(r, type_col)), std::string(cell(r, keyword_col))};
    // A pair is marked as seen before its name is looked at, so a later duplicate cannot mend it:
    // if the first "Component" and "ITEM-CODE" row has no name and a second one has, the warning
    // stands. Rows without a keyword are never entered.
    if (key.second.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    const bool empty_name = cell(r, name_col).empty();
    if (key.first == "Component" && key.second == "ITEM-CODE") {
      // Set even when the name is empty, so that the row draws its own warning and not the one
      // about a missing row as well.
      item_code = true;
      if (empty_name)
        report.warnings.push_back(LoadError::Value(
            table.file, "", "the ITEM-CODE row of Type \"Component\" names no AttributeName: the PCF gets no "
                            "MATERIALS section", LineOf(table, r)));
    } else if (empty_name) {
      report.warnings.push_back(LoadError::Value(
          table.file, "", "the row for " + Quoted(key.second) + " of Type " + Quoted(key.first) +
                              " names no AttributeName: its value cannot be resolved (later rows for it are "
                              "not read)", LineOf(table, r)));
    }
  }
  if (!item_code)
    report.warnings.push_back(LoadError::Value(
        table.file, "", "no row maps ITEM-CODE for Type \"Component\": the PCF gets no MATERIALS section",
        LineOf(table, 0)));
}

// Every run asks for these units and understands only these unit words.
void CheckUnitRows(const Table& table, const TableSpec& spec, const Settings& settings, CheckReport& report) {
  const int dim_col = FindColumn(table, spec.columns[0]);
  const int unit_col = FindColumn(table, spec.columns[1]);
  if (dim_col == 0 || unit_col == 0 || table.rows.size() < 2) return;
  const std::vector<std::string> lengths = {"mm", "cm", "m", "in"}, weights = {"kg", "LBS", "pound"};
  std::vector<std::string> dimensions;
  // Holds the trimmed dimension of each row below the header, so row r is at index r - 1.
  for (std::size_t r = 1; r < table.rows.size(); ++r) dimensions.emplace_back(TrimmedCell(table, r, dim_col));

  const auto step2 = settings.switches.find(orn::sw::kPCFGeneStep2);
  const bool bolts = step2 != settings.switches.end() && step2->second;
  std::vector<std::string> needed = {"NominalSize", "Co-ordinates", "Length", "Weight"};
  if (bolts) needed.insert(needed.end(), {"Bolt diameter", "Bolt length"});
  for (const auto& dimension : needed) {
    // Row 0 is the header, so 0 can stand for no row found.
    std::size_t row = 0;
    // The first row with both the dimension and a unit wins; earlier rows for the same dimension
    // with a blank unit are passed over.
    for (std::size_t r = 1; r < table.rows.size() && row == 0; ++r)
      if (dimensions[r - 1] == dimension && !TrimmedCell(table, r, unit_col).empty()) row = r;
    if (row == 0) {
      const bool bolt = dimension.rfind("Bolt", 0) == 0;
      // The comparison also matches the exact spelling. A bolt dimension that is absent is
      // therefore passed over, while "bolt length" in another case, or "Bolt length" with a blank
      // unit, is an error.
      const bool other_case = std::any_of(dimensions.begin(), dimensions.end(),
                                          [&](const std::string& d) { return EqualsIgnoringCase(d, dimension); });
      if (bolt && !other_case) continue;  // a bolt unit falls back to the length unit
      report.errors.push_back(LoadError::Value(
          table.file, "", WithSuggestion("no unit for " + Quoted(dimension) + " (a row with that Dimension and "
                                         "its ISOGenUnit): every run fails with NoISOGenLicnoUnitERR_1008",
                                         dimension, dimensions), LineOf(table, 0)));
      continue;
    }
    const std::string unit(TrimmedCell(table, row, unit_col));
    // Everything but the weight takes a length word, bolts included. Words are compared with case,
    // so "lbs" is refused although "LBS" is accepted.
    const auto& words = dimension == "Weight" ? weights : lengths;
    if (std::find(words.begin(), words.end(), unit) == words.end())
      report.errors.push_back(LoadError::Value(
          table.file, "", WithSuggestion("unit " + Quoted(unit) + " of " + Quoted(dimension) +
                                         " is not one the run understands (" +
                                         (dimension == "Weight" ? "kg, LBS or pound" : "mm, cm, m or in") + ")",
                                         unit, words), LineOf(table, row)));
  }
}

}  // namespace

void CheckTables(const std::string& project_dir, const Tables& tables, const Settings& settings, CheckReport& report) {
  const fs::path dir = fs::path(project_dir) / "tables";
  // Done before the loop over the tables, because the message about a missing table names the
  // stray file that was probably meant to be it.
  const StrayFiles stray = CheckTableFiles(dir, report);
  for (const auto& spec : KnownTables()) {
    const auto table = tables.Find(spec.name);
    const std::string file = (dir / (spec.name + ".csv")).string();
    // A table that is missing, empty or without rows is an error only if every run needs it. An
    // optional table may be absent without a message, but one that is present and empty is still
    // warned of.
    auto& list = spec.need == TableNeed::Run ? report.errors : report.warnings;
    if (!table) {
      if (spec.need == TableNeed::Optional) continue;
      std::string message = std::string("missing; ") +
                            (spec.need == TableNeed::Run ? "every run takes " : "component records take ") +
                            spec.purpose + " from it";
      for (const auto& [meant, found] : stray.meant)
        if (meant == spec.name) message += " (" + found + " is there: the file name must be exact)";
      list.push_back(LoadError::Io(file, message));
      continue;
    }
    if (table->rows.empty()) {
      list.push_back(LoadError::Io(table->file, "is empty: the first row must be the header"));
      continue;
    }
    // Such a table is read from its first row on, so the header and short-row checks would take a
    // message for a header; CheckMessageRows stands in for them all.
    if (spec.lookup == ColumnLookup::Positional) {
      CheckMessageRows(*table, report);
      continue;
    }
    CheckHeader(*table, spec, report);
    CheckRepeatedColumns(*table, spec, report);
    // Comes after the header checks so that a table with only a header still has its column names
    // looked at.
    if (table->rows.size() < 2) {
      list.push_back(LoadError::Io(table->file, "has a header but no rows"));
      continue;
    }
    CheckShortRows(*table, spec, report);
    if (spec.name == "ISOAttributeMapping") CheckAttributeRows(*table, spec, report);
    if (spec.name == "ISOUnitMapping") CheckUnitRows(*table, spec, settings, report);
  }
}

}  // namespace filehost
