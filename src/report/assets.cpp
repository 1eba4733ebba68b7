// Each file is assembled into the library as it is (.incbin), so a script of
// a megabyte costs the compiler nothing; its size is a symbol beside it.
#include "report/assets.h"

#include <cstdint>

// PCFGEN_EMBED(name, "path") defines name, name_size.
#define PCFGEN_EMBED(name, path)                                                                        \
  asm(".pushsection .rodata\n.global " #name "\n.hidden " #name "\n" #name ":\n.incbin \"" path "\"\n" \
      #name "_end:\n.balign 8\n.global " #name "_size\n.hidden " #name "_size\n" #name                   \
      "_size:\n.quad " #name "_end - " #name "\n.popsection\n");                                          \
  extern "C" const char name[];                                                                          \
  extern "C" const std::uint64_t name##_size

PCFGEN_EMBED(pcfgen_report_three, PCFGEN_THREE_JS);
PCFGEN_EMBED(pcfgen_report_orbit, PCFGEN_ORBIT_JS);
PCFGEN_EMBED(pcfgen_report_css, PCFGEN_REPORT_PAGE "/report.css");
PCFGEN_EMBED(pcfgen_report_scene, PCFGEN_REPORT_PAGE "/pcf_scene.js");
PCFGEN_EMBED(pcfgen_report_view, PCFGEN_REPORT_PAGE "/report_view.js");

namespace report::assets {

std::string_view ThreeJs() { return {pcfgen_report_three, pcfgen_report_three_size}; }
std::string_view OrbitControlsJs() { return {pcfgen_report_orbit, pcfgen_report_orbit_size}; }
std::string_view ReportCss() { return {pcfgen_report_css, pcfgen_report_css_size}; }
std::string_view SceneJs() { return {pcfgen_report_scene, pcfgen_report_scene_size}; }
std::string_view ViewJs() { return {pcfgen_report_view, pcfgen_report_view_size}; }

}  // namespace report::assets
