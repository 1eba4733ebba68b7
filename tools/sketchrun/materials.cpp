// Bill of materials and cut list from the records the reader kept.
#include "materials.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::Family;
using pcfread::PcfDocument;
using pcfread::Point3;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;
using pcfread::RecordKind;
using pcfread::TrimBlanks;

namespace {

// toupper is undefined for negative values, which a plain char can hold for bytes above 127, hence
// the cast.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsPipe(const Record& r) { return r.family == Family::Pipe; }

}  // namespace

// The records are assigned by file order: each belongs to the last PIPELINE-REFERENCE before it.
// The result holds pointers into `doc`, which must outlive it and keep its records unchanged.
std::vector<Pipeline> SplitPipelines(const PcfDocument& doc) {
  std::vector<Pipeline> lines;
  for (const Record& r : doc.records) {
    if (r.keyword == "PIPELINE-REFERENCE") {
      lines.push_back({std::string(TrimBlanks(r.value)), &r, {}, {}});
      continue;
    }
    if (r.kind == RecordKind::Component) {
      // Components ahead of the first reference are gathered in a pipeline without a name. Bolts
      // and markers that come before any pipeline are dropped.
      if (lines.empty()) lines.push_back({});
      lines.back().components.push_back(&r);
    } else if ((r.kind == RecordKind::Bolt || r.kind == RecordKind::Marker) && !lines.empty()) {
      lines.back().others.push_back(&r);
    }
  }
  // A reference without components still gets its (empty) sheet.
  return lines;
}

namespace {

bool IsInsulation(const Record& r) { return r.keyword == "INSULATION-SYMBOL"; }

// Bolts and insulation are counted by their records: by item code, or by
// their size when they carry none.
std::string CountedKey(const Record& r) {
  // The constructor files rows under this key and RowsFor looks them up by it, so both must use
  // this function. Without a code, diameter 16 and length 90 give "BOLT 16 X 90".
  const std::string code = AttributeValue(r, "ITEM-CODE");
  if (!code.empty()) return code;
  if (r.kind == RecordKind::Bolt)
    return "BOLT " + AttributeValue(r, "BOLT-DIA") + " X " + AttributeValue(r, "BOLT-LENGTH");
  return "INSULATION " + AttributeValue(r, "SIZE");
}

// Text after a leading number is ignored, so "12 MM" gives 12. The fallback is returned when no
// number leads the text, or when it is infinite or not a number.
double Number(const std::string& text, double fallback) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end == text.c_str() || !std::isfinite(v) ? fallback : v;
}

}  // namespace

// The first record with the keyword decides; a blank value counts as MM, as does a missing record.
std::string BoltUnit(const PcfDocument& doc, const char* keyword) {
  for (const Record& r : doc.records)
    if (r.keyword == keyword) {
      const std::string unit(TrimBlanks(r.value));
      return unit.empty() ? "MM" : Upper(unit);
    }
  return "MM";
}

// Finds or makes the row for `code` and returns its index. emplace leaves an existing entry alone,
// so `kind` matters only for a new row. The vectors rows_, entries_, carried_ and by_record_ share
// this index and must grow together. Items are numbered from 1 in order of first appearance.
int Materials::AddRow(const std::string& code, BomKind kind) {
  auto [it, added] = index_.emplace(code, static_cast<int>(rows_.size()));
  if (added) {
    BomRow row;
    row.item = static_cast<int>(rows_.size()) + 1;
    row.code = code;
    row.kind = kind;
    rows_.push_back(row);
    entries_.push_back(0);
    carried_.push_back(0);
    by_record_.push_back(false);
  }
  return it->second;
}

