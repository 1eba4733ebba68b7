// What a record writer is handed for one component: the SKEY buffer that the
// classification filled and the run's call data. Writers in pcf/ and the
// run's dispatch share it.
#pragma once

#include <iosfwd>

#include "host/lists.h"
#include "host/text.h"

class ORNICluISOAttributeMapping;

namespace mapping {

// The SKEY buffer: a NUL-ended SKEY of at most four characters.
struct SkeyBuffer {
  char text[8] = {};
};

// One record writer call. Writers that take no SKEY, support list or
// selection ignore those members.
struct RecordCall {
  ORNBaseUnknown* component = nullptr;
  ORNICluISOAttributeMapping* mapping = nullptr;
  std::ostream* stream = nullptr;  // the old-method stream, or null
  SkeyBuffer* skey = nullptr;
  ORNListValORNUnicodeString* support_ids = nullptr;  // supports a pipe writer has written
  // The same supports by their own identifier, which the run looks a support
  // up by: support_ids holds their references', the item codes of MATERIALS.
  ORNListValORNUnicodeString* written_supports = nullptr;
  const ORNListValORNBaseUnknown_var* input_objects = nullptr;
  int selection_kind = -1;
  bool* split_points = nullptr;
};

}  // namespace mapping
