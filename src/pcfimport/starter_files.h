// The files an imported project starts from: the demo plant's tables and its
// attribute rule, built into the program so an installed pcfgen has them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pcfimport {

struct StarterFile {
  std::string path;  // relative to the project, "tables/ISOSymbols.csv"
  std::string_view text;
};

const std::vector<StarterFile>& StarterFiles();

}  // namespace pcfimport
