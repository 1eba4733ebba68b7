// libFuzzer target: project.toml text through the settings loader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filehost/project/settings.h"

// Traps when ReadSettings returns no settings, so even malformed text must still yield a settings
// object; the collected errors are not looked at.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  filehost::LoadErrors errors;
  const auto settings = filehost::ReadSettings(std::string_view(reinterpret_cast<const char*>(data), size),
                                               "project.toml", "/nonexistent-fuzz-project", errors);
  if (!settings) __builtin_trap();
  return 0;
}
