// Steps of the run whose writers are not built yet: the end-connection
// pass, whose result the run ignores, says E_NOTIMPL.
#include "generation/run_steps.h"

namespace generation {

HRESULT RunEndConnectionPass(ORNIPLMNavOccurrence*, const ORNListValORNBaseUnknown_var&,
                             ORNICluISOAttributeMapping*, std::ostream*) {
  return E_NOTIMPL;
}

}  // namespace generation
