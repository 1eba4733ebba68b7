// Shared access to a resource table for the mapping services: the transient
// "ORNPiping" object, the table by name, its header and its cells.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "host/guarded.h"
#include "host/lists.h"
#include "host/ptr.h"
#include "host/resource.h"
#include "host/text.h"

namespace mapping {

// What a service does about a missing table: nothing, build the catalog
// report without showing it, or build and show it.
enum class MissingTableReport { None, Build, Show };

// One opened table. Holds the transient object, the resource interface, the
// table and its sheet, and releases them all when it goes.
class TableAccess {
 public:
  // Looks `table_name` up again (nothing is cached). S_OK, or the failure
  // code the service returns: E_FAIL without a transient object or table,
  // the query's code when an interface is refused.
  // A service looked up on every component passes a name built once.
  [[nodiscard]] HRESULT Open(const ORNUnicodeString& table_name, MissingTableReport report = MissingTableReport::Build);

  // Reads the row count and the header row. False when there are fewer than
  // `min_rows` rows or no header row: the operation ends without a match.
  [[nodiscard]] bool ReadHeader(int min_rows = 2);

  int RowCount() const { return row_count_; }
  // The header row as the sheet holds it (valid while this access lives).
  const ORNListValORNUnicodeString& Header() const { return header_ != nullptr ? *header_ : NoHeader(); }

  // 1-based column whose header cell is exactly one of `names`; the
  // rightmost such cell wins. 0 when absent.
  int Column(std::initializer_list<std::string_view> names) const;

  // Where one column of several is wanted: its header text and where its
  // 1-based column goes (0 when absent, as Column). A null `column` skips the
  // entry; two entries sharing `column` are two spellings of one column. The
  // names of the entries differ.
  struct Wanted {
    std::string_view name;
    int* column;
  };
  // Finds all of `wanted` in one pass over the header, the rightmost cell
  // winning as in Column.
  void Columns(std::initializer_list<Wanted> wanted) const;

  // The cell as stored, or null when the column is 0 or the row has no such
  // cell (a short row). Valid while this access lives. Reads the row once
  // (GetRow) for all its cells, as lookups scan long tables cell by cell.
  // Inline: lookups call it for several cells of every matching row.
  const ORNUnicodeString* CellRef(int row, int column) const {
    if (!sheet_ || column < 1) return nullptr;
    if (row != current_row_) {
      current_row_ = row;
      current_cells_ = sheet_->GetRow(row);
    }
    if (current_cells_ == nullptr || column > current_cells_->Size()) return nullptr;
    return &*(current_cells_->begin() + (column - 1));
  }
  // The cell with blanks removed at both ends, without a copy.
  std::optional<std::string_view> TrimmedView(int row, int column) const;

  // The first row from `from_row` on whose cell in `column` is exactly
  // `text`, or 0. Lets a lookup on a long table skip the rows that cannot
  // match: through the host's row index when it has one, else by a scan of
  // the cells. Call after ReadHeader.
  int FindRow(int column, const ORNUnicodeString& text, int from_row) const {
    if (!sheet_ || column < 1) return 0;
    if (row_index_) return row_index_->FindRow(column, text, from_row);
    return ScanRows(column, text, from_row);
  }
  // The same for the trimmed cell (TrimmedView) equal to `text`.
  int FindTrimmedRow(int column, const ORNUnicodeString& text, int from_row) const;

  // Copies of the cell read with GetCell, and of the trimmed cell.
  std::optional<ORNUnicodeString> Cell(int row, int column) const;
  std::optional<ORNUnicodeString> TrimmedCell(int row, int column) const;
  // The trimmed cell read with GetCell, without a copy; valid while this access lives.
  std::optional<std::string_view> TrimmedCellView(int row, int column) const;

 private:
  static const ORNListValORNUnicodeString& NoHeader();
  // FindRow on a host without a row index.
  int ScanRows(int column, const ORNUnicodeString& text, int from_row) const;

  ORNPtr<ORNBaseUnknown> object_;
  ORNPtr<ORNIEnsResource> resource_;
  ORNPtr<ORNBaseUnknown> table_;
  ORNPtr<ORNICkeSheet> sheet_;
  ORNPtr<ORNICkeSheetRowIndex> row_index_;  // empty on a host without one
  int row_count_ = 0;
  const ORNListValORNUnicodeString* header_ = nullptr;
  mutable int current_row_ = 0;
  mutable const ORNListValORNUnicodeString* current_cells_ = nullptr;
};

// Runs a service body so that no exception crosses the host interface.
template <class F>
HRESULT GuardedCall(F&& body) noexcept {
  return orn::Guarded(std::forward<F>(body));
}

}  // namespace mapping