// The order of the passes matters. The MATERIALS section comes first and gives its codes the
// lowest item numbers; bolts and insulation records then add or complete rows, while components
// only link to rows that exist by then. Pipe rows get their kind last, when every component has
// been seen.
Materials::Materials(const PcfDocument& doc) {
  // With insulation records the section's insulation entries are the
  // insulated objects, not a material: the records say what it is.
  const bool insulation_records = std::any_of(doc.records.begin(), doc.records.end(), IsInsulation);
  bool in_materials = false;
  for (const Record& r : doc.records) {
    // The flag is never cleared, so each ITEM-CODE record from here to the end of the document is
    // read as an entry.
    if (r.keyword == "MATERIALS") in_materials = true;
    if (!in_materials || r.keyword != "ITEM-CODE") continue;
    const std::string code(TrimBlanks(r.value));
    if (code.empty()) continue;
    const bool insulation = Upper(AttributeValue(r, "ITEM-GROUP")) == "INSULATION";
    if (insulation && insulation_records) continue;
    const auto i = static_cast<std::size_t>(AddRow(code, insulation ? BomKind::Insulation : BomKind::Component));
    // The reference holds only until the next AddRow, which may reallocate rows_.
    BomRow& row = rows_[i];
    ++entries_[i];
    // The first description found for a code stays; later entries only fill a blank one.
    if (row.description.empty()) {
      row.description = AttributeValue(r, "DESCRIPTION");
      if (row.description.empty()) row.description = AttributeValue(r, "ITEM-DESCRIPTION");
    }
    if (insulation) {
      if (row.size.empty()) row.size = AttributeValue(r, "SIZE");
      // Entries that share a code add up their lengths, and one without a readable length adds 0.
      row.pipe_length += Number(AttributeValue(r, "LENGTH"), 0);
    }
  }
  const std::string dia_unit = BoltUnit(doc, "UNITS-BOLT-DIA"), length_unit = BoltUnit(doc, "UNITS-BOLT-LENGTH");
  std::string insulation_spec;
  for (const Record& r : doc.records)
    if (r.kind == RecordKind::Component && insulation_spec.empty()) insulation_spec = AttributeValue(r, "INSULATION-SPEC");
  for (const Record& r : doc.records) {
    if (r.kind == RecordKind::Bolt || IsInsulation(r)) {
      const bool bolt = r.kind == RecordKind::Bolt;
      const auto i = static_cast<std::size_t>(AddRow(CountedKey(r), bolt ? BomKind::Bolt : BomKind::Insulation));
      BomRow& row = rows_[i];
      // AddRow does not change the kind of an existing row, so a code the section listed as a
      // component is turned into a bolt or insulation here.
      row.kind = bolt ? BomKind::Bolt : BomKind::Insulation;
      by_record_[i] = true;
      if (row.description.empty()) row.description = AttributeValue(r, "ITEM-DESCRIPTION");
      if (row.description.empty()) row.description = AttributeValue(r, "DESCRIPTION");
      if (row.description.empty() && !bolt)
        row.description = "Insulation" + (insulation_spec.empty() ? std::string() : ", " + insulation_spec);
      // Diameter 16 and length 90 in millimetres give "16 x 90 MM". When the units differ each
      // value carries its own, as in "0.625 INCH x 90 MM", and a missing one shows as "?".
      if (row.size.empty() && bolt) {
        const std::string dia = AttributeValue(r, "BOLT-DIA"), length = AttributeValue(r, "BOLT-LENGTH");
        if (!dia.empty() || !length.empty())
          row.size = (dia.empty() ? "?" : dia) + (dia_unit == length_unit ? "" : " " + dia_unit) + " x " +
                     (length.empty() ? "?" : length) + " " + length_unit;
      }
      if (row.size.empty() && !bolt) row.size = AttributeValue(r, "SIZE");
      continue;
    }
    if (r.kind != RecordKind::Component) continue;
    // RowOf relies on the index and descriptions filled in above. A component whose codes are all
    // unknown adds no row and stays off the list.
    const int at = RowOf(r);
    if (at < 0) continue;
    const auto i = static_cast<std::size_t>(at);
    // One linked component is enough to switch RowsFor from listing every entry on each line to
    // counting by component.
    linked_ = true;
    ++carried_[i];
    if (IsPipe(r)) rows_[i].pipe = true;
    if (r.family == Family::Support) {
      rows_[i].kind = BomKind::Support;
      if (rows_[i].description.empty()) {
        const std::string skey = AttributeValue(r, "SKEY");
        rows_[i].description = "Support" + (skey.empty() ? std::string() : " " + skey);
      }
    }
    // The other codes of the record are the same part: not listed apart.
    for (const pcfread::AttributeLine& l : r.lines) {
      if (l.label != "ITEM-CODE") continue;
      // Marking these codes as carried keeps RowsFor from listing them as leftovers on the first
      // line.
      const auto other = index_.find(std::string(TrimBlanks(l.value)));
      if (other != index_.end() && other->second != at) ++carried_[static_cast<std::size_t>(other->second)];
    }
  }
  for (BomRow& row : rows_)
    if (Upper(row.code) == "PIPE") row.pipe = true;
  // Only plain component rows become pipe; supports, bolts and insulation keep the kind they were
  // given.
  for (BomRow& row : rows_)
    if (row.pipe && row.kind == BomKind::Component) row.kind = BomKind::Pipe;
}

