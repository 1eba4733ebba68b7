// The page's scripts and styles, copied into pcfgen at build time so that a
// report is one file that needs nothing beside it: three.js and its orbit
// controls from Debian's libjs-three, and the report's own code (page/).
#pragma once

#include <string_view>

namespace report::assets {

std::string_view ThreeJs();
std::string_view OrbitControlsJs();
std::string_view ReportCss();
std::string_view SceneJs();  // page/pcf_scene.js: PCF records into meshes
std::string_view ViewJs();   // page/report_view.js: the page's 3D view and links

}  // namespace report::assets
