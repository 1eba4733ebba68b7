// Loading tables/*.csv and answering the host's resource-table interfaces
// (ORNIEnsResource on "ORNPiping" objects, ORNICkeSheet) from memory.
#include "filehost/tables/tables.h"

#include <algorithm>
#include <filesystem>

#include "filehost/project/fault_seam.h"
#include "filehost/project/project_file.h"
#include "filehost/project/session.h"
#include "filehost/tables/csv_reader.h"
#include "host/object_model.h"
#include "host/resource.h"

namespace filehost {
// Turns the project's CSV files into tables held in memory and hands them out as reference-counted
// sheet objects. LoadTables reads and checks each file, and Put builds its rows together with two
// lookup indexes. At run time ProjectResources takes the current session's Tables and asks
// NewSheet for a TableSheet, which answers by 1-based row and column. Tables are shared as const,
// so a sheet keeps the one it was made with when Put or Remove later changes the map.
std::shared_ptr<const Table> Tables::Find(std::string_view name) const {
  const auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : it->second;
}

// Builds the new table completely before it enters the map. A table of the same name is replaced,
// not changed in place, since open sheets may still read it.
void Tables::Put(std::string name, const std::vector<std::vector<std::string>>& rows, std::string file,
                 std::vector<int> lines) {
  auto table = std::make_shared<Table>();
  // Copied, because name is moved into the map key at the end.
  table->name = name;
  table->file = std::move(file);
  table->lines = std::move(lines);
  table->rows.reserve(rows.size());
  for (const auto& cells : rows) {
    ORNListValORNUnicodeString row;
    row.Reserve(static_cast<int>(cells.size()));
    for (const auto& cell : cells) row.Append(ORNUnicodeString(cell));
    table->rows.push_back(std::move(row));
    // The indexes grow to the widest row so far. A short row adds nothing for the columns it
    // lacks, so a search for empty text finds only cells that are really there.
    if (table->index.size() < cells.size()) {
      table->index.resize(cells.size());
      table->trimmed_index.resize(cells.size());
    }
    // Taken after push_back, so the first row is 1. Rows are added in rising order, which keeps
    // each list sorted as the binary search in TableSheet::Next needs.
    const int number = static_cast<int>(table->rows.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
      table->index[c][cells[c]].push_back(number);
      // A cell " A1 " is filed under " A1 " in index and under "A1" here.
      table->trimmed_index[c][ORNUnicodeString(cells[c]).Strip().Utf8()].push_back(number);
    }
  }
  tables_[std::move(name)] = std::move(table);
  TablesChanged();
}

void Tables::Remove(std::string_view name) {
  // An unknown name is ignored, but TablesChanged is called all the same.
  if (auto it = tables_.find(name); it != tables_.end()) tables_.erase(it);
  TablesChanged();
}

std::vector<std::string> Tables::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : tables_) names.push_back(entry.first);
  // The hash map has no order of its own.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// What a table may not hold although it is well-formed CSV: each would make
// lookups find the wrong row or cut a value short without a word.
void CheckCells(const CsvResult& csv, const std::string& file, LoadErrors& errors) {
  for (std::size_t r = 0; r < csv.rows.size(); ++r) {
    const CsvRow& row = csv.rows[r];
    // lines runs parallel to rows: the same r must address both.
    const int line = csv.lines[r];
    bool all_empty = true;
    for (std::size_t c = 0; c < row.size(); ++c) {
      all_empty = all_empty && row[c].empty();
      if (row[c].find('\0') != std::string::npos)
        errors.push_back(LoadError::Value(file, "", "the cell in column " + std::to_string(c + 1) +
                                                        " holds a NUL character", line));
    }
    if (all_empty)
      errors.push_back(LoadError::Value(file, "", "the row has only empty cells (commas alone); delete it", line));
  }
  // A header naming a column twice is no error: it is read as the module
  // reads any header (the rightmost cell counts; in a table of free columns
  // the second is a column of its own), and `pcfgen check` says which counts.
}

}  // namespace

