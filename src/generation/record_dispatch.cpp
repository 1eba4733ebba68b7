// The record writers the run dispatches to by type code. Types whose writer
// is not built yet are listed by the run under "RecordWriterNotBuilt".
#include "generation/run_steps.h"
#include "mapping/classification.h"
#include "pcf/branch_record.h"
#include "pcf/component_record.h"
#include "pcf/pipe_record.h"
#include "pcf/support_record.h"
#include "pcf/weld_component.h"

namespace generation {
namespace {

constexpr int kTypeOlet = 200;

// Branch components with a writer of their own.
bool IsBranchWriter(int type_code) {
  return type_code == kTypeOlet || type_code == mapping::kTypeTeeSetOn || type_code == mapping::kTypeTeeStub;
}

HRESULT CallBranchWriter(int type_code, const mapping::RecordCall& call) {
  if (type_code == kTypeOlet) return pcf::WriteOletRecord(call);
  // Reached by the run, a set-on has no branch: its pipe writes it.
  return pcf::WriteSetOnRecord(type_code == mapping::kTypeTeeSetOn ? "TEE-SET-ON" : "TEE-STUB", call, {});
}

}  // namespace

bool HasRecordWriter(int type_code) {
  if (type_code == mapping::kTypePipe || type_code == mapping::kTypeSupport) return true;
  return pcf::FindMember(type_code) != nullptr || type_code == mapping::kTypeWeld || IsBranchWriter(type_code);
}

HRESULT CallRecordWriter(int type_code, const mapping::RecordCall& call) {
  if (type_code == mapping::kTypeWeld) return pcf::WriteWeldComponent(call);
  if (IsBranchWriter(type_code)) return CallBranchWriter(type_code, call);
  if (type_code == mapping::kTypePipe) return pcf::WritePipeRecord(call);
  if (type_code == mapping::kTypeSupport) return pcf::WriteSupportRecord(call);
  const pcf::MemberSpec* member = pcf::FindMember(type_code);
  if (member == nullptr) return E_NOTIMPL;
  return pcf::WriteComponentRecord(*member, call);
}

}  // namespace generation
