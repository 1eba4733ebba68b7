// The steps of a generation run that belong to other parts of the module:
// header, symbol resolution, classification, record writers and the closing
// passes.
#pragma once

#include <iosfwd>

#include "host/lists.h"
#include "host/text.h"

class ORNICluISOAttributeMapping;
class ORNIPLMNavOccurrence;

namespace generation {

// The SKEY buffer: a NUL-ended SKEY of at most four characters.
struct SkeyBuffer {
  char text[8] = {};
};

struct HeaderInputs {
  ORNIPLMNavOccurrence* occurrence;
  ORNBaseUnknown* first_object;
  std::ostream* stream;
  ORNIStringList* pipeline_keywords;
  ORNIStringList* spool_keywords;
  const ORNUnicodeString* pcf_path;
  const ORNListValORNBaseUnknown_var* input_objects;
};

HRESULT WritePcfHeader(const HeaderInputs& in);

// Symbol name and end style of an object; an empty symbol means unresolved.
HRESULT ResolveSymbolName(ORNBaseUnknown* object, ORNUnicodeString& symbol, ORNUnicodeString& end_style);

// Type code, ISO type keyword and SKEY of a component.
HRESULT ClassifyComponent(ORNBaseUnknown* component, const ORNUnicodeString& symbol, const ORNUnicodeString* option,
                          int& type_code, ORNUnicodeString& type_keyword, SkeyBuffer& skey);

struct WriterCall {
  ORNBaseUnknown* component;
  ORNICluISOAttributeMapping* mapping;
  std::ostream* stream;
  SkeyBuffer* skey;
  ORNListValORNUnicodeString* support_ids;
  const ORNListValORNBaseUnknown_var* input_objects;
  int selection_kind;
  bool* split_points;
};

// True when a record writer exists for the type code.
bool HasRecordWriter(int type_code);
HRESULT CallRecordWriter(int type_code, const WriterCall& call);

HRESULT RunEndConnectionPass(ORNIPLMNavOccurrence* occurrence, const ORNListValORNBaseUnknown_var& objects,
                             ORNICluISOAttributeMapping* mapping, std::ostream* stream);
HRESULT RunMaterialsPass(const ORNListValORNBaseUnknown_var& objects, std::ostream* stream,
                         const ORNListValORNUnicodeString& support_ids);

// Type codes the run treats on its own.
inline constexpr int kTypePipe = 210;
inline constexpr int kTypeSupport = 250;
inline constexpr int kTypeTeeSetOn = 261;
inline constexpr int kTypeTeeStub = 262;
inline constexpr int kTypeWeld = 300;

}  // namespace generation
