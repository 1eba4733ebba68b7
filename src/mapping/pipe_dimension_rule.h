// Nominal size mapping service: host nominal sizes to ISOGEN sizes, read
// from the table "ISONominalSizeMapping".
#pragma once

#include "host/piping_mapping.h"

class ORNEPipeDimensionRule : public orn::RefCounted, public ORNICluPipeDimensionRule {
 public:
  ORNEPipeDimensionRule() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluPipeDimensionRule)

  HRESULT GetISOGenSize(const ORNUnicodeString* nominal_size, std::optional<ORNUnicodeString>* iso_size) override;
  HRESULT ReservedSizeOperation() override { return E_FAIL; }
};
