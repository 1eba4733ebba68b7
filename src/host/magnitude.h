// Magnitudes of the host's parameter dictionary: texts with a unit turned into values.
#pragma once

#include "host/result.h"
#include "host/text.h"

class ORNParmMagnitude {
 public:
  ORNParmMagnitude(const ORNParmMagnitude&) = delete;
  ORNParmMagnitude& operator=(const ORNParmMagnitude&) = delete;

  // The value of a text such as "50mm", "2 in" or "114.3" in the magnitude's
  // base unit (metres for "Length"); a text without a unit is in the
  // magnitude's default unit (millimetres). E_FAIL for anything else.
  HRESULT ValuateFromString(const ORNUnicodeString& text, double& value) const;

 private:
  friend class ORNParmDictionary;
  ORNParmMagnitude() = default;
};

class ORNParmDictionary {
 public:
  // The magnitude of that name; null when the dictionary has none ("Length" only here).
  static const ORNParmMagnitude* FindMagnitude(const char* name);
};
