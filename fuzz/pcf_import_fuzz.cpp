// libFuzzer target: PCF text read and imported into a project in memory, as
// pcfgen import-pcf does before it writes the files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "pcfread/pcf_reader.h"
#include "pcfimport/import_pcf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Read whole, as the command reads it.
  const pcfread::PcfResult read =
      pcfread::ReadPcfWhole(std::string(reinterpret_cast<const char*>(data), size), "fuzz.pcf");
  if (const auto* doc = std::get_if<pcfread::PcfDocument>(&read))
    (void)pcfimport::RenderReport(pcfimport::ImportPcf(*doc, "fuzz.pcf"), "fuzz.pcf");
  return 0;
}
