// Resource tables of the host project: found by name through ORNIEnsResource
// (queried on a transient "ORNPiping" object) and read as an ORNICkeSheet.
#pragma once

#include <cstdint>

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

// Finds the project's resource tables.
class ORNIEnsResource : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsResource);
  // The table named `name` (exact), one reference owned by the caller; query
  // ORNICkeSheet on it. The filters and the flag belong to the host; the
  // module passes them empty and 0. E_FAIL and a null table when the project
  // has no such table.
  virtual HRESULT GetResourceTable(const ORNUnicodeString& name, const ORNListValORNUnicodeString& filter_names,
                                   const ORNListValORNUnicodeString& filter_values, int flag,
                                   ORNBaseUnknown** table) = 0;
};

// A sheet of text cells. Rows and columns count from 1; row 1 is the header.
// Each row keeps its own number of cells: a short row is not padded.
class ORNICkeSheet : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICkeSheet);
  // Number of rows, header row included; 0 when the sheet cannot be read.
  virtual int GetRowCount() = 0;
  // The cells of `row`, or null when there is no such row. Valid while the
  // sheet is held.
  virtual const ORNListValORNUnicodeString* GetRow(int row) = 0;
  // The text of a cell exactly as stored, blanks included, or null when the
  // cell is absent (no such row, or the row has fewer cells). Valid while
  // the sheet is held; lookups compare in place, without a copy per cell.
  virtual const ORNUnicodeString* GetCell(int row, int column) = 0;
};

// A row index of a sheet, queried on the sheet. This host's own addition:
// another host may have none, and the module then scans the cells.
class ORNICkeSheetRowIndex : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICkeSheetRowIndex);
  // The first row at or after `from_row` whose cell in `column` is identical
  // to `text` (rows without that cell never match), or 0 when none is.
  virtual int FindRow(int column, const ORNUnicodeString& text, int from_row) = 0;
  // The same for the cell without the blanks Strip removes at both ends;
  // `text` is compared as given.
  virtual int FindTrimmedRow(int column, const ORNUnicodeString& text, int from_row) = 0;
};

// The version of the project's tables, queried on ORNIEnsResource. This
// host's own addition, like the row index: another host may have none, and
// the module then reads every table afresh on every call.
class ORNIEnsResourceVersion : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsResourceVersion);
  // A number that moves whenever a table read could answer otherwise than
  // before: a table added, replaced or removed, or a change in how the host
  // answers (its injected faults, in the file host). The same number twice
  // promises the same answers in between.
  virtual std::uint64_t GetTablesVersion() = 0;
};
