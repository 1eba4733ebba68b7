// libFuzzer target: model.json text through the model loader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filehost/model_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  filehost::LoadErrors errors;
  const auto model = filehost::ReadModel(std::string_view(reinterpret_cast<const char*>(data), size), "model.json", errors);
  // Problems or a model, never both, and never neither.
  if (static_cast<bool>(model) == !errors.empty()) __builtin_trap();
  return 0;
}
