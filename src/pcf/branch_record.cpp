// OLET, TEE-SET-ON and TEE-STUB: branch records whose points come from the
// route the branch sits on rather than from the component's own ports.
#include "pcf/branch_record.h"

#include <cmath>
#include <cstring>

#include "geometry/branch_points.h"
#include "geometry/geometry_client.h"
#include "geometry/route_branches.h"
#include "host/design.h"
#include "host/runtime.h"
#include "mapping/classification.h"
#include "output/error_log.h"
#include "output/pcf_output.h"
#include "output/point_lines.h"
#include "pcf/record_lines.h"
#include "pcf/record_tail.h"

namespace pcf {
namespace {

constexpr const char* kBranchErrorKey = "EndPositionDataErrorForBranches";
constexpr const char* kErrorCatalog = "ORNCluUIErrorMsg";
constexpr const char* kInvalidSymbolName = "InvalidSymbolName";
constexpr const char* kNoEndText = "";

// Logs the reason in parentheses behind the component's log id and hands hr back, so a caller can
// log and return in one statement. Only a failing hr also notes the reason with the PCF output; a
// caller passing S_OK leaves a log entry without reporting a failure.
HRESULT Logged(ORNBaseUnknown* component, const std::string& reason, HRESULT hr = E_FAIL) {
  (void)LogCatalogError(LogIdOf(component).Append(" (").Append(reason).Append(")"), kBranchErrorKey);
  if (FAILED(hr)) ThePcfOutput().NoteFailureReason("its branch geometry: " + reason);
  return hr;
}

// The order of the tests matters: the sink pointer is tested before Check is called through it.
bool CallComplete(const mapping::RecordCall& call) {
  return call.component != nullptr && call.mapping != nullptr && call.sink != nullptr && SUCCEEDED(call.sink->Check());
}

// The SKEY line after a strict suffix: a two-character SKEY takes the end
// style code (of `port`, or of the component), and a failing lookup fails
// the record before its SKEY line.
HRESULT StrictSkeyLine(ORNBaseUnknown* component, ORNBaseUnknown* port, mapping::Skey& skey,
                       const PcfSink& sink) {
  // The caller's skey is changed in place, so the record tail built from it afterwards carries the
  // same SKEY as the line written here.
  if (!AppendEndStyleCode(component, port, skey, /*required=*/true)) return E_FAIL;
  (void)WriteSkeyLine(skey.c_str(), sink);
  return S_OK;
}

// The object may differ from call.component: a set-on passes its branch part, while mapping and
// sink still come from the call. Callers keep their Skey alive until the tail is written, since
// the tail is given its c_str().
RecordTail TailOf(ORNBaseUnknown* object, const mapping::RecordCall& call, const mapping::Skey& skey,
                  const char* type_keyword) {
  RecordTail tail;
  tail.component = object;
  tail.mapping = call.mapping;
  tail.sink = call.sink;
  tail.type_keyword = type_keyword;
  tail.skey = skey.c_str();
  tail.extra_step3 = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);
  tail.message = orn::sw::DomainSwitchOn(orn::sw::kPCFMessage);
  return tail;
}

// The SKEY of a set-on handed an empty buffer: the pipe classified as the
// set-on symbol with the end style of the end the branch sits at.
HRESULT ClassifySetOn(ORNBaseUnknown* pipe, ORNBaseUnknown* route_side, const char* keyword,
                      mapping::Skey& skey) {
  auto route = Query<ORNIEnsRoute>(pipe);
  ORNListValORNBaseUnknown_var ends;
  if (!route || FAILED(route->GetRouteExtremities(&ends))) return Logged(pipe, "its route ends cannot be read");
  // The position counts from 1, with 0 for an object not in the list. A route_side found second
  // gives 2, which picks styles[1] below; anything but 1 or 2 would index outside the two styles.
  const int at = ORNEnsServListTool::LocateInList(ends, route_side);
  if (at != 1 && at != 2) return Logged(pipe, "the branch is at neither end of its route");
  ORNUnicodeString styles[2];
  if (FAILED(route->GetRouteEndStyles(&styles[0], &styles[1]))) return Logged(pipe, "its end styles cannot be read");
  int code = 0;
  ORNUnicodeString type_keyword;
  const HRESULT hr =
      mapping::ClassifyComponent(pipe, ORNUnicodeString(keyword), &styles[at - 1], code, type_keyword, skey);
  // A successful call alone is not enough: type code 0 or an empty type keyword also counts as not
  // classified and goes on to the error entry.
  if (SUCCEEDED(hr) && code != 0 && !type_keyword.IsEmpty()) return S_OK;
  ORNMsgCatalog catalog;
  (void)catalog.LoadMsgCatalog(kErrorCatalog);
  (void)LogErrorEntry(catalog.GetCatalogMsg(kInvalidSymbolName).BuildMessage(), true,
                      LogIdOf(pipe).Append(" OR ").Append(keyword));
  return E_FAIL;
}

}  // namespace

