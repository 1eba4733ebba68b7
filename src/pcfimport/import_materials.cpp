// The MATERIALS section: its items' attributes onto the parts of their item
// code, and its insulation items onto the pipes their symbols stand on.
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "pcfimport/importer.h"

namespace pcfimport {

void Importer::Material(const Record& r) {
  if (r.keyword == "MATERIALS") {
    in_materials_ = true;
    return;
  }
  MaterialItem item{std::string(pcfread::TrimBlanks(r.value)), {}, false, r.line, {}, {}};
  for (const auto& l : r.lines) {
    const std::string value = std::string(pcfread::TrimBlanks(l.value));
    if (l.label == "ITEM-GROUP" && value == "INSULATION") item.insulation = true;
    item.lines.push_back(l.line);
    item.by_label.emplace(l.label, value);
  }
  if (item.insulation) {
    materials_.push_back(item);
    return;
  }
  for (const auto& l : r.lines) {
    const std::string value = std::string(pcfread::TrimBlanks(l.value));
    // The description of the item, and each other line a category of its own.
    const std::optional<AttributeName> name = l.label == "DESCRIPTION" ? tables_.AttributeOf("DESCRIPTION", "DESCRIPTION")
                                                                       : tables_.CategoryAttributeFor(l.label);
    if (name) {
      item.reference[name->name] = value;
    } else {
      Lost("MATERIALS line " + l.label, l.line, "the materials section writes twenty kinds of line at most");
    }
  }
  materials_.push_back(item);
}

void Importer::ResolveMaterials() {
  // Found again for every component: hashed.
  std::unordered_map<std::string, const MaterialItem*> by_code;
  std::unordered_set<std::string> used;
  for (const MaterialItem& item : materials_)
    if (!item.insulation && !by_code.count(item.code)) by_code[item.code] = &item;
  // Some writers key a part to its item by a MATERIAL-IDENTIFIER, with no
  // ITEM-CODE in the part: the part takes the item's code, as a run lists it.
  std::unordered_map<std::string, const MaterialItem*> by_key;
  for (const MaterialItem& item : materials_)
    if (const auto key = item.by_label.find("MATERIAL-IDENTIFIER"); key != item.by_label.end())
      by_key.emplace(key->second, &item);
  for (Part& p : model_.parts) {
    if (!p.item_code.empty() || p.material_key.empty()) continue;
    const auto it = by_key.find(p.material_key);
    if (it == by_key.end()) continue;
    p.item_code = it->second->code;
    const AttributeName code = tables_.AttributeFor("Component", "ITEM-CODE");
    (code.instance ? p.instance : p.reference)[code.name] = p.item_code;
    Note(p.material_key_line, "a part keyed to its materials item by MATERIAL-IDENTIFIER is written with the item's "
                              "ITEM-CODE");
    reasons_.added_line_at.emplace(std::pair<int, std::string>(p.line, "ITEM-CODE"),
                                   "a part keyed to its materials item by MATERIAL-IDENTIFIER is written with the "
                                   "item's ITEM-CODE");
  }
  std::unordered_set<std::string> support_ids;
  for (Part& p : model_.parts) {
    if (!p.support_reference.empty()) support_ids.insert(p.support_reference);
    const auto it = by_code.find(p.item_code);
    if (it == by_code.end()) continue;
    used.insert(p.item_code);
    for (const auto& [name, value] : it->second->reference) p.reference.emplace(name, value);
  }
  // A pipe's supports are listed by their references' ids, without lines.
  for (const MaterialItem& item : materials_)
    if (!item.insulation && support_ids.count(item.code) && !used.count(item.code))
      for (int line : item.lines) Note(line, "the run lists a support that a pipe writes by its reference's id alone");
  used.insert(support_ids.begin(), support_ids.end());
  for (const MaterialItem& item : materials_)
    if (!item.insulation && !used.count(item.code))
      Lost("MATERIALS item of no component", item.line, "no record of the file has its item code");
}

void Importer::ResolveInsulation() {
  std::size_t next_item = 0;
  std::vector<const MaterialItem*> items;
  for (const MaterialItem& item : materials_)
    if (item.insulation) items.push_back(&item);
  for (const Symbol& s : insulation_symbols_) {
    // The pipe it starts on, else the one it lies on, nearest the pipe it follows in the file.
    int found = Nearest(s.part + 1, [&](int i) {
      const Part& p = model_.parts[static_cast<std::size_t>(i)];
      return p.route && p.route->points.size() >= 2 &&
             Within(p.route->points.front(), s.at, Tolerance(p.route->decimals, s.decimals));
    });
    if (found < 0)
      found = Nearest(s.part + 1, [&](int i) { return OnRoute(model_.parts[static_cast<std::size_t>(i)], s.at, s.decimals); });
    Part* pipe = found < 0 ? nullptr : &model_.parts[static_cast<std::size_t>(found)];
    if (!pipe) {
      Lost("INSULATION-SYMBOL record", s.line, "no pipe of the file carries it");
      continue;
    }
    const auto& pieces = pipe->route->pieces_insulated;
    int from = -1, to = -1;
    for (std::size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i]) {
        if (from < 0) from = static_cast<int>(i);
        to = static_cast<int>(i) + 1;
      }
    if (from < 0) from = to = 0;
    // Its LENGTH is that of the pieces it covers, corner to corner, from the
    // one it starts on (a support's point on a straight starts no piece).
    std::vector<Vec> corners;
    for (const Vec& p : pipe->route->points) {
      if (!corners.empty() && Length(p - corners.back()) < 1e-3) continue;
      if (corners.size() >= 2 &&
          Length(Cross(Unit(corners.back() - corners[corners.size() - 2], {}), Unit(p - corners.back(), {}))) < 1e-4)
        corners.back() = p;
      else
        corners.push_back(p);
    }
    Vec last = pipe->route->points.back();
    if (s.length && corners.size() == pieces.size() + 1) {
      const double near = Tolerance(pipe->route->decimals, s.decimals);
      // The piece it stands on, short of its far corner (a bend's tangent point lies after its corner).
      const auto on = [&](std::size_t k) {
        const Vec a = corners[k], b = corners[k + 1];
        const double len = Length(b - a), t = len > 0 ? Dot(s.at - a, b - a) / (len * len) : 0;
        return t >= 0 && t * len < len - 1e-3 && Within(a + (b - a) * t, s.at, near);
      };
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (!Within(corners[k], s.at, near) && !on(k)) continue;
        const double tolerance = 1e-3 * *s.length + 2 * Tolerance(pipe->route->decimals, pipe->route->decimals);
        double sum = 0;
        std::size_t j = k;
        for (; j < pieces.size() && sum < *s.length - tolerance; ++j) sum += Length(corners[j + 1] - corners[j]);
        if (std::fabs(sum - *s.length) <= tolerance) {
          from = static_cast<int>(k);
          to = static_cast<int>(j);
          last = corners[j];
        }
        break;
      }
    }
    Insulation ins;
    ins.line = s.line;
    if (next_item < items.size()) ins.id = items[next_item++]->code;
    if (ins.id.empty() || ids_.count(ins.id)) ins.id = "INSULATION-" + std::to_string(s.line);
    ids_.insert(ins.id);
    ins.from = from;
    ins.to = to;
    ins.first = s.at;
    ins.last = last;
    if (!s.item_code.empty()) ins.attributes["V_ItemCode"] = s.item_code;
    if (!s.size.empty()) ins.attributes["V_InsulationThickness"] = s.size;
    // INSULATION-SPEC of one layer is "material, type".
    if (const auto comma = pipe->insulation_spec.find(", "); comma != std::string::npos) {
      ins.attributes["V_MaterialName"] = pipe->insulation_spec.substr(0, comma);
      ins.attributes["V_InsulationType"] = pipe->insulation_spec.substr(comma + 2);
    }
    pipe->insulation.push_back(ins);
    Note(-s.line, "the module writes an INSULATION-SYMBOL with the SKEY, item code and lines of the insulation it "
                  "stands for");
  }
  for (const Part& p : model_.parts)
    if (!p.insulation_spec.empty() && p.insulation.empty())
      Note(p.insulation_spec_line,
           "the module writes an INSULATION-SPEC for a part with insulation only, which an INSULATION-SYMBOL gives");
}

}  // namespace pcfimport
