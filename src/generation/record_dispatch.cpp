// The record writers the run dispatches to: the writer column of the type's
// vocabulary row names the one that writes it.
#include "generation/run_steps.h"
#include "mapping/classification.h"
#include "pcf/branch_record.h"
#include "pcf/component_record.h"
#include "pcf/pipe_record.h"
#include "pcf/support_record.h"
#include "pcf/weld_component.h"
#include "vocabulary/vocabulary.h"

namespace generation {

HRESULT CallRecordWriter(const vocabulary::Term& type, const mapping::RecordCall& call) {
  using W = vocabulary::Writer;
  switch (type.writer) {
    case W::ComponentRecord:
      // A test holds the family to a row for every type the vocabulary gives it.
      if (const pcf::MemberSpec* member = pcf::FindMember(type.code)) return pcf::WriteComponentRecord(*member, call);
      return E_UNEXPECTED;
    case W::PipeRecord: return pcf::WritePipeRecord(call);
    case W::OletRecord: return pcf::WriteOletRecord(call);
    // Reached by the run, a set-on has no branch: its pipe writes it.
    case W::SetOnRecord:
      return pcf::WriteSetOnRecord(type.code == mapping::kTypeTeeSetOn ? "TEE-SET-ON" : "TEE-STUB", call, {});
    case W::SupportRecord: return pcf::WriteSupportRecord(call);
    case W::WeldComponent: return pcf::WriteWeldComponent(call);
    default: break;  // no type has another writer (a static_assert of the vocabulary)
  }
  return E_UNEXPECTED;
}

}  // namespace generation
