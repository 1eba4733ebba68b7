// Where a component's tapping sits, as the TAP-CONNECTION lines of its
// record state it.
#pragma once

#include <array>
#include <string>

namespace mapping {

struct TappingRecord {
  enum class Kind { AtKeyPoint = 1, ByPort = 2, None = 3 };
  Kind kind = Kind::None;
  std::string label;      // "EP1", "CP", "BP2", ... for a tapping at a key point
  std::string end_style;  // two-character ISO end style of a tapping port
  double size = 0.0;
  std::array<double, 3> point{};

  void Clear() { *this = TappingRecord{}; }
};

// Raised by a record writer whose component carries a tapping, cleared by
// the TAP-CONNECTION lines of the same record; the run clears it too.
bool& TappingPending();

}  // namespace mapping