// The first code whose row has a description wins, otherwise the last known code. With A
// undescribed and B and C described the answer is B. It returns -1 when no code is known.
int Materials::RowOf(const Record& r) const {
  int last = -1, described = -1;
  for (const pcfread::AttributeLine& l : r.lines) {
    if (l.label != "ITEM-CODE") continue;
    const auto it = index_.find(std::string(TrimBlanks(l.value)));
    if (it == index_.end()) continue;
    last = it->second;
    if (described < 0 && !rows_[static_cast<std::size_t>(last)].description.empty()) described = last;
  }
  return described >= 0 ? described : last;
}

// Returns 0 for an unknown code, which cannot clash with a real item because those start at 1.
int Materials::ItemOf(const std::string& code) const {
  const auto it = index_.find(std::string(TrimBlanks(code)));
  return it == index_.end() ? 0 : rows_[static_cast<std::size_t>(it->second)].item;
}

int Materials::ItemOf(const Record& component) const {
  const int i = RowOf(component);
  return i < 0 ? 0 : rows_[static_cast<std::size_t>(i)].item;
}

// Quantities and lengths are first summed for this line, then each row picks its source of
// quantity below. `first` should be true for one line only, as it also brings in the items that no
// component carries.
std::vector<BomRow> Materials::RowsFor(const Pipeline& line, bool first) const {
  std::vector<double> count(rows_.size(), 0);
  std::vector<double> length(rows_.size(), 0);
  for (const Record* r : line.components) {
    const int at = RowOf(*r);
    if (at < 0) continue;
    const auto i = static_cast<std::size_t>(at);
    ++count[i];
    if (IsPipe(*r)) length[i] += PieceLength(*r);
  }
  for (const Record* r : line.others) {
    if (r->kind != RecordKind::Bolt && !IsInsulation(*r)) continue;
    const auto it = index_.find(CountedKey(*r));
    if (it == index_.end()) continue;
    const auto i = static_cast<std::size_t>(it->second);
    // A bolt record stands for its set; an insulation record for a run of its length.
    count[i] += Number(AttributeValue(*r, r->kind == RecordKind::Bolt ? "BOLT-QUANTITY" : "QUANTITY"), 1);
    if (IsInsulation(*r)) length[i] += Number(AttributeValue(*r, "LENGTH"), 0);
  }
  std::vector<BomRow> out;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    BomRow row = rows_[i];
    // Counts are doubles because a quantity is read as text and may have a fraction; the sum is
    // rounded once, so 2.5 becomes 3.
    const int n = static_cast<int>(std::lround(count[i]));
    // These rows go by the records of this line alone, even if the section lists them too; a line
    // without such records leaves the row out.
    if (by_record_[i]) {
      if (n <= 0) continue;
      row.quantity = n;
      row.pipe_length = length[i];
    } else if (!linked_) {
      // Nothing says which line an item belongs to: each line shows them all.
      row.quantity = entries_[i];
    } else if (n > 0) {
      // Counted on the components, whether the section lists an entry per
      // component (as pcfgen writes it) or one per code.
      row.quantity = n;
      // Replaces the length copied from rows_ with that of this line's pipes.
      row.pipe_length = length[i];
    } else if (first && carried_[i] == 0) {
      // Nothing ties this item to a line, so it appears on the first one with the number of its
      // entries instead of being lost or repeated.
      row.quantity = entries_[i];
    } else {
      // The item belongs to another line, or its code is a second one on a part already counted.
      continue;
    }
    out.push_back(std::move(row));
  }
  return out;
}

