// Tables laid into the column of a sheet.
#include "sheet_tables.h"

namespace sketchrun {
namespace {

// PaintTable sets a row's text 0.7 above the row's lower edge, so 1.8 of text reaches 2.5 and
// stays inside the 2.7 of kTableRow. Change the two together.
constexpr double kTableText = 1.8;
constexpr double kTableRow = 2.7;

// Column positions (mm from the column's left edge) of the two tables.
constexpr double kBomColumns[] = {1.5, 9, 20, 38};
// PaintTable takes at most four cells per line to match the four entries of both arrays. Table
// keeps only a pointer to its array, so the arrays must outlive the tables built on them.
constexpr double kCutColumns[] = {1.5, 16, 30, 46};

// Lays table lines into the column from its top down; returns how many fit.
// Without a painter it only measures.
std::size_t PaintTable(SheetPainter* p, const Layout& l, const Table& t, std::size_t from, double& top) {
  const double bottom = l.title.v1 + 2;
  std::size_t i = from;
  for (; i < t.lines.size(); ++i) {
    const TableLine& tl = t.lines[i];
    // A table's title is set larger than its rows.
    const bool title = tl.heading && tl.cells.size() == 1;
    // The title's 2.5 text plus the 0.7 offset needs 3.2, more than an ordinary row of 2.7, so its
    // row is 3.9.
    const double row = title ? kTableRow + 1.2 : kTableRow;
    // The test comes before anything is drawn, so a line is painted whole or left for the next
    // sheet. It does not depend on the painter, which keeps measuring and painting in step.
    if (top - row < bottom) break;
    if (tl.rule && p) p->Line({l.column.u0, top}, {l.column.u1, top}, Layer::Frame);
    top -= row;
    for (std::size_t c = 0; p && c < tl.cells.size() && c < 4; ++c)
      if (!tl.cells[c].empty())
        p->Text({l.column.u0 + t.columns[c], top + 0.7}, title ? 2.5 : kTableText,
               tl.cells[c]);
  }
  if (i > from && p) p->Line({l.column.u0, top}, {l.column.u1, top}, Layer::Frame);
  // The gap is taken off when measuring too, and goes back through `top`, so the next table starts
  // below this one.
  top -= 3;
  return i;
}

}  // namespace

std::vector<Table> TablesFor(const Pipeline& line, const Materials& m, bool first, const LengthStyle& style) {
  const std::string& unit = style.unit;
  Table bom{kBomColumns, {}};
  bom.lines.push_back({{"BILL OF MATERIALS"}, true, false});
  bom.lines.push_back({{"PT", "QTY", "LENGTH", "ITEM CODE / DESCRIPTION"}, true, true});
  const std::vector<BomRow> rows = m.RowsFor(line, first);
  for (const BomRow& row : rows) {
    std::string described = row.description;
    if (!row.size.empty())
      described += (described.empty() ? "" : "; ") +
                   std::string(row.kind == BomKind::Bolt ? "DIA x LENGTH " : row.kind == BomKind::Insulation ? "THICKNESS " : "") +
                   row.size;
    const std::vector<std::string> text = Wrap(described, kColumn - kBomColumns[3] - 1, kTableText);
    bom.lines.push_back({{std::to_string(row.item), std::to_string(row.quantity),
                          row.pipe_length > 0 ? FormatLength(row.pipe_length, style) : "", row.code},
                         false, true});
    // Wrapped description lines carry no rule, which ties them to the item row above them.
    for (const std::string& t : text) bom.lines.push_back({{"", "", "", t}, false, false});
  }
  if (rows.empty()) bom.lines.push_back({{"", "", "", "(no MATERIALS section for this line)"}, false, true});
  Table cut{kCutColumns, {}};
  const std::vector<CutPiece> pieces = m.CutList(line);
  cut.lines.push_back({{"CUT LIST"}, true, false});
  cut.lines.push_back({{"PIECE", "PT", "BORE", "LENGTH (" + (style.FeetAndInches() ? std::string("FT-IN") : unit.empty() ? std::string("MM") : unit) + ")"}, true, true});
  double total = 0;
  for (const CutPiece& p : pieces) {
    cut.lines.push_back({{std::to_string(p.piece), p.item ? std::to_string(p.item) : "-", p.bore,
                          FormatLength(p.length, style)},
                         false, true});
    // The raw lengths are summed and formatted once, so the total is not built from already
    // formatted figures.
    total += p.length;
  }
  if (pieces.empty()) cut.lines.push_back({{"", "", "", "(no pipe pieces)"}, false, true});
  else cut.lines.push_back({{"TOTAL", "", "", FormatLength(total, style)}, true, true});
  return {bom, cut};
}

// `table` and `line` are a cursor the caller keeps between sheets: the next line to paint. It
// starts at 0, 0, and a call made after the end paints nothing and returns false.
bool PaintTables(SheetPainter* p, const Layout& l, const std::vector<Table>& tables, std::size_t& table,
                 std::size_t& line) {
  double top = l.column.v1;
  const std::size_t start_table = table, start_line = line;
  while (table < tables.size()) {
    const std::size_t done = PaintTable(p, l, tables[table], line, top);
    if (done < tables[table].lines.size()) {
      line = done;
      break;
    }
    ++table, line = 0;
  }
  // A table line taller than the column would never be placed.
  if (table == start_table && line == start_line && table < tables.size()) table = tables.size();
  return table < tables.size();
}

std::size_t SheetsForTables(const Layout& l, const std::vector<Table>& tables) {
  std::size_t table = 0, line = 0, sheets = 1;
  while (PaintTables(nullptr, l, tables, table, line)) ++sheets;
  return sheets;
}

}  // namespace sketchrun
