// sketchrun: an I-Run compatible runner that draws an isometric sketch (DXF)
// of a PCF file. Not a replacement for ISOGEN's fabrication isometrics.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app.h"

int main(int argc, char** argv) {
  try {
    return sketchrun::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "sketchrun: " << e.what() << '\n';
    return sketchrun::kExitPcfError;
  }
}
