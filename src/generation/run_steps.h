// The steps of a generation run that belong to other parts of the module:
// header, record writers and the closing passes. Classification is
// mapping/classification.h.
#pragma once

#include "host/lists.h"
#include "host/text.h"
#include "mapping/record_call.h"

class ORNICluISOAttributeMapping;
class ORNIPLMNavOccurrence;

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

// True when the record writer of a type code that has one (its writer
// column is not None) is built.
bool HasRecordWriter(int type_code);
HRESULT CallRecordWriter(int type_code, const mapping::RecordCall& call);

// `unusable` gets the objects the pass had to skip.
HRESULT RunEndConnectionPass(ORNIPLMNavOccurrence* occurrence, const ORNListValORNBaseUnknown_var& objects,
                             ORNICluISOAttributeMapping* mapping, const pcf::PcfSink& sink,
                             ORNListValORNBaseUnknown_var& unusable);
HRESULT RunMaterialsPass(const ORNListValORNBaseUnknown_var& objects, const pcf::PcfSink& sink,
                         const ORNListValORNUnicodeString& support_ids);

}  // namespace generation
