// libFuzzer target: model.json text through the model loader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "filehost/model/json_document.h"
#include "filehost/model/model_reader.h"
#include "host/geometry_math.h"

namespace {
bool Finite(const ORNMathVector& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  filehost::LoadErrors errors;
  const auto model = filehost::ReadModel(std::string_view(reinterpret_cast<const char*>(data), size), "model.json", errors);
  // Problems or a model, never both, and never neither.
  if (static_cast<bool>(model) == !errors.empty()) __builtin_trap();
  // The fast read, whole or in pieces, takes nothing the line-tracking read refuses.
  std::string padded(reinterpret_cast<const char*>(data), size);
  padded.reserve(size + filehost::json::kPadding);
  const auto fast = filehost::ReadModelFast(padded, padded.capacity(), "model.json");
  filehost::LoadErrors tracked_errors;
  const auto tracked = filehost::ReadModelTracked(padded, "model.json", tracked_errors);
  if (fast && (!tracked || fast->objects.size() != tracked->objects.size())) __builtin_trap();
  if (!model) return 0;
  // Directions are what the geometry divides and projects with: never NaN or infinite.
  for (const auto& object : model->objects) {
    for (const auto& port : object.ports)
      if (!Finite(port.direction) || (port.alignment && !Finite(*port.alignment)) ||
          (port.orientation && !Finite(*port.orientation)))
        __builtin_trap();
    if (object.frame && (!Finite(object.frame->x) || !Finite(object.frame->y) || !Finite(object.frame->z)))
      __builtin_trap();
  }
  return 0;
}