// Never returns null: after a problem the result holds the tables that could be loaded. A bad file
// doesn't stop the others, so one run reports the problems of all of them.
std::unique_ptr<Tables> LoadTables(const std::string& project_dir, LoadErrors& errors) {
  namespace fs = std::filesystem;
  auto tables = std::make_unique<Tables>();
  const fs::path dir = fs::path(project_dir) / "tables";
  std::error_code ec;
  std::string problem;
  // A missing directory is a valid project without tables; one that can't be looked up is an
  // error.
  switch (LookUp(dir.string(), problem)) {
    case Entry::Absent: return tables;
    case Entry::Broken: errors.push_back(LoadError::Io(dir.string(), problem)); return tables;
    case Entry::Present: break;
  }
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(LoadError::Io(dir.string(), "expected a directory of tables"));
    return tables;
  }

  std::vector<fs::path> files;
  // The error_code forms don't throw; a failed step ends the loop and is reported below, and the
  // names gathered so far are dropped. The extension is compared exactly, so "X.CSV" is not picked
  // up.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".csv") files.push_back(it->path());
  if (ec) {
    errors.push_back(LoadError::Io(dir.string(), "cannot list the tables: " + ec.message()));
    return tables;
  }
  std::sort(files.begin(), files.end());  // errors in a stable order

  for (const auto& path : files) {
    const FileText read = ReadProjectFile(path.string(), kTableLimitMb);
    if (!read.Ok()) {
      errors.push_back(LoadError::Io(path.string(), read.problem));
      continue;
    }
    CsvResult csv = ParseCsv(read.text);
    if (!csv.ok) {
      // The kind of error hangs on the wording of the parser's message: without "UTF-8" in it, an
      // encoding problem would be reported as a syntax error.
      const bool encoding = csv.problem.message.find("UTF-8") != std::string::npos;
      errors.push_back(encoding ? LoadError::Encoding(path.string(), csv.problem.line, csv.problem.message)
                                : LoadError::Syntax(path.string(), csv.problem.line, 0, csv.problem.message));
      continue;
    }
    // CheckCells returns nothing, so a grown error count is the sign that it objected. One bad
    // cell keeps the whole table out.
    const std::size_t before = errors.size();
    CheckCells(csv, path.string(), errors);
    if (errors.size() != before) continue;
    // The file name without ".csv" is the table's name, letter case included.
    tables->Put(path.stem().string(), csv.rows, path.string(), std::move(csv.lines));
  }
  return tables;
}

namespace {

// Positions out of range are no failure here: they give null, or 0 from the searches. Pointers
// returned by GetRow and GetCell lead into table_, so a caller must hold the sheet while using
// them.
class TableSheet final : public orn::RefCounted, public ORNICkeSheet, public ORNICkeSheetRowIndex {
 public:
  explicit TableSheet(std::shared_ptr<const Table> table) : table_(std::move(table)) {}

