// libFuzzer target: PCF text through pcfgen's lint, through the reading
// that stops at the first problem, and read whole and drawn as sketchrun
// draws it; the drawing must hold finite numbers only, as the DXF cannot
// take others.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

#include "pcfread/pcf_lint.h"
#include "pcfread/pcf_reader.h"
#include "sketch.h"

namespace {
bool Finite(sketchrun::Vec2 p) { return std::isfinite(p.u) && std::isfinite(p.v); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)pcfread::LintPcfText(text, "fuzz.pcf", {});
  std::istringstream in(text);
  (void)pcfread::ReadPcf(in, "fuzz.pcf");
  const pcfread::PcfResult read = pcfread::ReadPcfWhole(text, "fuzz.pcf");
  const auto* doc = std::get_if<pcfread::PcfDocument>(&read);
  if (doc == nullptr) return 0;
  for (const sketchrun::Sketch& sketch : sketchrun::DrawSketch(*doc, {"fuzz.pcf", "A3"})) {
    for (const auto& l : sketch.lines)
      if (!Finite(l.a) || !Finite(l.b)) __builtin_trap();
    for (const auto& c : sketch.circles)
      if (!Finite(c.centre) || !std::isfinite(c.radius)) __builtin_trap();
    for (const auto& t : sketch.texts)
      if (!Finite(t.at) || !std::isfinite(t.angle)) __builtin_trap();
  }
  return 0;
}
