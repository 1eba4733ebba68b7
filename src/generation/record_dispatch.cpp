// The record writers the run dispatches to by type code. Types whose writer
// is not built yet are listed by the run under "RecordWriterNotBuilt".
#include "generation/run_steps.h"
#include "mapping/classification.h"
#include "pcf/component_record.h"
#include "pcf/weld_component.h"

namespace generation {

bool HasRecordWriter(int type_code) {
  return pcf::FindMember(type_code) != nullptr || type_code == mapping::kTypeWeld;
}

HRESULT CallRecordWriter(int type_code, const mapping::RecordCall& call) {
  if (type_code == mapping::kTypeWeld) return pcf::WriteWeldComponent(call);
  const pcf::MemberSpec* member = pcf::FindMember(type_code);
  if (member == nullptr) return E_NOTIMPL;
  return pcf::WriteComponentRecord(*member, call);
}

}  // namespace generation