  // A table object is no late-typed object, so only refusals for every type reach it.
  HRESULT QueryInterface(const ORNIID& iid, void** out) override {
    if (out != nullptr && InterfaceRefused("", iid.name)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return orn::QueryFor<ORNICkeSheet, ORNICkeSheetRowIndex>(this, iid, out);
  }
  unsigned long AddRef() override { return AddRefImpl(); }
  unsigned long Release() override { return ReleaseImpl(); }

  int GetRowCount() override {
    // An injected failure looks like an empty table, as the method has no error code to return.
    if (Injected("ORNICkeSheet::GetRowCount")) return 0;
    return static_cast<int>(table_->rows.size());
  }
  const ORNListValORNUnicodeString* GetRow(int row) override {
    if (Injected("ORNICkeSheet::GetRow")) return nullptr;
    if (row < 1 || static_cast<std::size_t>(row) > table_->rows.size()) return nullptr;
    return &table_->rows[static_cast<std::size_t>(row - 1)];
  }
  const ORNUnicodeString* GetCell(int row, int column) override {
    if (Injected("ORNICkeSheet::GetCell")) return nullptr;
    if (row < 1 || static_cast<std::size_t>(row) > table_->rows.size()) return nullptr;
    const auto& cells = table_->rows[static_cast<std::size_t>(row - 1)];
    // Measured against this row, not the header: column 3 of a row with two cells is null even if
    // other rows have it.
    if (column < 1 || column > cells.Size()) return nullptr;
    return &cells.At1(column);
  }
  // from_row is included in the search, so a caller walking through all matches passes the last
  // result plus 1. The header is indexed too; starting at 2 leaves it out.
  int FindRow(int column, const ORNUnicodeString& text, int from_row) override {
    if (Injected("ORNICkeSheetRowIndex::FindRow")) return 0;
    return Next(table_->index, column, text, from_row);
  }
  // Only the cells were trimmed, not the text asked for: "A1" finds a cell " A1 ", but " A1" finds
  // nothing here.
  int FindTrimmedRow(int column, const ORNUnicodeString& text, int from_row) override {
    if (Injected("ORNICkeSheetRowIndex::FindTrimmedRow")) return 0;
    return Next(table_->trimmed_index, column, text, from_row);
  }

 private:
  static int Next(const Table::Index& index, int column, const ORNUnicodeString& text, int from_row) {
    if (column < 1 || static_cast<std::size_t>(column) > index.size()) return 0;
    const auto& by_text = index[static_cast<std::size_t>(column - 1)];
    const auto it = by_text.find(text.View());
    if (it == by_text.end()) return 0;
    // First row not before from_row: with matches 2, 5 and 9, from_row 3 or 5 gives 5, and 10
    // gives 0.
    const auto row = std::lower_bound(it->second.begin(), it->second.end(), from_row);
    return row == it->second.end() ? 0 : *row;
  }

  std::shared_ptr<const Table> table_;  // stays valid after the session closes
};

// Holds no table or session itself; each request goes to the session that is current at that
// moment.
class ProjectResources final : public orn::RefCounted, public ORNIEnsResource, public ORNIEnsResourceVersion {
 public:
  // Refusals for every type reach it, as they reach a sheet.
  HRESULT QueryInterface(const ORNIID& iid, void** out) override {
    if (out != nullptr && InterfaceRefused("", iid.name)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return orn::QueryFor<ORNIEnsResource, ORNIEnsResourceVersion>(this, iid, out);
  }
  unsigned long AddRef() override { return AddRefImpl(); }
  unsigned long Release() override { return ReleaseImpl(); }

  std::uint64_t GetTablesVersion() override { return TablesVersion(); }

  // The filters and the flag are ignored: the caller gets the whole table and must select rows
  // itself.
  HRESULT GetResourceTable(const ORNUnicodeString& name, const ORNListValORNUnicodeString& /*filter_names*/,
                           const ORNListValORNUnicodeString& /*filter_values*/, int /*flag*/,
                           ORNBaseUnknown** table) override {
    if (table == nullptr) return E_INVALIDARG;
    *table = nullptr;
    if (Injected("ORNIEnsResource::GetResourceTable")) return E_FAIL;
    Session* s = Session::Current();
    if (s == nullptr) return E_FAIL;
    *table = s->GetTables().NewSheet(name.View());
    // Remembers the name of a table that wasn't found, and a later success clears it. The early
    // returns above leave it untouched.
    s->GetRuntime().missing_table = *table == nullptr ? name.Utf8() : std::string();
    return *table == nullptr ? E_FAIL : S_OK;
  }
};

// The host's own extension of "ORNPiping", registered like any plug-in's.
const ORNMetaClass* ResourcesMeta() {
  // The static makes registration happen once, on first use, even with several threads.
  static const ORNMetaClass* meta = [] {
    const ORNMetaClass* iface = ORNInterfaceMeta(ORNIEnsResource::IID);
    std::lock_guard lock(om_guard());
    return internal::fct_RetrieveMetaObject("ORNFileHostResources", ORN_KIND_EXTENSION, iface, ORN_PIPING_LATE_TYPE,
                                            "ORNFileHost", sizeof(ProjectResources));
  }();
  return meta;
}

ORNBaseUnknown* NewResources() { return static_cast<ORNIEnsResource*>(new ProjectResources()); }

HRESULT CreateResources(ORNBaseUnknown* extended, ORNBaseUnknown* outer, ORNBaseUnknown** out) {
  return ToCreateBOA(extended, outer, ResourcesMeta(), ORNIEnsResource::IID, NewResources, out);
}

// Declared ahead because of a circle: kEntries needs this function, which returns g_module, which
// is built from kEntries.
ORNOMModule* RegisterResources();
const ORNOMEntry kEntries[] = {RegisterResources, nullptr};
// kEntries + 2 is one past the closing nullptr and must follow the array's length when an entry is
// added.
ORNOMModule g_module("ORNFileHostTables", kEntries, kEntries + 2);

ORNOMModule* RegisterResources() {
  (void)ORNFillDictionary::Register(ResourcesMeta(), ORNInterfaceMeta(ORNIEnsResource::IID), CreateResources,
                                    nullptr, 1);
  return &g_module;
}

}  // namespace

ORNBaseUnknown* Tables::NewSheet(std::string_view name) const {
  const auto table = Find(name);
  if (!table) return nullptr;
  return static_cast<ORNICkeSheet*>(new TableSheet(table));
}

}  // namespace filehost
