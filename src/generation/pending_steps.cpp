// Steps of the run whose writers are not built yet; each reports E_NOTIMPL
// so the run stops there and says so through its error key and log.
#include "generation/run_steps.h"

namespace generation {

bool HasRecordWriter(int) { return false; }

HRESULT CallRecordWriter(int, const WriterCall&) { return E_NOTIMPL; }

HRESULT RunEndConnectionPass(ORNIPLMNavOccurrence*, const ORNListValORNBaseUnknown_var&,
                             ORNICluISOAttributeMapping*, std::ostream*) {
  return E_NOTIMPL;
}

}  // namespace generation
