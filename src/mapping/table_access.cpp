// Table access shared by the mapping services.
#include "mapping/table_access.h"

#include "host/object_model.h"
#include "host/runtime.h"

namespace mapping {
namespace {

// The filters are always empty; one list serves every lookup.
const ORNListValORNUnicodeString kNoFilter;

// The catalog texts of a missing table; their wording is the catalog's.
void ReportMissingTable(MissingTableReport report) {
  // Build and Show both go through the catalog below; they differ only at the last step, where
  // Build drops the finished texts.
  if (report == MissingTableReport::None) return;
  const ORNUnicodeString no_parameter;
  const ORNUnicodeString message =
      ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "PartCatalog", &no_parameter, 1, ORNUnicodeString());
  const ORNUnicodeString title =
      ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "NoResourceTable.Title", nullptr, 0, ORNUnicodeString());
  if (report == MissingTableReport::Show) (void)ORNEnsServErrorHandler::DisplayErrorPnl(1, message, title, false);
}

// The module is dlopened, so a thread_local of its own would be a dynamic TLS
// block; GCC 12's LeakSanitizer misreads such a block when malloc places it
// 16 bytes past a page and stops the process at exit (its output lost). One
// pointer fits the static TLS that glibc keeps spare for loaded modules.
[[gnu::tls_model("initial-exec")]] thread_local RunTables* t_current_run = nullptr;

}  // namespace

// Runs nest as a stack: each remembers the one armed before it and re-arms that one when it ends.
// They must therefore end in reverse order, on the thread that created them.
RunTables::RunTables() : previous_(t_current_run) { t_current_run = this; }
RunTables::~RunTables() { t_current_run = previous_; }
RunTables* RunTables::Current() { return t_current_run; }

bool RunTables::Holds() {
  const std::uint64_t now = version_->GetTablesVersion();
  // The `stamped_` test matters on the first call: a host version of 0 would otherwise equal the
  // initial `stamp_` and count as already kept.
  if (stamped_ && now == stamp_) return true;
  // This drops only the run's own references. An access that still shares a KeptTable keeps it
  // alive until it goes.
  tables_.clear();
  values_.clear();
  stamp_ = now;
  stamped_ = true;
  return false;
}

std::shared_ptr<KeptTable> RunTables::Find(const ORNUnicodeString& name) {
  // Holds needs a non-null `version_`, hence the order of the tests. It also sets the stamp that
  // Open checks after a miss.
  if (!version_ || !Holds()) return nullptr;
  for (const auto& kept : tables_)
    if (kept->name.View() == name.View()) return kept;
  return nullptr;
}

std::shared_ptr<void> RunTables::KeepValue(const void* slot, std::shared_ptr<void> (*make)()) {
  RunTables* run = Current();
  if (run == nullptr || !run->version_) return nullptr;
  // When Holds returns false it has just emptied `values_`, so there is nothing to search and a
  // new value is made.
  if (run->Holds()) {
    for (const auto& [at, value] : run->values_)
      if (at == slot) return value;
  }
  run->values_.emplace_back(slot, make());
  return run->values_.back().second;
}

