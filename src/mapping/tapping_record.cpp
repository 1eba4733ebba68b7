// The module-wide tapping flag.
#include "mapping/tapping_record.h"

namespace mapping {

bool& TappingPending() {
  static bool pending = false;
  return pending;
}

}  // namespace mapping