HRESULT WriteOletRecord(const mapping::RecordCall& call) {
  if (!CallComplete(call)) return E_INVALIDARG;
  const PcfSink& sink = *call.sink;
  // The olet is located before the first line is written, so one that cannot be placed adds no
  // lines to the PCF.
  const auto olet = geometry::LocateOlet(call.component, sink.Units().CoOrdsScale());
  if (!olet) return Logged(call.component, olet.Error().reason);

  (void)WriteKeywordLine("OLET\n", sink);
  (void)WriteCentrePoint(olet->header_point.Data(), sink);
  if (FAILED(WriteBranch1Point(olet->end.Data(), olet->size, kNoEndText, sink))) return E_FAIL;
  // A copy, because the call is const and StrictSkeyLine may append the end style code.
  mapping::Skey skey = call.skey;
  if (FAILED(StrictSkeyLine(call.component, nullptr, skey, sink))) return E_FAIL;
  RecordTail tail = TailOf(call.component, call, skey, "OLET");
  return WriteRecordTail(tail);
}

HRESULT WriteSetOnRecord(const char* keyword, const mapping::RecordCall& call, const SetOnBranch& branch) {
  if (keyword == nullptr || !CallComplete(call)) return E_INVALIDARG;
  // Without a route side nothing is written here, yet the result is S_OK: the case is logged but
  // does not count as a failure of the component.
  if (branch.route_side == nullptr)
    return Logged(call.component, std::string(keyword) + " is written with the pipe it is set onto", S_OK);
  if (!Query<ORNIEnsRoute>(call.component)) return Logged(call.component, "a set-on needs a routed part");
  const auto g = geometry::ComponentGeometry::Of(call.component);
  if (!g) return Logged(call.component, g.Error().reason);
  mapping::Skey skey = call.skey;
  // Only an empty SKEY is classified; one given by the caller is kept. ClassifySetOn logs its own
  // failures, so none is logged again here.
  if (skey.empty() && FAILED(ClassifySetOn(call.component, branch.route_side, keyword, skey))) return E_FAIL;
  const auto points = g->SetOnBranch(branch.branch_part, branch.route_side);
  if (!points) return Logged(call.component, points.Error().reason);
  // The route's size is stated on the CENTRE-POINT: without one there is no record.
  if (points->route_size == 0.0) return Logged(call.component, "the route it is set onto has no nominal size");

  (void)WriteKeywordLine((std::string(keyword) + "\n").c_str(), *call.sink);
  (void)WriteCentrePointWithSize(points->point_on_route.Data(), points->route_size, *call.sink);
  if (FAILED(WriteBranch1Point(points->branch_point.Data(), points->branch_size, kNoEndText, *call.sink)))
    return Logged(call.component, "its branch point cannot be written");
  if (FAILED(StrictSkeyLine(call.component, branch.route_side, skey, *call.sink)))
    return Logged(call.component, "the end style of its branch end is not mapped");
  // The angle goes from radians to whole hundredths of a degree, rounded to the nearest: 0.7854
  // becomes about 4500.02, and adding 0.5 and taking the floor gives 4500. An angle of exactly 0
  // gets no line.
  if (branch.angle != 0.0)
    (void)WriteAngleLine(static_cast<int>(std::floor(branch.angle * 180.0 / ORNPI * 100.0 + 0.5)), *call.sink);
  // The record describes the branch part: its attributes, welds and bolts.
  ORNBaseUnknown* owner = call.component;
  // Declared outside the block so that its reference keeps owner valid until the tail is written.
  ORNPtr<ORNBaseUnknown> base;
  if (branch.branch_part != nullptr) {
    base = Query<ORNBaseUnknown>(branch.branch_part);
    if (!base) return Logged(call.component, "its branch part cannot be read");
    owner = base.Get();
  }
  RecordTail tail = TailOf(owner, call, skey, keyword);
  return WriteRecordTail(tail);
}

// The result is S_OK even when the branches cannot be listed or one fails to write: results of
// single branches are dropped, so a failing one does not stop those after it.
HRESULT WriteRouteBranches(const mapping::RecordCall& call) {
  if (!orn::sw::DomainSwitchOn(orn::sw::kPCFGeneStep2)) return S_OK;
  if (call.input_objects == nullptr || call.input_objects->Size() < 2) return S_OK;
  std::vector<geometry::RouteBranchConnection> branches;
  if (FAILED(geometry::ListRouteBranches(call.component, call.mapping, branches))) return S_OK;
  for (const auto& b : branches) {
    if (!b.route_side || b.keyword[0] == '\0') continue;
    // A branch is written only when its part is among the call's input objects; 0 means it was not
    // found there.
    if (ORNEnsServListTool::LocateInList(*call.input_objects, b.branch_part.Get()) == 0) continue;
    // A set-on found here is classified by its own writer.
    mapping::RecordCall branch_call = call;
    // If a non-empty SKEY from the call were kept, WriteSetOnRecord would use it for the branch
    // and skip ClassifySetOn.
    branch_call.skey = mapping::Skey();
    (void)WriteSetOnRecord(b.keyword, branch_call, {b.route_side.Get(), b.branch_part.Get(), b.angle});
  }
  return S_OK;
}

}  // namespace pcf