HRESULT TableAccess::OpenAfresh(const ORNUnicodeString& table_name, MissingTableReport report, KeptTable& into) {
  into.object = MakeObject<ORNObject>(ORN_PIPING_LATE_TYPE);
  if (!into.object) return E_FAIL;
  HRESULT hr = into.object->QueryInterface(ORNIEnsResource::IID, into.resource.PutVoid());
  if (FAILED(hr) || !into.resource) {
    (void)into.resource.Detach();  // a refused query leaves nothing to release
    // A query can also succeed and yield no pointer; that becomes E_NOINTERFACE, so the caller
    // never sees success without an interface.
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  hr = into.resource->GetResourceTable(table_name, kNoFilter, kNoFilter, 0, into.table.Put());
  if (FAILED(hr) || !into.table) {
    ReportMissingTable(report);
    // The look-up's own code is dropped: a failed call and a null table both end as E_FAIL.
    return E_FAIL;
  }
  hr = into.table->QueryInterface(ORNICkeSheet::IID, into.sheet.PutVoid());
  if (FAILED(hr) || !into.sheet) {
    (void)into.sheet.Detach();
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  // A missing row index is no failure; the pointer stays null and the row searches scan the cells
  // instead.
  into.row_index = Query<ORNICkeSheetRowIndex>(into.sheet);
  return S_OK;
}

// Sharing the table keeps the raw `sheet_` and `row_index_` valid even if the run drops it after a
// version change.
void TableAccess::Use(std::shared_ptr<KeptTable> kept) {
  kept_ = std::move(kept);
  sheet_ = kept_->sheet.Get();
  row_index_ = kept_->row_index.Get();
}

// In a run on a host with a tables version, the first Open finds no version yet, reads into `own_`
// and asks for it. The second Open stamps the run through Find, misses, and reads and keeps its
// table. A third Open of that same name takes the kept one. The run's first table is thus read
// again when next opened.
HRESULT TableAccess::Open(const ORNUnicodeString& table_name, MissingTableReport report) {
  RunTables* run = RunTables::Current();
  if (run != nullptr) {
    if (auto kept = run->Find(table_name)) {
      Use(std::move(kept));
      return S_OK;
    }
  }
  if (run != nullptr && run->stamped_) {
    // Find took the version before this look-up, so a change during it shows at the next.
    auto kept = std::make_shared<KeptTable>();
    if (const HRESULT hr = OpenAfresh(table_name, report, *kept); FAILED(hr)) return hr;
    kept->name = table_name;
    // Added only after OpenAfresh succeeded, so a failed look-up is tried again at the next Open.
    run->tables_.push_back(kept);
    Use(std::move(kept));
    return S_OK;
  }
  own_ = std::make_unique<KeptTable>();
  if (const HRESULT hr = OpenAfresh(table_name, report, *own_); FAILED(hr)) return hr;
  // `asked_` is separate from `version_` so that a host without a version is asked once, not at
  // every Open. A failed first Open returns before this and leaves the question to the next.
  if (run != nullptr && !run->asked_) {
    // The run's first table: only now is there a host to ask for its
    // version, and what was read before asking is not kept.
    run->asked_ = true;
    run->version_ = Query<ORNIEnsResourceVersion>(own_->resource);
  }
  sheet_ = own_->sheet.Get();
  row_index_ = own_->row_index.Get();
  return S_OK;
}

bool TableAccess::ReadHeader(int min_rows) {
  if (sheet_ == nullptr) return false;
  KeptTable& t = kept_ ? *kept_ : *own_;
  // A kept table is counted once and shares the result; a table of this access alone is counted
  // again on every call.
  if (!kept_ || !t.counted) {
    t.row_count = sheet_->GetRowCount();
    t.counted = true;
  }
  // Set before the test below, so RowCount gives the real count even when the table is too short.
  row_count_ = t.row_count;
  if (row_count_ < min_rows) return false;
  // The flag, not the pointer, records the read, so a missing header row in a kept table is
  // remembered too.
  if (!kept_ || !t.header_read) {
    t.header = sheet_->GetRow(1);
    t.header_read = true;
  }
  header_ = t.header;
  return header_ != nullptr;
}

AnswerKey& AnswerKey::Spill(std::string_view part) {
  // The first spill copies the bytes gathered so far; from then on `large_` alone holds the key.
  // With 200 bytes used, a 50-byte part needs 200 + 4 + 50 = 254, more than the 240 available, and
  // lands here.
  if (!large_) large_ = std::make_unique<std::string>(small_, size_);
  const auto n = static_cast<std::uint32_t>(part.size());
  large_->append(reinterpret_cast<const char*>(&n), sizeof n).append(part);
  return *this;
}

// Needs `kept_`, which Kept tests first. The returned pointer stays good when `values` grows,
// because the vector moves the shared pointers and not the objects they own.
void* TableAccess::KeptValue(const void* slot, std::shared_ptr<void> (*make)()) const {
  for (const auto& [at, value] : kept_->values)
    if (at == slot) return value.get();
  kept_->values.emplace_back(slot, make());
  return kept_->values.back().second.get();
}

const ORNListValORNUnicodeString& TableAccess::NoHeader() {
  static const ORNListValORNUnicodeString kNone;
  return kNone;
}

int TableAccess::Column(std::initializer_list<std::string_view> names) const {
  int found = 0;
  if (header_ == nullptr) return found;
  int c = 0;
  // No early exit: later matches overwrite earlier ones. For the cells A, B, A and the name A, the
  // result is 3.
  for (const ORNUnicodeString& cell : *header_) {
    ++c;
    for (std::string_view name : names)
      if (cell.View() == name) found = c;
  }
  return found;
}

void TableAccess::Columns(std::initializer_list<Wanted> wanted) const {
  // All targets are zeroed before the scan, so a missing header still leaves 0, and an entry
  // sharing a target cannot wipe a column already found.
  for (const Wanted& w : wanted)
    if (w.column != nullptr) *w.column = 0;
  if (header_ == nullptr) return;
  int c = 0;
  for (const ORNUnicodeString& cell : *header_) {
    ++c;
    const std::string_view text = cell.View();
    for (const Wanted& w : wanted) {
      if (w.column == nullptr || text != w.name) continue;
      *w.column = c;
      break;  // the names differ, so no other entry is this cell
    }
  }
}

int TableAccess::ScanRows(int column, const ORNUnicodeString& text, int from_row) const {
  // Row 1, the header, is searched too unless the caller starts at 2. To continue after a match at
  // row 5, pass 6.
  for (int row = from_row < 1 ? 1 : from_row; row <= row_count_; ++row) {
    const ORNUnicodeString* cell = CellRef(row, column);
    if (cell != nullptr && cell->View() == text.View()) return row;
  }
  return 0;
}

int TableAccess::FindTrimmedRow(int column, const ORNUnicodeString& text, int from_row) const {
  if (sheet_ == nullptr || column < 1) return 0;
  if (row_index_ != nullptr) return row_index_->FindTrimmedRow(column, text, from_row);
  for (int row = from_row < 1 ? 1 : from_row; row <= row_count_; ++row) {
    const auto cell = TrimmedView(row, column);
    // Only the cell is trimmed; a `text` with blanks at its ends finds nothing in this scan.
    if (cell && *cell == text.View()) return row;
  }
  return 0;
}

std::optional<std::string_view> TableAccess::TrimmedView(int row, int column) const {
  const ORNUnicodeString* cell = CellRef(row, column);
  if (cell == nullptr) return std::nullopt;
  return orn::TrimBlanks(cell->View());
}

std::optional<ORNUnicodeString> TableAccess::Cell(int row, int column) const {
  if (sheet_ == nullptr || column < 1) return std::nullopt;
  // GetCell leaves the row remembered by CellRef as it is, so mixing both ways of reading does not
  // disturb a scan.
  const ORNUnicodeString* cell = sheet_->GetCell(row, column);
  if (cell == nullptr) return std::nullopt;
  return *cell;
}

std::optional<ORNUnicodeString> TableAccess::TrimmedCell(int row, int column) const {
  const auto cell = TrimmedCellView(row, column);
  if (!cell) return std::nullopt;
  return ORNUnicodeString(*cell);
}

std::optional<std::string_view> TableAccess::TrimmedCellView(int row, int column) const {
  if (sheet_ == nullptr || column < 1) return std::nullopt;
  const ORNUnicodeString* cell = sheet_->GetCell(row, column);
  // An absent cell gives nullopt, while a cell of blanks gives an empty view; callers can tell the
  // two apart.
  if (cell == nullptr) return std::nullopt;
  return orn::TrimBlanks(cell->View());
}

}  // namespace mapping
