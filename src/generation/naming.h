// The PCF's base name and the ISOGEN project paths it is written under.
#pragma once

#include "host/lists.h"
#include "host/text.h"

class ORNL3dISOGenCreate;

namespace generation {

// "PipingPCF" and the local time as ddmmYYYYHHMMSS.
ORNUnicodeString DefaultBaseName();

// A name taken from a design object made safe as a file name: path
// separators, dots of "..", NUL and control characters become "_".
ORNUnicodeString SanitizeBaseName(const ORNUnicodeString& name);

// The base name for the selection kind; `from_object` tells whether it came
// from a design object rather than the clock.
ORNUnicodeString BuildBaseName(ORNL3dISOGenCreate& generator, int selection_kind, bool& from_object);

struct PcfPaths {
  ORNUnicodeString pcf;
  ORNUnicodeString root;
  ORNUnicodeString project;
  ORNUnicodeString style;
  ORNUnicodeString error_log;
};

// Resolves where the PCF of `base_name` goes, creating INPUTS when missing.
HRESULT ResolvePcfPaths(const ORNUnicodeString& base_name, PcfPaths& paths, ORNUnicodeString& error_key);

// Moves `base_name` to the first of NAME, NAME_A … NAME_Z whose PCF does not
// exist yet, and to the time-stamp name after Z; `paths` follow. Used for
// names from objects and time stamps alike.
HRESULT MakeBaseNameUnique(ORNUnicodeString& base_name, PcfPaths& paths, ORNUnicodeString& error_key);

// The regression environment's sample drawings, when "WKB_RGT_IN" is set.
void ApplyRegressionDrawings(ORNListValORNUnicodeString& drawings);

}  // namespace generation
