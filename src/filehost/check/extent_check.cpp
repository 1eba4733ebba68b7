// Co-ordinates and lengths no PCF reader takes: pcfgen lint, import-pcf and
// sketchrun refuse a co-ordinate beyond 1e12 either way (further out, the
// drawing's projections overflow), so a model whose points lie further out
// gives a PCF that nothing reads back.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "filehost/check/project_check.h"
#include "filehost/model/model.h"
#include "filehost/model/model_data.h"

namespace filehost {
namespace {

// What the readers take, in the PCF's units; a model in mm stays within it in
// mm and in inches alike.
constexpr double kLargestCoordinate = 1e12;
// The parts named one by one; the rest are counted.
constexpr int kNamed = 20;

bool Within(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestCoordinate; }
bool Within(const ORNMathPoint& p) { return Within(p.x()) && Within(p.y()) && Within(p.z()); }

std::string Shown(const ORNMathPoint& p) {
  char text[128];
  std::snprintf(text, sizeof text, "[%g, %g, %g]", p.x(), p.y(), p.z());
  return text;
}

// The first value of `part` out of reach, as "what it is: value"; empty when none.
std::string FirstOutOfReach(const ObjectData& part) {
  for (std::size_t k = 0; k < part.ports.size(); ++k)
    if (!Within(part.ports[k].position))
      return "the position " + Shown(part.ports[k].position) + " of port " + std::to_string(k + 1);
  if (part.frame && !Within(part.frame->origin)) return "the origin " + Shown(part.frame->origin);
  for (const ORNMathPoint& e : part.extremities)
    if (!Within(e)) return "the extremity " + Shown(e);
  if (!part.route) return {};
  const RouteData& r = *part.route;
  for (std::size_t i = 0; i < r.points.size(); ++i)
    if (!Within(r.points[i])) return "route point " + std::to_string(i + 1) + " " + Shown(r.points[i]);
  for (const RouteBranch& b : r.branches)
    if (!Within(b.point)) return "the point " + Shown(b.point) + " of branch " + b.name;
  for (const ORNMathPoint& s : r.split_points)
    if (!Within(s)) return "the split point " + Shown(s);
  if (r.bend_radius && !Within(*r.bend_radius)) return "the bend radius " + std::to_string(*r.bend_radius);
  for (const auto& radius : r.bend_radii)
    if (radius && !Within(*radius)) return "a bend radius " + std::to_string(*radius);
  return {};
}

}  // namespace

void CheckExtents(const std::string& project_dir, const Model& model, CheckReport& report) {
  const std::string file = (std::filesystem::path(project_dir) / "model.json").string();
  const ModelData& data = model.Data();
  int found = 0;
  const auto refuse = [&](const ObjectData& object, const std::string& path, const std::string& what) {
    if (++found > kNamed) return;
    report.errors.push_back(LoadError::Value(
        file, path,
        what + " of \"" + object.id + "\" lies beyond 1e12 mm either way, which no PCF reader takes (pcfgen lint, "
                                      "import-pcf, sketchrun): the PCF written could not be read back",
        object.line));
  };
  std::vector<bool> seen(data.objects.size(), false);
  for (std::size_t p = 0; p < data.pipelines.size(); ++p) {
    const ObjectData& pipeline = data.objects[static_cast<std::size_t>(data.pipelines[p])];
    for (std::size_t j = 0; j < pipeline.members.size(); ++j) {
      const auto index = static_cast<std::size_t>(pipeline.members[j]);
      seen[index] = true;
      if (const std::string what = FirstOutOfReach(data.objects[index]); !what.empty())
        refuse(data.objects[index], "/pipelines/" + std::to_string(p) + "/parts/" + std::to_string(j), what);
    }
  }
  for (std::size_t o = 0; o < data.objects.size(); ++o)
    if (!seen[o])
      if (const std::string what = FirstOutOfReach(data.objects[o]); !what.empty()) refuse(data.objects[o], "", what);
  if (found > kNamed)
    report.errors.push_back(LoadError::Value(file, "", "and " + std::to_string(found - kNamed) +
                                                           " more parts with points beyond 1e12 mm"));
}

}  // namespace filehost
