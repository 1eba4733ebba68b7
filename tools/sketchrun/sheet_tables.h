// The bill of materials and the cut list of a pipeline as table lines in
// the sheet's column, flowing over as many sheets as they need.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "materials.h"
#include "sheet_painter.h"

namespace sketchrun {

// One line of a table: cells at fixed columns; a rule above it when `rule`.
struct TableLine {
  std::vector<std::string> cells;
  bool heading = false;
  bool rule = false;
};

struct Table {
  const double* columns;
  std::vector<TableLine> lines;
};

// The bill of materials and the cut list of `line`, in that order; `first`:
// the first pipeline, which lists the items no component carries.
std::vector<Table> TablesFor(const Pipeline& line, const Materials& m, bool first, const LengthStyle& style);

// Paints the tables from where the last sheet stopped (a null painter only
// measures); false when they are done.
bool PaintTables(SheetPainter* p, const Layout& l, const std::vector<Table>& tables, std::size_t& table,
                 std::size_t& line);

// How many sheets the tables take, beside the drawing or on sheets of their own.
std::size_t SheetsForTables(const Layout& l, const std::vector<Table>& tables);

}  // namespace sketchrun
