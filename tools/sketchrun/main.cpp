// sketchrun: an I-Run compatible runner that draws an isometric sketch (DXF)
// of a PCF file. Not a replacement for ISOGEN's fabrication isometrics.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app.h"
#include "output.h"

int main(int argc, char** argv) {
  int rc = sketchrun::kExitPcfError;
  try {
    rc = sketchrun::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "sketchrun: " << e.what() << '\n';
  }
  sketchrun::ReleaseRenderingCaches();
  return rc;
}
