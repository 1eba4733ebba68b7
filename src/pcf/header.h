// The PCF header: file list, units, pipeline reference, date, pipeline and
// spool attributes and the output file name.
#pragma once

#include "host/lists.h"
#include "host/text.h"
#include "output/pcf_sink.h"

class ORNIPLMNavOccurrence;

namespace pcf {

struct HeaderInputs {
  ORNIPLMNavOccurrence* occurrence = nullptr;
  ORNBaseUnknown* first_object = nullptr;  // the first selected object
  const PcfSink* sink = nullptr;  // where the header goes, in the run's units
  ORNIStringList* pipeline_keywords = nullptr;
  ORNIStringList* spool_keywords = nullptr;
  const ORNUnicodeString* pcf_path = nullptr;
  const ORNListValORNBaseUnknown_var* input_objects = nullptr;  // null: every object counts as selected
};

// Writes the header with the write method of the PCF output. E_INVALIDARG
// (nothing written) for a missing input, E_UNEXPECTED without a preference
// object; E_FAIL, logged under "WriteHeaderError", leaves the lines written so far.
// Write failures are left to the PCF output (see line_writer.h).
HRESULT WritePcfHeader(const HeaderInputs& in);

// The full name of the user of the session; E_FAIL when it is not known.
HRESULT GetCurrentUserFullName(ORNUnicodeString& full_name);

}  // namespace pcf
