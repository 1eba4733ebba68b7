// The run's materials step: the materials section writer of the pcf folder.
#include "generation/run_steps.h"
#include "pcf/materials.h"

namespace generation {

HRESULT RunMaterialsPass(const ORNListValORNBaseUnknown_var& objects, const pcf::PcfSink& sink,
                         const mapping::WrittenSupports& supports) {
  return pcf::WriteMaterials(objects, sink, supports);
}

}  // namespace generation
