// Symbol and component option service: ISO symbols of piping symbol names
// ("ISOSymbols") and component options of identifiers ("ISOComponentOptions").
#pragma once

#include "host/piping_mapping.h"

class ORNEPipSpecificationValues : public orn::RefCounted, public ORNICluSpecificationValues {
 public:
  ORNEPipSpecificationValues() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluSpecificationValues)

  HRESULT GetISOSymbol(const ORNUnicodeString* piping_symbol, std::optional<ORNUnicodeString>* iso_symbol,
                       std::optional<ORNUnicodeString>* iso_component, const ORNUnicodeString* end_style) override;
  HRESULT ListComponentOptions(const ORNUnicodeString* component_identifier, ORNIStringList** options) override;
  HRESULT GetPipingSymbolAttributeName(ORNUnicodeString& attribute_name) override;
};
