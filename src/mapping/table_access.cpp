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
  if (report == MissingTableReport::None) return;
  const ORNUnicodeString no_parameter;
  const ORNUnicodeString message =
      ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "PartCatalog", &no_parameter, 1, ORNUnicodeString());
  const ORNUnicodeString title =
      ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "NoResourceTable.Title", nullptr, 0, ORNUnicodeString());
  if (report == MissingTableReport::Show) (void)ORNEnsServErrorHandler::DisplayErrorPnl(1, message, title, false);
}

}  // namespace

HRESULT TableAccess::Open(const ORNUnicodeString& table_name, MissingTableReport report) {
  object_ = MakeObject<ORNObject>(ORN_PIPING_LATE_TYPE);
  if (!object_) return E_FAIL;
  HRESULT hr = object_->QueryInterface(ORNIEnsResource::IID, resource_.PutVoid());
  if (FAILED(hr) || !resource_) {
    (void)resource_.Detach();  // a refused query leaves nothing to release
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  hr = resource_->GetResourceTable(table_name, kNoFilter, kNoFilter, 0, table_.Put());
  if (FAILED(hr) || !table_) {
    ReportMissingTable(report);
    return E_FAIL;
  }
  hr = table_->QueryInterface(ORNICkeSheet::IID, sheet_.PutVoid());
  if (FAILED(hr) || !sheet_) {
    (void)sheet_.Detach();
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  row_index_ = Query<ORNICkeSheetRowIndex>(sheet_);
  return S_OK;
}

bool TableAccess::ReadHeader(int min_rows) {
  if (!sheet_) return false;
  row_count_ = sheet_->GetRowCount();
  if (row_count_ < min_rows) return false;
  header_ = sheet_->GetRow(1);
  return header_ != nullptr;
}

const ORNListValORNUnicodeString& TableAccess::NoHeader() {
  static const ORNListValORNUnicodeString kNone;
  return kNone;
}

int TableAccess::Column(std::initializer_list<std::string_view> names) const {
  int found = 0;
  if (header_ == nullptr) return found;
  int c = 0;
  for (const ORNUnicodeString& cell : *header_) {
    ++c;
    for (std::string_view name : names)
      if (cell.View() == name) found = c;
  }
  return found;
}

void TableAccess::Columns(std::initializer_list<Wanted> wanted) const {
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
  for (int row = from_row < 1 ? 1 : from_row; row <= row_count_; ++row) {
    const ORNUnicodeString* cell = CellRef(row, column);
    if (cell != nullptr && cell->View() == text.View()) return row;
  }
  return 0;
}

int TableAccess::FindTrimmedRow(int column, const ORNUnicodeString& text, int from_row) const {
  if (!sheet_ || column < 1) return 0;
  if (row_index_) return row_index_->FindTrimmedRow(column, text, from_row);
  for (int row = from_row < 1 ? 1 : from_row; row <= row_count_; ++row) {
    const auto cell = TrimmedView(row, column);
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
  if (!sheet_ || column < 1) return std::nullopt;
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
  if (!sheet_ || column < 1) return std::nullopt;
  const ORNUnicodeString* cell = sheet_->GetCell(row, column);
  if (cell == nullptr) return std::nullopt;
  return orn::TrimBlanks(cell->View());
}

}  // namespace mapping
