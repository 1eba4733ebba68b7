// The record template every member of the component family follows; the
// member row says where a member differs.
#include "pcf/component_record.h"

#include <string>
#include <utility>

#include "host/runtime.h"
#include "mapping/classification.h"
#include "mapping/end_style_code.h"
#include "pcf/record_lines.h"
#include "output/pcf_output.h"
#include "output/pcf_text.h"
#include "output/point_lines.h"
#include "geometry/geometry_client.h"
#include "pcf/record_geometry.h"
#include "pcf/record_tail.h"

namespace pcf {
namespace {

// Puts one member row through a fixed sequence: switches and early SKEY rules, the geometry fetch,
// the lines, and last the record tail. WriteComponentRecord makes a RecordWriter for the one call.
// The writer keeps its own SKEY copy, which the steps before and after the points may extend and
// which the SKEY line and the tail then read. A refusal up to the geometry fetch leaves nothing in
// the file; one in the branch lines, the late SKEY step, the tapping lookup or the tail comes when
// lines are already out.
constexpr const char* kNutSkey = "BNUT";
constexpr const char* kOpenSkey = "OP";

bool AppendEndStyle(ORNBaseUnknown* component, mapping::Skey& skey, bool required) {
  return AppendEndStyleCode(component, nullptr, skey, required);
}

void NoteWhy(std::string reason) { ThePcfOutput().NoteFailureReason(std::move(reason)); }

// Size rule: an end after the first takes end 1's size when its own would
// be written as 0.
double EndSize(const RunUnits& units, const RecordPoints& p, std::size_t end) {
  const double s = p.sizes[end];
  // The first end has no other size to fall back on, and with own_sizes set each size is written
  // as it was read, even a 0.
  if (end == 0 || p.own_sizes) return s;
  return SecondEndSize(units, p.sizes[0], s);
}

// Records state no end text on their END-POINT lines: an empty one, which
// leaves two blanks before the line end.
constexpr const char* kNoEndText = "";

// A cap has one point for all its lines: with end_lines 2 both carry ends[0], while the size still
// goes by the line's own index, 0 and then 1.
void WriteEndLines(const RecordPoints& p, const PcfSink& sink) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(p.end_lines); ++i)
    (void)WriteEndPoint((p.cap ? p.ends[0] : p.ends[i]).Data(), EndSize(sink.Units(), p, i), kNoEndText, sink);
}

void WriteCentreLines(const RecordPoints& p, const PcfSink& sink) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(p.centre_count); ++i)
    (void)WriteCentrePoint(p.centres[i].Data(), sink);
}

// Unlike the end and centre lines, a branch line that cannot be written ends the record. A count
// of 0 writes nothing and is a success.
HRESULT WriteBranchLines(const RecordPoints& p, const PcfSink& sink) {
  if (p.branch_count >= 1 && FAILED(WriteBranch1Point(p.branches[0].Data(), p.branch_sizes[0], kNoEndText, sink)))
    return E_FAIL;
  if (p.branch_count >= 2 && FAILED(WriteBranch2Point(p.branches[1].Data(), p.branch_sizes[1], kNoEndText, sink)))
    return E_FAIL;
  return S_OK;
}

// Good for one Write only: the SKEY copy is extended in place, so a second run would start from
// the extended code. The row and the call are held by reference and must outlive the writer.
class RecordWriter {
 public:
  RecordWriter(const MemberSpec& m, const mapping::RecordCall& c) : m_(m), c_(c), skey_(c.skey) {}

  HRESULT Write() {
    const HRESULT hr = Body();
    // A gasket that could not be written must not stop the run, nor vanish
    // without a word: the run lists it with the other writers that failed.
    if (FAILED(hr) && m_.code == mapping::kTypeGasket && !generation_) return kRecordNotWritten;
    return hr;
  }

 private:
  bool HasSkey() const { return m_.skey != SkeyRule::None; }

  HRESULT Body() {
    // The order matters: the sink is asked for its state only once its pointer is known to be set.
    if (c_.component == nullptr || c_.mapping == nullptr || c_.sink == nullptr || FAILED(c_.sink->Check()))
      return E_INVALIDARG;
    extra3_ = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);
    message_ = orn::sw::DomainSwitchOn(orn::sw::kPCFMessage);
    generation_ = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
    // Without an open error log the row decides: InvalidArg and Fail refuse the record before
    // anything is written, any other value lets it go on.
    if (ThePcfOutput().error_log_stream == nullptr) {
      if (m_.closed_log == ClosedLog::InvalidArg) return E_INVALIDARG;
      if (m_.closed_log == ClosedLog::Fail) return E_FAIL;
    }
    if (HRESULT hr = SkeyBeforeWriting(); FAILED(hr)) return hr;

    const auto fetched = FetchRecordPoints(c_.component, m_.shape, generation_);
    if (!fetched) return E_FAIL;
    const RecordPoints& points = *fetched;