// Pieces are numbered from 1 in component order, skipping whatever is not pipe. Item 0 means the
// pipe has no known code.
std::vector<CutPiece> Materials::CutList(const Pipeline& line) const {
  std::vector<CutPiece> out;
  for (const Record* r : line.components) {
    if (!IsPipe(*r)) continue;
    CutPiece p;
    p.piece = static_cast<int>(out.size()) + 1;
    p.item = ItemOf(*r);
    p.length = PieceLength(*r);
    for (const PointLine& pt : r->points)
      if (pt.kind == PointKind::End && pt.size) {
        char buffer[32];
        // %g drops trailing zeros, so a bore of 100.0 reads "100". The first end that has a size
        // decides.
        std::snprintf(buffer, sizeof buffer, "%g", *pt.size);
        p.bore = buffer;
        break;
      }
    out.push_back(std::move(p));
  }
  return out;
}

// Straight distance between the first two end points; a record with fewer than two counts as
// length 0.
double PieceLength(const Record& r) {
  const Point3* ends[2] = {nullptr, nullptr};
  int n = 0;
  for (const PointLine& p : r.points)
    if (p.kind == PointKind::End && n < 2) ends[n++] = &p.at;
  if (n < 2) return 0;
  return std::sqrt((ends[0]->x - ends[1]->x) * (ends[0]->x - ends[1]->x) +
                   (ends[0]->y - ends[1]->y) * (ends[0]->y - ends[1]->y) +
                   (ends[0]->z - ends[1]->z) * (ends[0]->z - ends[1]->z));
}

// Rounds by unit, then drops trailing zeros: 1250.04 in MM becomes "1250.0" and then "1250", and
// 0.5 in M becomes "0.500" and then "0.5". A blank unit is treated as MM.
std::string FormatLength(double length, const std::string& unit) {
  const std::string u = Upper(std::string(TrimBlanks(unit)));
  const int decimals = (u.empty() || u == "MM") ? 1 : u == "M" ? 3 : 2;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, length);
  std::string s = buffer;
  // snprintf follows the C locale, which sketchrun never changes.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative such as -0.04 prints as "-0.0" and is trimmed to "-0", so this test has to
  // follow the trimming.
  if (s == "-0") s = "0";
  return s;
}

bool LengthStyle::FeetAndInches() const {
  const std::string u = Upper(std::string(TrimBlanks(unit)));
  return !decimal_inches && (u == "INCH" || u == "IN" || u == "INCHES");
}

std::string FormatLength(double length, const LengthStyle& style) {
  return style.FeetAndInches() ? FeetAndInches(length) : FormatLength(length, style.unit);
}

// 18.5 is 296 sixteenths: 1 foot (192) leaves 104, which is 6 whole inches and 8/16, reduced to
// 1/2, so the text is 1'-6 1/2".
std::string FeetAndInches(double inches) {
  // Rounding comes before the split, so that it carries over: 11.99 becomes 192 sixteenths and
  // reads 1'-0", not 12".
  const long long sixteenths = std::llround(std::fabs(inches) * 16);
  const long long feet = sixteenths / 192, rest = sixteenths % 192;
  const long long whole = rest / 16;
  long long num = rest % 16, den = 16;
  while (num != 0 && num % 2 == 0) num /= 2, den /= 2;
  // The sign depends on the rounded value, so -0.01 gives 0" without a minus.
  std::string text = sixteenths != 0 && inches < 0 ? "-" : "";
  if (feet > 0) text += std::to_string(feet) + "'-";
  // A zero is written for the inches after feet or when there is no fraction: 12.5 reads 1'-0
  // 1/2", but 0.5 is just 1/2".
  if (whole > 0 || num == 0 || feet > 0) text += std::to_string(whole);
  if (num != 0) text += (whole > 0 || feet > 0 ? " " : "") + std::to_string(num) + "/" + std::to_string(den);
  return text + "\"";
}

}  // namespace sketchrun
