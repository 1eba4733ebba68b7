// An IFC file read whole, from a regular file within the size limit: a
// FIFO, a device or a file of several hundred megabytes is refused before
// anything is parsed.
#include <variant>

#include "ifcimport/ifc_read.h"
#include "pcfread/input_file.h"

namespace ifcimport {

std::variant<IfcModelData, std::string> ReadIfcFile(const std::string& path) {
  std::string text, problem;
  if (!pcfread::ReadInputFile(path, "the IFC file", kIfcFileLimitMb, text, problem)) return problem;
  return ReadIfcText(text);
}

}  // namespace ifcimport
