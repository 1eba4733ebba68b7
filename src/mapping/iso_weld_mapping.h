// Weld mapping service: the ISO weld type of a pair of end styles, read from
// the table "ISOWeldMapping".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipISOWeldMapping : public orn::RefCounted, public ORNICluISOWeldMapping {
 public:
  ORNEPipISOWeldMapping() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOWeldMapping)

  HRESULT GetISOWeldType(const ORNUnicodeString* end_style1, const ORNUnicodeString* end_style2,
                         std::optional<ORNUnicodeString>* iso_weld_type) override;
  HRESULT ReservedWeldOperation() override { return S_OK; }
};
