// Which ISO component type a component is: symbol name, SKEY, type keyword
// and type code. The run, the attribute values, the message records and the
// record writers all classify components (their own and their neighbours)
// through these functions.
#pragma once

#include <string_view>

#include "host/text.h"
#include "mapping/record_call.h"

namespace mapping {

// The writer that writes the record of a type code.
enum class RecordWriter {
  None,        // no writer: the run lists the component and writes nothing
  Component,   // the component record family
  PipeOrBend,  // pipes, bends and angle elbows
  Branch,      // tees, crosses, olets, set-ons, fabricated and teed bends
  Support,
  Weld,
};

// One row of the type table.
struct TypeEntry {
  int code;
  std::string_view keyword;
  RecordWriter writer;
};

// Type codes the run and the writers treat on their own.
inline constexpr int kTypeGasket = 120;
inline constexpr int kTypeNozzle = 180;
inline constexpr int kTypePipe = 210;
inline constexpr int kTypeSupport = 250;
inline constexpr int kTypeTeeSetOn = 261;
inline constexpr int kTypeTeeStub = 262;
inline constexpr int kTypeWeld = 300;

// Type code of an ISO type keyword (exact comparison); 0 for any other text.
int TypeCodeOfKeyword(std::string_view keyword);

// The table row of a type code, or null for a code not in the table.
const TypeEntry* FindType(int type_code);

// The writer of a type code; None for a code not in the table.
RecordWriter WriterOfType(int type_code);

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
