// The run's header step: the PCF header writer of the pcf folder.
#include "generation/run_steps.h"
#include "host/design.h"
#include "pcf/header.h"

namespace generation {

HRESULT WritePcfHeader(const HeaderInputs& in) {
  pcf::HeaderInputs header;
  header.occurrence = in.occurrence;
  header.first_object = in.first_object;
  header.sink = in.sink;
  header.pipeline_keywords = in.pipeline_keywords;
  header.spool_keywords = in.spool_keywords;
  header.pcf_path = in.pcf_path;
  header.input_objects = in.input_objects;
  return pcf::WritePcfHeader(header);
}

}  // namespace generation
