// Valves and instruments whose spindle a run writes along their pipe: the
// vector their SPINDLE-DIRECTION is taken from, worked out as the module
// chooses it under the switches (docs/model-format.md, "Spindles").
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/check/project_check.h"
#include "filehost/project/settings.h"
#include "filehost/tables/tables.h"
#include "host/runtime.h"

namespace filehost {
namespace {

// The ISO components whose records carry a SPINDLE-DIRECTION line (the
// attribute block's spindle codes, attributes/attribute_lines.cpp).
constexpr std::string_view kSpindleTypes[] = {"VALVE",      "VALVE-3WAY",       "VALVE-4WAY",
                                              "VALVE-ANGLE", "INSTRUMENT",       "INSTRUMENT-3WAY",
                                              "INSTRUMENT-4WAY", "INSTRUMENT-ANGLE", "MISC-COMPONENT-ANGLE"};
// Within about 10 degrees of the pipe counts as along it.
constexpr double kAlong = 0.985;

// The zero defaults matter: a vector that no rule fills in keeps length 0, and CheckSpindles skips
// it.
struct V {
  double x = 0, y = 0, z = 0;
};

// The model's points and directions, whichever value type holds them.
template <class T>
V Of(const T& t) {
  // The requires test picks accessor calls or plain fields at compile time. The branch not taken
  // is discarded for that type, so it need not compile for it.
  if constexpr (requires { t.x(); })
    return {t.x(), t.y(), t.z()};
  else
    return {t.x, t.y, t.z};
}

double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: east (1, 0, 0) crossed with north (0, 1, 0) gives up (0, 0, 1).
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(V a) { return std::sqrt(Dot(a, a)); }
V Scaled(V a, double k) { return {a.x * k, a.y * k, a.z * k}; }
V Plus(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// `v` less its part along `along`, to unit length; none when they are parallel.
bool SquareTo(V v, V along, V& out) {
  // `along` must have unit length for the subtraction to remove the whole parallel part. For v (1,
  // 0, 1) and along (1, 0, 0) the dot product is 1 and the rest is (0, 0, 1).
  const V rest = Plus(v, Scaled(along, -Dot(v, along)));
  const double length = Length(rest);
  // On failure `out` is left untouched, so a caller can try one axis after another on the same
  // variable.
  if (length < 1e-9) return false;
  out = Scaled(rest, 1.0 / length);
  return true;
}

// A switch that the settings do not list counts as off.
bool SwitchOn(const Settings& settings, const char* name) {
  const auto it = settings.switches.find(name);
  return it != settings.switches.end() && it->second;
}

// "UP" for a vector along an axis, else its three components.
std::string Words(V v) {
  const struct {
    V axis;
    const char* word;
  } words[] = {{{0, 0, 1}, "UP"},   {{0, 0, -1}, "DOWN"}, {{1, 0, 0}, "EAST"},
               {{-1, 0, 0}, "WEST"}, {{0, 1, 0}, "NORTH"}, {{0, -1, 0}, "SOUTH"}};
  // Expects a unit vector. The tolerance allows about 0.08 degrees off the axis, and beyond that
  // the components are printed, as in "[0.6, 0.8, 0]".
  for (const auto& w : words)
    if (Dot(v, w.axis) > 1 - 1e-6) return w.word;
  char text[96];
  std::snprintf(text, sizeof text, "[%g, %g, %g]", v.x, v.y, v.z);
  return text;
}

}  // namespace

void CheckSpindles(const std::string& project_dir, const Model& model, const Tables& tables, const Settings& settings,
                   CheckReport& report) {
  const auto symbols = tables.Find("ISOSymbols");
  if (!symbols) return;  // the table checks report it
  const bool step2 = SwitchOn(settings, orn::sw::kPCFGeneStep2);
  const bool step3 = SwitchOn(settings, orn::sw::kPCFExtraStep3);
  const std::string file = (std::filesystem::path(project_dir) / "model.json").string();
  const ModelData& data = model.Data();
  for (std::size_t p = 0; p < data.pipelines.size(); ++p) {
    // Pipelines and members are held as indexes into data.objects, not as the objects themselves.
    const ObjectData& pipeline = data.objects[static_cast<std::size_t>(data.pipelines[p])];
    for (std::size_t j = 0; j < pipeline.members.size(); ++j) {
      const ObjectData& part = data.objects[static_cast<std::size_t>(pipeline.members[j])];
      // The port count also guards the accesses to the first and last port below.
      if (part.route || part.ports.size() < 2) continue;
      const std::string type = IsoComponentOfPart(data, part, *symbols, settings);
      bool spindle = false;
      for (const auto t : kSpindleTypes) spindle = spindle || type == t;
      if (!spindle) continue;
      // The pipe runs through ports 1 and 2.
      const V pipe = Of(part.ports[0].direction);
      V v;
      std::string decides, fix;
      if (step2 || step3) {
        const Frame frame = part.frame ? *part.frame : Frame{};
        const auto* axis = &part.reference_axis;
        // The part's own reference_axis comes first, and its reference's is used only when the
        // part has none. The pointer is to the optional, so it may still point at an empty one.
        if (!*axis && part.reference != kNoObject) axis = &data.objects[static_cast<std::size_t>(part.reference)].reference_axis;
        // Step3 with an axis outranks step2. Step3 without an axis falls through to port 1, and
        // step2 alone gets there even if an axis is set.
        if (step3 && *axis) {
          // The up direction is x cross y in the part's own coordinates. Weighting the frame's
          // axes with its components turns it into model coordinates: a local (1, 0, 0) becomes
          // the frame's x axis.
          const V local = Cross(Of((*axis)->x), Of((*axis)->y));
          v = Plus(Plus(Scaled(Of(frame.x), local.x), Scaled(Of(frame.y), local.y)), Scaled(Of(frame.z), local.z));
          decides = std::string("with ") + orn::sw::kPCFExtraStep3 + " on, the spindle is the up direction of the "
                                                                      "part's reference_axis";
          fix = "turn the reference_axis so that its up direction is the spindle's";
        } else {
          const PortData& port = part.ports[0];
          // An alignment on the port replaces its direction as the line the spindle must be square
          // to.
          const V along = port.alignment ? Of(*port.alignment) : Of(port.direction);
          if (port.orientation) {
            // A given orientation is taken as it stands. Otherwise the frame's z, x and y axes are
            // tried in that order, each made square to the port. For a port running along the
            // frame's z, that axis fails and x is used.
            v = Of(*port.orientation);
          } else if (!SquareTo(Of(frame.z), along, v) && !SquareTo(Of(frame.x), along, v)) {
            (void)SquareTo(Of(frame.y), along, v);
          }
          decides = std::string("with ") + (step2 ? orn::sw::kPCFGeneStep2 : orn::sw::kPCFExtraStep3) +
                    " on, the spindle is the orientation of port 1" +
                    (port.orientation ? std::string() : " (it has none: the part's axes give one)");
          fix = "give port 1 an \"orientation\" pointing the way the spindle does";
        }
      } else {
        // For a two-port valve this is port 2. With ports facing (-1, 0, 0) and (1, 0, 0) the
        // spindle comes out as (1, 0, 0), along the pipe, and is reported.
        v = Of(part.ports.back().direction);
        decides = std::string("with ") + orn::sw::kPCFGeneStep2 + " and " + orn::sw::kPCFExtraStep3 +
                  " off, the spindle is the direction of the part's last port";
        fix = std::string("switch ") + orn::sw::kPCFGeneStep2 +
              " on in project.toml and give port 1 an \"orientation\" pointing the way the spindle does";
      }
      const double length = Length(v);
      // Zero length is ruled out first because the message divides by it. The absolute value makes
      // either sense along the pipe count, and scaling the limit by the length spares normalizing
      // v. For pipe (0, 0, 1), v (0, 0, 2) gives 2 against 1.97 and is reported, while (1, 0, 1)
      // gives 1 against about 1.39 and is not.
      if (length < 1e-9 || std::fabs(Dot(v, pipe)) < kAlong * length) continue;
      // Positions count from zero, so "/pipelines/0/parts/2" is the third member of the first
      // pipeline.
      const std::string path = "/pipelines/" + std::to_string(p) + "/parts/" + std::to_string(j);
      report.warnings.push_back(LoadError::Reference(
          file, path,
          "part \"" + part.id + "\" (" + type + "): its SPINDLE-DIRECTION comes out along its pipe (" +
              Words(Scaled(v, 1.0 / length)) + "): " + decides + "; fix: " + fix +
              " (docs/model-format.md, \"How a spindle is chosen\")",
          part.line));
    }
  }
}

}  // namespace filehost
