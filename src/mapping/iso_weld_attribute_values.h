// Weld attribute service: the PCF attributes of each ISO weld type, read from
// the table "ISOWeldAttributeValues".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipISOWeldAttributeValues : public orn::RefCounted, public ORNICluISOWeldAttributeValues {
 public:
  ORNEPipISOWeldAttributeValues() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOWeldAttributeValues)

  HRESULT GetWeldAttributeValue(const ORNUnicodeString* iso_weld_type, const ORNUnicodeString* attribute_name,
                                std::optional<ORNUnicodeString>* value) override;
  HRESULT ListWeldAttributeNames(const ORNUnicodeString* iso_weld_type, ORNIStringList** names) override;
};
