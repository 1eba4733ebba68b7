// Plant points as hash keys: points within half a co-ordinate unit's
// rounding are the same joint.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "pcfread/pcf_reader.h"

namespace sketchrun {

struct PointKey {
  long long x, y, z;
  bool operator==(const PointKey& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator<(const PointKey& o) const { return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z; }
};

struct PointHash {
  std::size_t operator()(const PointKey& k) const {
    // Unsigned, so that far-out points wrap instead of overflowing.
    const auto u = [](long long v) { return static_cast<std::uint64_t>(v); };
    return static_cast<std::size_t>(u(k.x) * 73856093u ^ u(k.y) * 19349663u ^ u(k.z) * 83492791u);
  }
};

inline PointKey KeyOf(const pcfread::Point3& p) {
  const auto q = [](double v) { return static_cast<long long>(std::llround(v * 2)); };
  return {q(p.x), q(p.y), q(p.z)};
}

}  // namespace sketchrun
