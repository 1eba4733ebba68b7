// Unit mapping service: host quantities to ISOGEN unit words, per project
// standard, read from the table "ISOUnitMapping".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipISOUnitMapping : public orn::RefCounted, public ORNICluISOUnitMapping {
 public:
  ORNEPipISOUnitMapping() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOUnitMapping)

  HRESULT GetISOUnit(const ORNUnicodeString* dimension, std::optional<ORNUnicodeString>* unit) override;
  HRESULT ReservedUnitOperation() override { return E_FAIL; }
  HRESULT SetStandard(const ORNUnicodeString& standard) override;
  HRESULT HasStandard(bool* has_standard) override;

 private:
  ORNUnicodeString standard_;
};
