// libFuzzer target: catalog text through the catalog parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filehost/project/catalogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  filehost::LoadErrors errors;
  const filehost::CatalogTexts texts =
      filehost::ParseCatalog(std::string_view(reinterpret_cast<const char*>(data), size), "ORNCluUIErrorMsg.txt", errors);
  // A key is never empty.
  if (texts.count("") != 0) __builtin_trap();
  return 0;
}
