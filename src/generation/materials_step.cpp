// The run's materials step: the materials section writer of the pcf folder.
#include "generation/run_steps.h"
#include "pcf/materials.h"

namespace generation {

HRESULT RunMaterialsPass(const ORNListValORNBaseUnknown_var& objects, const pcf::PcfSink& sink,
                         const ORNListValORNUnicodeString& support_ids) {
  return pcf::WriteMaterials(objects, sink, support_ids);
}

}  // namespace generation
