// The run's end-connection step: the pass of the pcf folder.
#include "generation/run_steps.h"
#include "pcf/end_connections.h"

namespace generation {

HRESULT RunEndConnectionPass(ORNIPLMNavOccurrence* occurrence, const ORNListValORNBaseUnknown_var& objects,
                             ORNICluISOAttributeMapping* mapping, const pcf::PcfSink& sink,
                             ORNListValORNBaseUnknown_var& unusable) {
  return pcf::WriteEndConnections(occurrence, objects, mapping, sink, unusable);
}

}  // namespace generation