    (void)WriteKeywordLine(m_.keyword_line, *c_.sink);
    WriteEndLines(points, *c_.sink);
    WriteCentreLines(points, *c_.sink);
    if (HRESULT hr = WriteBranchLines(points, *c_.sink); FAILED(hr)) return hr;
    // Has to come before the SKEY line, which prints the code with its suffix.
    if (HRESULT hr = SkeyAfterPoints(); FAILED(hr)) return hr;
    if (HasSkey()) (void)WriteSkeyLine(skey_.c_str(), *c_.sink);
    if (m_.angle_line && points.centre_count >= 1) {
      // A component whose ends meet its centre has no deflection to state.
      if (const auto angle = geometry::BendAngleHundredths(points.ends[0], points.centres[0], points.ends[1]))
        (void)WriteAngleLine(*angle, *c_.sink);
    }

    RecordTail tail;
    tail.component = c_.component;
    tail.mapping = c_.mapping;
    tail.sink = c_.sink;
    tail.type_keyword = m_.type_keyword;
    // The pointer stays good for the tail: skey_ outlives it, and nothing appends to skey_ from
    // here on.
    tail.skey = HasSkey() ? skey_.c_str() : "";
    tail.key_without_skey = !HasSkey();
    tail.bolts_in_both_states = !HasSkey();
    tail.joint_welds = m_.code != mapping::kTypeWeld;
    tail.extra_step3 = extra3_;
    tail.message = message_;
    if (m_.tapping && extra3_) {
      TappingPoints tap;
      tap.ends = points.ends;
      tap.end_count = points.end_lines;
      tap.centres = points.centres;
      tap.centre_count = points.centre_count;
      // two_centres follows the member's shape, while two_branches follows the number of branches
      // actually read.
      tap.two_centres = m_.shape == Shape::ReturnCentres;
      tap.branches = points.branches;
      tap.branch_count = points.branch_count;
      tap.two_branches = points.branch_count == 2;
      tap.end_points_form = m_.shape == Shape::ThreeWay || m_.shape == Shape::FourWay;
      const double scale = c_.sink->Units().CoOrdsScale();
      if (HRESULT hr = LookUpTapping(c_.component, scale, tap, tail.tapping); FAILED(hr)) return hr;
      // Set only after a lookup that succeeded; a failed one has ended the record before the tail.
      tail.tapping_looked_up = true;
    }
    return WriteRecordTail(tail);
  }

  // The suffix kinds and SKEY rules that decide before anything is written.
  HRESULT SkeyBeforeWriting() {
    // The Nut rule decides alone: such a row never gets an end style suffix, whatever its suffix
    // kind says.
    if (m_.skey == SkeyRule::Nut) {
      if (skey_ == kNutSkey) return S_OK;
      NoteWhy(std::string("its SKEY \"") + skey_.c_str() + "\" (from ISOSymbols) is not " + kNutSkey +
              ", the one SKEY a " + m_.type_keyword + " takes");
      return E_FAIL;
    }
    if (m_.suffix != Suffix::First && m_.suffix != Suffix::FirstRequired) return S_OK;
    // With First a SKEY of four characters is kept as it stands; with FirstRequired the same SKEY
    // refuses the record.
    if (skey_.size() != 2) {
      if (m_.suffix != Suffix::FirstRequired) return S_OK;
      NoteWhy(std::string("its SKEY \"") + skey_.c_str() + "\" (from ISOSymbols) has " +
              std::to_string(skey_.size()) + " characters: a " + m_.type_keyword +
              " takes a two-character code, to which the code of its end style is appended");
      return E_FAIL;
    }
    // The end style is required for both kinds once the SKEY has two characters, so First can fail
    // here too.
    return AppendEndStyle(c_.component, skey_, /*required=*/true) ? S_OK : E_FAIL;
  }

  // Handles the suffix kinds that SkeyBeforeWriting lets through. AfterNotOp leaves "OP" alone,
  // and a SKEY that is not two characters long passes unchanged, even under AfterStrict.
  HRESULT SkeyAfterPoints() {
    switch (m_.suffix) {
      case Suffix::None:
      case Suffix::First:
      case Suffix::FirstRequired:
        return S_OK;
      case Suffix::AfterNotOp:
        if (skey_ == kOpenSkey) return S_OK;
        break;
      case Suffix::After:
      case Suffix::AfterStrict:
        break;
    }
    if (skey_.size() != 2) return S_OK;
    const bool found = AppendEndStyle(c_.component, skey_, m_.suffix == Suffix::AfterStrict);
    // The condition is the whole of "found or not AfterStrict": a missing end style is E_FAIL for
    // AfterStrict and S_OK for After and AfterNotOp.
    return found || m_.suffix != Suffix::AfterStrict ? S_OK : E_FAIL;
  }

  const MemberSpec& m_;
  const mapping::RecordCall& c_;
  // The record's own SKEY: the end style suffix goes onto this copy.
  mapping::Skey skey_;
  bool extra3_ = false, message_ = false, generation_ = false;
};

}  // namespace

HRESULT WriteComponentRecord(const MemberSpec& member, const mapping::RecordCall& call) {
  return RecordWriter(member, call).Write();
}

}  // namespace pcf
