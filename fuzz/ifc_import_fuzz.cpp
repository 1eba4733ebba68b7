// libFuzzer target: IFC text scanned, read by IFC++ and made into a project
// in memory, as pcfgen import-ifc does before it writes the files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "ifcimport/ifc_read.h"
#include "ifcimport/import_ifc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto read = ifcimport::ReadIfcText(text);
  if (const auto* model = std::get_if<ifcimport::IfcModelData>(&read)) {
    const auto imported = ifcimport::ImportIfc(*model, "fuzz.ifc");
    if (const auto* result = std::get_if<ifcimport::IfcImportResult>(&imported))
      (void)ifcimport::RenderIfcReport(*result);
  }
  return 0;
}
