// Message records: the imbedded message of a record and the messages at its
// joints, looked up in "ISOMessageMapping" and written once per joint.
#include "attributes/message_records.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "host/design.h"
#include "host/geometry.h"
#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/business_rule.h"
#include "mapping/classification.h"
#include "mapping/end_style_code.h"
#include "mapping/iso_message_mapping.h"
#include "mapping/line_object.h"
#include "mapping/run_registry.h"
#include "mapping/table_access.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"
#include "output/point_lines.h"

namespace mapping {
namespace {

const KeptSlot<ORNPtr<ORNICluISOMessageMapping>> kMessageService;
constexpr const char* kEndStyleAttribute = "V_EndStyle";
constexpr int kLineParts = 2;
constexpr double kJointTolerance = 0.000001;

// Gaskets, nozzles and bolts carry no message of their own. An ASCII
// keyword is compared byte by byte, as folding its case gives the same.
bool WithoutMessages(const ORNUnicodeString& keyword) {
  const std::string_view text = keyword.View();
  const bool ascii = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
  for (const std::string_view k : {"gasket", "nozzle", "bolt"}) {
    if (!ascii) {
      if (keyword.IsEqualIgnoringCase(ORNUnicodeString(std::string(k)))) return true;
      continue;
    }
    if (text.size() == k.size() &&
        std::equal(text.begin(), text.end(), k.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return true;
  }
  return false;
}

bool OldMethodWithoutStream(const pcf::PcfSink& sink) { return FAILED(sink.Check()); }

ORNUnicodeString PortEndStyle(ORNBaseUnknown* port) {
  ORNUnicodeString text;
  if (auto attributes = Query<ORNIEnsAttribute>(port)) (void)ReadAttributeText(attributes.Get(), kEndStyleAttribute, text);
  return text;
}

// A port's position in PCF co-ordinate units (host millimetres times `scale`).
bool PortPoint(ORNBaseUnknown* component, ORNBaseUnknown* port, double scale, ORNMathPoint& at) {
  ORNMathPoint position;
  ORNMathDirection direction;
  if (port == nullptr || FAILED(ORNFluPortServices::GetPortPositionAndDirection(component, port, position, direction)))
    return false;
  at = position.Scaled(scale);
  return true;
}

bool Same(const ORNMathPoint& a, const ORNMathPoint& b) { return a.DistanceTo(b) < kJointTolerance; }

// A route's two end styles and end points.
struct RouteEnds {
  ORNUnicodeString styles[2];
  ORNMathPoint points[2];
};

bool ReadRouteEnds(ORNBaseUnknown* route_part, double scale, RouteEnds& ends) {
  auto route = Query<ORNIEnsRoute>(route_part);
  ORNListValORNBaseUnknown_var extremities;
  if (!route || FAILED(route->GetRouteEndStyles(&ends.styles[0], &ends.styles[1])) ||
      FAILED(route->GetRouteExtremities(&extremities)) || extremities.Size() < 2)
    return false;
  return PortPoint(route_part, extremities.At1(1).Get(), scale, ends.points[0]) &&
         PortPoint(route_part, extremities.At1(extremities.Size()).Get(), scale, ends.points[1]);
}

// Which run components a joint's SKEY pairs and neighbour keyword apply to:
// those of the component's pipeline or spool, or the whole run.
class MessageScope {
 public:
  HRESULT Build(ORNBaseUnknown* component) {
    const int kind = TheRunRegistry().SelectionKind();
    if (kind != ORN_SELECTION_PIPELINE && kind != ORN_SELECTION_SPOOL) return S_OK;
    limited_ = true;
    auto physical = Query<ORNIEnsPhysical>(component);
    if (!physical) return E_FAIL;
    ORNPtr<ORNBaseUnknown> group;
    if (kind == ORN_SELECTION_PIPELINE) {
      auto occurrence = Query<ORNIPLMNavOccurrence>(component);
      if (!occurrence || FAILED(GetLineObject(occurrence.Get(), nullptr, group)) || !group) return E_FAIL;
    } else if (FAILED(physical->GetParentSpool(group.Put()))) {
      return E_FAIL;
    }
    members_ = nullptr;
    if (!group) return S_OK;  // in no spool: a scope of none
    RunRegistry::GroupMembers& cached = TheRunRegistry().MessageScopeGroup();
    if (cached.group.Get() != group.Get()) {
      ORNListValORNBaseUnknown_var listed;
      if (FAILED(ListMembers(kind, group.Get(), listed))) return E_FAIL;
      cached.group = group;
      cached.members.clear();
      cached.held.clear();
      for (const auto& member : listed)
        if (member && cached.members.insert(member.Get()).second) cached.held.push_back(member);
    }
    members_ = &cached.members;
    return S_OK;
  }
  bool Holds(ORNBaseUnknown* object) const {
    if (!limited_) return TheRunRegistry().Find(object) >= 0;
    return members_ != nullptr && members_->count(object) != 0;
  }

 private:
  static HRESULT ListMembers(int kind, ORNBaseUnknown* group, ORNListValORNBaseUnknown_var& members) {
    if (kind == ORN_SELECTION_PIPELINE) {
      auto logical = Query<ORNIEnsLogicalLine>(group);
      return logical && SUCCEEDED(logical->ListLineMembers(kLineParts, &members)) ? S_OK : E_FAIL;
    }
    auto view = Query<ORNIEnsSpool>(group);
    int spool_kind = 0;
    if (!view || FAILED(view->GetSpoolKind(&spool_kind))) return E_FAIL;
    return SUCCEEDED(view->ListSpoolMembers(spool_kind, &members)) ? S_OK : E_FAIL;
  }

  bool limited_ = false;
  const std::unordered_set<const ORNBaseUnknown*>* members_ = nullptr;
};

// The neighbour's key: empty for a gasket, nozzle or bolt; absent when it
// cannot be classified (the joint is then skipped).
bool NeighbourKey(ORNBaseUnknown* neighbour, ORNUnicodeString& keyword, ORNUnicodeString& skey) {
  ORNUnicodeString symbol, end_style;
  (void)ResolveSymbolName(neighbour, symbol, end_style);
  if (symbol.IsEmpty()) return false;
  if (WithoutMessages(symbol)) return true;
  Skey classified;
  int code = 0;
  if (FAILED(ClassifyComponent(neighbour, symbol, nullptr, code, keyword, classified)) || keyword.IsEmpty() ||
      classified.empty())
    return false;
  if (WithoutMessages(keyword)) {
    keyword = ORNUnicodeString();
    return true;
  }
  std::string text(classified.View());
  char style[3] = {};
  if (text.size() == 2 && SUCCEEDED(GetISOEndStyleCode(neighbour, style, nullptr))) text += style;
  skey = ORNUnicodeString(text);
  return true;
}

ORNUnicodeString IdentifierOf(ORNBaseUnknown* object) {
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(object, id))) id = ORNUnicodeString();
  return id;
}

// A part's place along its pipeline: the line and the part's index among its
// members, listed once per line in a run.
std::optional<std::pair<const ORNBaseUnknown*, int>> PlaceOnLine(ORNBaseUnknown* part) {
  ORNPtr<ORNBaseUnknown> line;
  if (FAILED(GetLineObject(part, nullptr, line)) || !line) return std::nullopt;
  auto& orders = TheRunRegistry().LineOrders();
  auto found = orders.find(line.Get());
  if (found == orders.end()) {
    RunRegistry::LineOrder order;
    order.line = line;
    ORNListValORNBaseUnknown_var members;
    auto logical = Query<ORNIEnsLogicalLine>(line);
    if (logical && SUCCEEDED(logical->ListLineMembers(kLineParts, &members))) {
      int index = 0;
      for (const auto& member : members) {
        if (!member) continue;
        auto base = Query<ORNBaseUnknown>(member);
        if (order.index.emplace(base.Get(), index++).second) order.held.push_back(std::move(base));
      }
    }
    found = orders.emplace(line.Get(), std::move(order)).first;
  }
  const auto at = found->second.index.find(Query<ORNBaseUnknown>(part).Get());
  if (at == found->second.index.end()) return std::nullopt;
  return std::pair(found->first, at->second);
}

// Which of two run components joined to each other states their joint's
// message: always the same one, so the lookups are made from the same side
// (its keyword first) whichever is written first. A part that carries no
// messages leaves it to the other; of two parts of one pipeline the one
// earlier along it states it, of any other two the one with the smaller
// identifier.
bool StatesTheJoint(ORNBaseUnknown* component, ORNBaseUnknown* neighbour, bool neighbour_silent) {
  if (neighbour_silent) return true;
  const auto mine = PlaceOnLine(component), theirs = PlaceOnLine(neighbour);
  if (mine && theirs && mine->first == theirs->first) return mine->second < theirs->second;
  return IdentifierOf(component).Utf8() < IdentifierOf(neighbour).Utf8();
}

// End styles of both sides at the joint and the joint's point.
struct Joint {
  ORNUnicodeString e1, e2;
  std::optional<ORNMathPoint> point;
};

// The joint one connection makes, by that connection's own two ports: a
// route side's end is the one the connection's port lies at. E_FAIL only
// when two routes meet and the neighbour's ends cannot be read.
HRESULT FindJoint(ORNBaseUnknown* component, ORNBaseUnknown* neighbour, ORNBaseUnknown* own_port,
                  ORNBaseUnknown* their_port, double scale, Joint& joint) {
  RouteEnds mine, theirs;
  const bool i_route = Query<ORNIEnsRoute>(component) && ReadRouteEnds(component, scale, mine);
  const bool y_route = static_cast<bool>(Query<ORNIEnsRoute>(neighbour));
  if (i_route && y_route) {
    if (!ReadRouteEnds(neighbour, scale, theirs)) return E_FAIL;
    // Two routes meet start to start, end to end, end to start or start to end.
    constexpr int kPairings[4][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    for (const auto& [m, t] : kPairings) {
      if (!Same(mine.points[m], theirs.points[t])) continue;
      joint = {mine.styles[m], theirs.styles[t], theirs.points[t]};
      return S_OK;
    }
    return S_OK;
  }
  if (i_route) {
    ORNMathPoint at;
    if (!PortPoint(neighbour, their_port, scale, at)) return S_OK;
    for (const int end : {0, 1}) {
      if (!Same(at, mine.points[end])) continue;
      joint = {mine.styles[end], PortEndStyle(their_port), at};
      return S_OK;
    }
    return S_OK;
  }
  if (y_route) {
    ORNMathPoint at;
    if (!ReadRouteEnds(neighbour, scale, theirs) || !PortPoint(component, own_port, scale, at)) return S_OK;
    for (const int end : {0, 1}) {
      if (!Same(at, theirs.points[end])) continue;
      joint = {PortEndStyle(own_port), theirs.styles[end], at};
      return S_OK;
    }
    return S_OK;
  }
  ORNMathPoint at;
  joint.e1 = PortEndStyle(own_port);
  joint.e2 = PortEndStyle(their_port);
  if (PortPoint(component, own_port, scale, at)) joint.point = at;
  return S_OK;
}

// The joint messages written so far, each by its point (as its CO-ORDS line
// shows it), keyword, status and text.
using WrittenMessages = std::unordered_set<std::string>;

std::string MessageKey(const ORNMathPoint& at, const ORNUnicodeString& keyword, const ORNUnicodeString& status,
                       const ORNUnicodeString& text) {
  // Each co-ordinate as "%.4f" writes it.
  std::string key;
  for (const double c : {at.x(), at.y(), at.z()}) {
    char number[400];
    const auto written = std::to_chars(number, number + sizeof number, c, std::chars_format::fixed, 4);
    if (!key.empty()) key += ' ';
    key.append(number, written.ptr);
  }
  key.append(1, '\n').append(keyword.View()).append(1, '\n').append(status.View()).append(1, '\n').append(text.View());
  return key;
}

// The message record; a joint message already in `written` (same point and
// lines) is not written again.
HRESULT MessageRecord(ORNBaseUnknown* component, const pcf::PcfSink& sink, const ORNUnicodeString& source,
                      const ORNUnicodeString& keyword, const ORNUnicodeString& status, bool imbedded,
                      const ORNMathPoint* position, WrittenMessages* written) {
  if (component == nullptr || OldMethodWithoutStream(sink) || source.IsEmpty() || keyword.IsEmpty())
    return E_INVALIDARG;
  const ORNUnicodeString shown_status = status.IsEmpty() ? ORNUnicodeString(kDefaultMessageStatus) : status;
  HRESULT result = S_OK;
  ORNUnicodeString text;
  const std::string& bytes = source.Utf8();
  if (bytes.size() >= 2 && bytes.front() == '"' && bytes.back() == '"') {
    text = ORNUnicodeString(bytes.substr(1, bytes.size() - 2));
  } else if (source.IsEqualIgnoringCase(kRuleDefinedMessage)) {
    ORNListValORNUnicodeString names, values;
    names.Append(keyword);
    result = ComputeRuleAttributeValues(component, names, nullptr, values);
    if (values.Size() > 0) text = values.At1(1);
  } else if (HRESULT hr = ORNEnsPLMServices::GetAttribute(component, source, text, false); FAILED(hr)) {
    return hr;
  }
  pcf::LineWriter out(sink);
  if (imbedded) {
    out.Attribute(keyword).End("\n");
  } else {
    if (position == nullptr) return E_FAIL;
    if (written != nullptr && !written->insert(MessageKey(*position, keyword, shown_status, text)).second)
      return result;
    out.Keyword(keyword).End("\n");
    if (FAILED(pcf::WriteCoOrds(position->Data(), sink))) return E_FAIL;
  }
  out.Attribute("STATUS").Value(shown_status).End("\n");
  out.Attribute("TEXT").Value(text).End("\n");
  return result;
}

// What the lookups of a joint found: the first row's text, keyword and status.
struct JointAnswer {
  bool found = false;
  ORNUnicodeString text, keyword, status;
};
const KeptSlot<KeptAnswers<JointAnswer>> kJointAnswers;

// The lookups of one joint, in order; the first row found is written.
void JointLookups(ORNBaseUnknown* component, const pcf::PcfSink& sink, ORNICluISOMessageMapping* service,
                  const ORNUnicodeString& k1, const ORNUnicodeString& s1, const ORNUnicodeString& k2,
                  const ORNUnicodeString& s2, const Joint& joint, bool in_scope, WrittenMessages& written) {
  const ORNUnicodeString none;
  const auto write = [&](const JointAnswer& a) {
    if (!a.text.IsEmpty() && !a.keyword.IsEmpty() && joint.point)
      (void)MessageRecord(component, sink, a.text, a.keyword, a.status, false, &*joint.point, &written);
  };
  // The answer to the same keys is the same while the run keeps its tables.
  const std::shared_ptr<KeptAnswers<JointAnswer>> kept = RunTables::Keep(kJointAnswers);
  AnswerKey key;
  if (kept) {
    key.Add(in_scope).Add(k1).Add(s1).Add(k2).Add(s2).Add(joint.e1).Add(joint.e2);
    if (const JointAnswer* a = kept->Find(key.View())) {
      if (a->found) write(*a);
      return;
    }
  }
  JointAnswer answer;
  bool keep = true;  // a lookup that failed (a missing table) is asked again at every joint
  bool& found = answer.found;
  auto ask = [&](int mode, const ORNUnicodeString& k, const ORNUnicodeString& a1, const ORNUnicodeString& e1,
                 const ORNUnicodeString& a2, const ORNUnicodeString& e2) {
    if (found) return;
    ORNUnicodeString text, keyword, status;
    const HRESULT hr = service->GetComponentMessage(mode, k, a1, e1, a2, e2, text, keyword, status, found);
    if (FAILED(hr)) keep = false;
    if (FAILED(hr) || !found) {
      found = false;
      return;
    }
    answer.text = std::move(text);
    answer.keyword = std::move(keyword);
    answer.status = std::move(status);
    write(answer);
  };
  if (in_scope && !s1.IsEmpty() && !s2.IsEmpty()) {
    ask(ORN_MESSAGE_BY_SKEY_PAIR, none, s1, none, s2, none);
    ask(ORN_MESSAGE_BY_SKEY_PAIR, none, s2, none, s1, none);
  }
  if (!joint.e1.IsEmpty() && !joint.e2.IsEmpty()) {
    ask(ORN_MESSAGE_BY_END_STYLE_PAIR, none, none, joint.e1, none, joint.e2);
    ask(ORN_MESSAGE_BY_END_STYLE_PAIR, none, none, joint.e2, none, joint.e1);
  }
  if (!k1.IsEmpty() && !joint.e1.IsEmpty()) ask(ORN_MESSAGE_BY_TYPE_END_STYLE, k1, none, joint.e1, none, none);
  if (in_scope && !k2.IsEmpty() && !joint.e2.IsEmpty())
    ask(ORN_MESSAGE_BY_TYPE_END_STYLE, k2, none, joint.e2, none, none);
  if (kept && keep) (void)kept->Keep(key.View(), std::move(answer));
}

// What a record's imbedded message lookups found: its text, keyword and status.
struct ImbeddedAnswer {
  ORNUnicodeString text, keyword, status;
};
const KeptSlot<KeptAnswers<ImbeddedAnswer>> kImbeddedAnswers;

// The lookups of a record's imbedded message: by SKEY, then by type when that
// gives no text. Kept for the run by the type keyword and SKEY while its tables
// are, like the joints' lookups; lookups of which one failed are asked again.
const ImbeddedAnswer& ImbeddedLookups(ORNICluISOMessageMapping* service, const ORNUnicodeString& k,
                                      const ORNUnicodeString& s, ImbeddedAnswer& asked) {
  const std::shared_ptr<KeptAnswers<ImbeddedAnswer>> kept = RunTables::Keep(kImbeddedAnswers);
  AnswerKey key;
  if (kept) {
    key.Add(k).Add(s);
    if (const ImbeddedAnswer* a = kept->Find(key.View())) return *a;
  }
  bool keep = true;
  if (FAILED(service->GetImbeddedMessage(ORN_MESSAGE_BY_SKEY, k, s, asked.text, asked.keyword, asked.status))) {
    keep = false;
    (void)service->GetImbeddedMessage(ORN_MESSAGE_BY_TYPE, k, s, asked.text, asked.keyword, asked.status);
  } else if (asked.text.IsEmpty() &&
             FAILED(service->GetImbeddedMessage(ORN_MESSAGE_BY_TYPE, k, s, asked.text, asked.keyword, asked.status))) {
    keep = false;
  }
  if (!kept || !keep) return asked;
  return kept->Keep(key.View(), asked);
}

}  // namespace

HRESULT WriteMessageRecord(ORNBaseUnknown* component, const pcf::PcfSink& sink, const ORNUnicodeString& source,
                           const ORNUnicodeString& keyword, const ORNUnicodeString& status, bool imbedded,
                           const ORNMathPoint* position) {
  return MessageRecord(component, sink, source, keyword, status, imbedded, position, nullptr);
}

HRESULT WriteImbeddedMessages(ORNBaseUnknown* component, const pcf::PcfSink& sink, const char* keyword,
                              const char* skey) {
  if (component == nullptr || keyword == nullptr || skey == nullptr || OldMethodWithoutStream(sink))
    return E_INVALIDARG;
  auto service = KeptService(ORN_PIPING_LATE_TYPE, kMessageService);
  if (!service) return E_FAIL;
  const ORNUnicodeString k(keyword), s(skey);
  if (WithoutMessages(k)) return S_OK;
  ImbeddedAnswer asked;
  const ImbeddedAnswer& found = ImbeddedLookups(service.Get(), k, s, asked);
  if (found.text.IsEmpty()) return S_OK;
  return FAILED(WriteMessageRecord(component, sink, found.text, found.keyword, found.status, true, nullptr)) ? E_FAIL
                                                                                                            : S_OK;
}

HRESULT WriteJointMessages(ORNBaseUnknown* component, const pcf::PcfSink& sink, const char* keyword, const char* skey) {
  if (component == nullptr || keyword == nullptr || skey == nullptr || OldMethodWithoutStream(sink))
    return E_INVALIDARG;
  RunRegistry& run = TheRunRegistry();
  MessageScope scope;
  if (FAILED(scope.Build(component))) return E_FAIL;
  auto service = KeptService(ORN_PIPING_LATE_TYPE, kMessageService);
  if (!service) return E_FAIL;
  const ORNUnicodeString k1(keyword), s1(skey);
  if (WithoutMessages(k1)) return S_OK;

  auto connectable = Query<ORNIEnsConnectable>(component);
  ORNListValORNBaseUnknown_var own_ports, objects, their_ports;
  if (!connectable || FAILED(connectable->ListConnections(&own_ports, &objects, &their_ports, true)) ||
      own_ports.Size() != objects.Size() || objects.Size() != their_ports.Size())
    return S_OK;
  const bool mine = run.Find(component) >= 0;
  const double scale = sink.Units().CoOrdsScale();
  // A message is written once at one point: a weld part's two joints are
  // one joint, and either part of it may be written first.
  WrittenMessages own_call;
  WrittenMessages& written = run.Size() > 0 ? run.JointMessagesWritten() : own_call;
  for (int i = 1; i <= objects.Size(); ++i) {
    ORNBaseUnknown* neighbour = objects.At1(i).Get();
    if (neighbour == nullptr) continue;
    // A joint between two parts of the run is stated by the first of them
    // written; a joint is marked as such, so no order of the parts loses one.
    const bool both_in_run = mine && run.Find(neighbour) >= 0;
    if (both_in_run && run.MessageJoints().Holds(component, neighbour)) continue;
    ORNUnicodeString k2, s2;
    if (!NeighbourKey(neighbour, k2, s2)) continue;
    if (both_in_run && !StatesTheJoint(component, neighbour, k2.IsEmpty())) continue;
    Joint joint;
    if (FAILED(FindJoint(component, neighbour, own_ports.At1(i).Get(), their_ports.At1(i).Get(), scale, joint)))
      return E_FAIL;
    JointLookups(component, sink, service.Get(), k1, s1, k2, s2, joint, scope.Holds(neighbour), written);
    if (both_in_run) run.MessageJoints().Add(component, neighbour);
  }
  return S_OK;
}

}  // namespace mapping
