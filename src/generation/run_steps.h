// The steps of a generation run that belong to other parts of the module:
// header, record writers and the closing passes. Classification is
// mapping/classification.h.
#pragma once

#include "host/lists.h"
#include "host/text.h"
#include "mapping/record_call.h"

class ORNICluISOAttributeMapping;
class ORNIPLMNavOccurrence;
namespace vocabulary {
struct Term;
}  // namespace vocabulary

namespace generation {

struct HeaderInputs {
  ORNIPLMNavOccurrence* occurrence;
  ORNBaseUnknown* first_object;
  const pcf::PcfSink* sink;
  ORNIStringList* pipeline_keywords;
  ORNIStringList* spool_keywords;
  const ORNUnicodeString* pcf_path;
  const ORNListValORNBaseUnknown_var* input_objects;
};

HRESULT WritePcfHeader(const HeaderInputs& in);

// The record of a type whose vocabulary row names a writer (not None).
HRESULT CallRecordWriter(const vocabulary::Term& type, const mapping::RecordCall& call);

// `unusable` gets the objects the pass had to skip.
HRESULT RunEndConnectionPass(ORNIPLMNavOccurrence* occurrence, const ORNListValORNBaseUnknown_var& objects,
                             ORNICluISOAttributeMapping* mapping, const pcf::PcfSink& sink,
                             ORNListValORNBaseUnknown_var& unusable);
HRESULT RunMaterialsPass(const ORNListValORNBaseUnknown_var& objects, const pcf::PcfSink& sink,
                         const mapping::WrittenSupports& supports);

}  // namespace generation
