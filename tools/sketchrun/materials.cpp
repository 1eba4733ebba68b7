// Bill of materials and cut list from the records the reader kept.
#include "materials.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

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

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsPipe(const Record& r) { return r.family == Family::Pipe; }

}  // namespace

std::vector<Pipeline> SplitPipelines(const PcfDocument& doc) {
  std::vector<Pipeline> lines;
  for (const Record& r : doc.records) {
    if (r.keyword == "PIPELINE-REFERENCE") {
      lines.push_back({std::string(TrimBlanks(r.value)), &r, {}});
      continue;
    }
    if (r.kind != RecordKind::Component) continue;
    if (lines.empty()) lines.push_back({});
    lines.back().components.push_back(&r);
  }
  // A reference without components still gets its (empty) sheet.
  return lines;
}

Materials::Materials(const PcfDocument& doc) {
  bool in_materials = false;
  for (const Record& r : doc.records) {
    if (r.keyword == "MATERIALS") in_materials = true;
    if (!in_materials || r.keyword != "ITEM-CODE") continue;
    const std::string code(TrimBlanks(r.value));
    if (code.empty()) continue;
    auto [it, added] = index_.emplace(code, static_cast<int>(rows_.size()));
    if (added) {
      BomRow row;
      row.item = static_cast<int>(rows_.size()) + 1;
      row.code = code;
      rows_.push_back(row);
      entries_.push_back(0);
      carried_.push_back(0);
    }
    BomRow& row = rows_[static_cast<std::size_t>(it->second)];
    ++entries_[static_cast<std::size_t>(it->second)];
    if (row.description.empty()) {
      row.description = AttributeValue(r, "DESCRIPTION");
      if (row.description.empty()) row.description = AttributeValue(r, "ITEM-DESCRIPTION");
    }
  }
  for (const Record& r : doc.records) {
    if (r.kind != RecordKind::Component) continue;
    const auto it = index_.find(AttributeValue(r, "ITEM-CODE"));
    if (it == index_.end()) continue;
    linked_ = true;
    ++carried_[static_cast<std::size_t>(it->second)];
    if (IsPipe(r)) rows_[static_cast<std::size_t>(it->second)].pipe = true;
  }
  for (BomRow& row : rows_)
    if (Upper(row.code) == "PIPE") row.pipe = true;
}

int Materials::ItemOf(const std::string& code) const {
  const auto it = index_.find(std::string(TrimBlanks(code)));
  return it == index_.end() ? 0 : rows_[static_cast<std::size_t>(it->second)].item;
}

std::vector<BomRow> Materials::RowsFor(const Pipeline& line, bool first) const {
  std::vector<int> count(rows_.size(), 0);
  std::vector<double> length(rows_.size(), 0);
  for (const Record* r : line.components) {
    const auto it = index_.find(AttributeValue(*r, "ITEM-CODE"));
    if (it == index_.end()) continue;
    const auto i = static_cast<std::size_t>(it->second);
    ++count[i];
    if (IsPipe(*r)) length[i] += PieceLength(*r);
  }
  std::vector<BomRow> out;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    BomRow row = rows_[i];
    if (!linked_) {
      // Nothing says which line an item belongs to: each line shows them all.
      row.quantity = entries_[i];
    } else if (count[i] > 0) {
      // Counted on the components, whether the section lists an entry per
      // component (as pcfgen writes it) or one per code.
      row.quantity = count[i];
      row.pipe_length = length[i];
    } else if (first && carried_[i] == 0) {
      row.quantity = entries_[i];
    } else {
      continue;
    }
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<CutPiece> Materials::CutList(const Pipeline& line) const {
  std::vector<CutPiece> out;
  for (const Record* r : line.components) {
    if (!IsPipe(*r)) continue;
    CutPiece p;
    p.piece = static_cast<int>(out.size()) + 1;
    p.item = ItemOf(AttributeValue(*r, "ITEM-CODE"));
    p.length = PieceLength(*r);
    for (const PointLine& pt : r->points)
      if (pt.kind == PointKind::End && pt.size) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", *pt.size);
        p.bore = buffer;
        break;
      }
    out.push_back(std::move(p));
  }
  return out;
}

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
  if (s == "-0") s = "0";
  return s;
}

}  // namespace sketchrun
