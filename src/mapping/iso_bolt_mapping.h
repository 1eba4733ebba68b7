// Bolt mapping service: the bolt set and quantity of a flanged joint, read
// from the table "ISOBoltMapping".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipISOBoltMapping : public orn::RefCounted, public ORNICluISOBoltMapping {
 public:
  ORNEPipISOBoltMapping() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOBoltMapping)

  HRESULT GetBoltMapping(const ORNUnicodeString& nominal_size, const ORNUnicodeString& end_style,
                         const ORNUnicodeString& rating, const ORNUnicodeString& standard,
                         const ORNUnicodeString& sub_part_type, const ORNUnicodeString& specification,
                         ORNUnicodeString& bolt_identifier, ORNUnicodeString& quantity) override;
  HRESULT GetBoltMappingBySize(const ORNUnicodeString& nominal_size, ORNUnicodeString& bolt_identifier,
                               ORNUnicodeString& quantity) override;
};
