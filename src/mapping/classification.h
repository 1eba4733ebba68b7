// Which ISO component type a component is: symbol name, SKEY, type keyword
// and type code. The run, the attribute values, the message records and the
// record writers all classify components (their own and their neighbours)
// through these functions; the types themselves are vocabulary/vocabulary.h.
#pragma once

#include "host/text.h"
#include "mapping/record_call.h"

namespace mapping {

// Type codes the run and the writers treat on their own (rows of vocabulary/vocabulary.h).
inline constexpr int kTypeGasket = 120;
inline constexpr int kTypeNozzle = 180;
inline constexpr int kTypePipe = 210;
inline constexpr int kTypeSupport = 250;
inline constexpr int kTypeTeeSetOn = 261;
inline constexpr int kTypeTeeStub = 262;
inline constexpr int kTypeWeld = 300;

// Symbol name and end style of a component, both emptied first; an empty
// symbol means unresolved. Always S_OK.
HRESULT ResolveSymbolName(ORNBaseUnknown* component, ORNUnicodeString& symbol, ORNUnicodeString& end_style);

// Type code, ISO type keyword and SKEY of a component with a resolved
// symbol. `option` is the end style handed to the symbol table, or null.
// On failure the type code is left as the caller set it.
HRESULT ClassifyComponent(ORNBaseUnknown* component, const ORNUnicodeString& symbol, const ORNUnicodeString* option,
                          int& type_code, ORNUnicodeString& type_keyword, Skey& skey);

// A component classified the way a writer classifies its neighbour: the
// symbol, then the type without option when the symbol resolved. An
// unresolved or unclassified component has type code 0.
struct ComponentClass {
  ORNUnicodeString symbol;
  int type_code = 0;
  ORNUnicodeString type_keyword;
  Skey skey;
  HRESULT result = S_OK;  // of the classification, S_OK when it was not tried
};
ComponentClass ClassifyNeighbour(ORNBaseUnknown* component);

}  // namespace mapping
