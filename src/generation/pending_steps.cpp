// Steps of the run whose writers are not built yet. No record writer is
// built, so the run lists every component whose type has a writer under
// "RecordWriterNotBuilt" and goes on; the end-connection pass, whose result
// the run ignores, says E_NOTIMPL.
#include "generation/run_steps.h"

namespace generation {

bool HasRecordWriter(int) { return false; }

HRESULT CallRecordWriter(int, const mapping::RecordCall&) { return E_NOTIMPL; }

HRESULT RunEndConnectionPass(ORNIPLMNavOccurrence*, const ORNListValORNBaseUnknown_var&,
                             ORNICluISOAttributeMapping*, std::ostream*) {
  return E_NOTIMPL;
}

}  // namespace generation
