// Attribute mapping service: which design attribute supplies each PCF
// attribute keyword, read from the table "ISOAttributeMapping".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipISOAttributeMapping : public orn::RefCounted, public ORNICluISOAttributeMapping {
 public:
  ORNEPipISOAttributeMapping() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOAttributeMapping)

  HRESULT GetAttributeName(const ORNUnicodeString* type, const ORNUnicodeString* iso_attribute_name,
                           std::optional<ORNUnicodeString>* attribute_name, bool* instance) override;
  HRESULT ListISOAttributeNames(const ORNUnicodeString* type, ORNIStringList** names) override;
  HRESULT GetISOAttributeNames(const ORNUnicodeString* type, const ORNUnicodeString* attribute_name,
                               ORNListValORNUnicodeString* iso_attribute_names) override;
};
