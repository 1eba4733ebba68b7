// Bolt attribute service: the PCF attributes of a bolt set, read from the
// table "ISOBoltAttributeValues".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipISOBoltAttributeValues : public orn::RefCounted, public ORNICluISOBoltAttributeValues {
 public:
  ORNEPipISOBoltAttributeValues() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOBoltAttributeValues)

  HRESULT GetBoltAttributeValues(const ORNUnicodeString& bolt_identifier, ORNListValORNUnicodeString& attribute_names,
                                 ORNListValORNUnicodeString& attribute_values) override;
};
