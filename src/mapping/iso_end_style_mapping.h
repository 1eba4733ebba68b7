// End style mapping service: host end styles to ISOGEN end style codes,
// read from the table "ISOEndStyleMapping".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipISOEndStyleMapping : public orn::RefCounted, public ORNICluISOEndStyleMapping {
 public:
  ORNEPipISOEndStyleMapping() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOEndStyleMapping)

  HRESULT GetISOEndStyle(const ORNUnicodeString* end_style, std::optional<ORNUnicodeString>* iso_end_style) override;
  HRESULT ReservedEndStyleOperation() override { return E_FAIL; }
};
