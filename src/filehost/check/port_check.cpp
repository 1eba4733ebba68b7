// Checks of the parts' ends against ISOEndStyleMapping and
// ISONominalSizeMapping: every end style and nominal size a port carries,
// where the port takes it from, must have a row.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "filehost/check/project_check.h"
#include "filehost/check/table_specs.h"
#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/project/settings.h"
#include "filehost/tables/tables.h"
#include "host/runtime.h"

namespace filehost {
namespace {

// The value of a port as the host gives it: the port's own attribute, then
// (end styles of a pipe's two ends) the route's, then the part's own and its
// reference's.
std::string PortValue(const ModelData& data, const ObjectData& part, std::size_t port, const char* attribute,
                      bool from_route) {
  if (port < part.ports.size())
    for (const auto& [name, value] : part.ports[port].attributes)
      if (name == attribute) return value;
  const std::size_t count = part.ports.empty() ? 2 : part.ports.size();
  if (from_route && part.route && part.route->end_styles.size() == 2 && (port == 0 || port + 1 == count))
    return part.route->end_styles[port == 0 ? 0 : 1];
  if (const std::string* own = part.FindAttribute(attribute)) return *own;
  if (part.reference != kNoObject)
    if (const std::string* ref = data.objects[static_cast<std::size_t>(part.reference)].FindAttribute(attribute))
      return *ref;
  return {};
}

// The values of a two-column table whose first row for a value has the
// second cell filled (`first_row_decides`), or any row has it.
std::set<std::string> MappedValues(const Table& table, const TableSpec& spec, bool first_row_decides) {
  std::set<std::string> mapped, seen;
  const int from = FindColumn(table, spec.columns[0]), to = FindColumn(table, spec.columns[1]);
  if (from == 0 || to == 0) return mapped;
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const std::string value(TrimmedCell(table, r, from));
    if (first_row_decides && !seen.insert(value).second) continue;
    if (!TrimmedCell(table, r, to).empty()) mapped.insert(value);
  }
  return mapped;
}

bool IsUnset(const std::string& value) { return value.empty() || value.find("Unset") == 1; }

}  // namespace

void CheckPortValues(const std::string& project_dir, const Model& model, const Tables& tables,
                     const Settings& settings, CheckReport& report) {
  const auto end_styles = tables.Find("ISOEndStyleMapping");
  const auto sizes = tables.Find("ISONominalSizeMapping");
  const TableSpec* end_style_spec = FindTableSpec("ISOEndStyleMapping");
  const TableSpec* size_spec = FindTableSpec("ISONominalSizeMapping");
  const std::set<std::string> mapped_styles =
      end_styles && end_style_spec ? MappedValues(*end_styles, *end_style_spec, true) : std::set<std::string>();
  const std::set<std::string> mapped_sizes =
      sizes && size_spec ? MappedValues(*sizes, *size_spec, false) : std::set<std::string>();
  const auto g = settings.switches.find(orn::sw::kPCFGeneration);
  const bool joined_ends = g != settings.switches.end() && g->second;

  const std::string file = (std::filesystem::path(project_dir) / "model.json").string();
  const ModelData& data = model.Data();
  std::set<std::string> reported;  // each missing value once, at its first part
  auto missing = [&](const std::string& kind, const std::string& value, const ObjectData& part,
                     const std::string& path, const std::string& what) {
    if (!reported.insert(kind + '\n' + value).second) return;
    report.warnings.push_back(LoadError::Reference(file, path, what, part.line));
  };
  for (std::size_t p = 0; p < data.pipelines.size(); ++p) {
    const ObjectData& pipeline = data.objects[static_cast<std::size_t>(data.pipelines[p])];
    for (std::size_t j = 0; j < pipeline.members.size(); ++j) {
      const ObjectData& part = data.objects[static_cast<std::size_t>(pipeline.members[j])];
      if (part.route && part.route->route_only) continue;
      const std::string path = "/pipelines/" + std::to_string(p) + "/parts/" + std::to_string(j);
      const std::size_t ports = part.ports.empty() && part.route ? 2 : part.ports.size();
      std::vector<std::string> styles_of_part;
      for (std::size_t k = 0; k < ports; ++k) {
        if (part.tapping && std::find(part.tapping->ports.begin(), part.tapping->ports.end(),
                                      static_cast<std::int32_t>(k)) != part.tapping->ports.end())
          continue;  // a tapping is no end of the part
        const std::string where = "port " + std::to_string(k + 1) + " of part \"" + part.id + "\"";
        const std::string style = PortValue(data, part, k, "V_EndStyle", true);
        styles_of_part.push_back(style);
        if (end_styles && !IsUnset(style) && mapped_styles.count(style) == 0)
          missing("style", style, part, path,
                  "the end style \"" + style + "\" of " + where + " has no row in " + end_styles->file +
                      ": it is logged under EndStyleMappingError and the record goes without its end style");
        const std::string size = PortValue(data, part, k, "V_NominalSize", false);
        if (sizes && !IsUnset(size) && mapped_sizes.count(size) == 0)
          missing("size", size, part, path,
                  "the nominal size \"" + size + "\" of " + where + " has no row in " + sizes->file +
                      ": the part's geometry fails (NominalSizeError) and its record is not written");
      }
      // A pipe asked for as a whole joins two different end styles.
      if (end_styles && joined_ends && part.route && styles_of_part.size() == 2 && !IsUnset(styles_of_part[0]) &&
          !IsUnset(styles_of_part[1]) && styles_of_part[0] != styles_of_part[1]) {
        const std::string both = styles_of_part[0] + " X " + styles_of_part[1];
        if (mapped_styles.count(both) == 0)
          missing("style", both, part, path,
                  "the end styles of pipe \"" + part.id + "\" give \"" + both + "\", which has no row in " +
                      end_styles->file + ": it is logged under EndStyleMappingError");
      }
    }
  }
}

}  // namespace filehost
