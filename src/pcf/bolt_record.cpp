// BOLT records: the bolt set of a flanged joint from "ISOBoltMapping" and
// its attributes from "ISOBoltAttributeValues", once per joint in a run.
#include "pcf/bolt_record.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/geometry_client.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/classification.h"
#include "mapping/end_style_code.h"
#include "mapping/kept_geometry.h"
#include "mapping/run_registry.h"
#include "mapping/table_access.h"
#include "output/error_log.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"
#include "output/point_lines.h"

namespace pcf {
namespace {

const mapping::KeptSlot<ORNPtr<ORNICluISOBoltMapping>> kBoltService;
const mapping::KeptSlot<ORNPtr<ORNICluISOBoltAttributeValues>> kBoltValuesService;
constexpr const char* kUserDefined = "USER-DEFINED";
constexpr const char* kUnset = "<Unset>";
constexpr const char* kMappingHeader = "ISO-BoltMapping";
constexpr const char* kMappingErrorKey = "ISOBoltMappingError";
constexpr const char* kAttributeHeader = "ISO-BoltAttributeMapping";
constexpr const char* kAttributeErrorKey = "ISOBoltAttributeError";
constexpr const char* kFlangedEndCode = "FL";

namespace attr {
constexpr const char* kNominalSize = "V_NominalSize";
constexpr const char* kRating = "V_Rating";
constexpr const char* kEndStyle = "V_EndStyle";
constexpr const char* kStandard = "V_Standard";
constexpr const char* kSubPartType = "V_SubPartType";
}  // namespace attr

// An attribute the component does not have reads as empty: the bolt mapping
// takes an empty filter for "any".
ORNUnicodeString OptionalText(ORNIEnsAttribute* attributes, const char* name) {
  ORNUnicodeString text;
  if (FAILED(mapping::ReadAttributeText(attributes, name, text))) text = ORNUnicodeString();
  return text;
}

// The key selects the catalog text and is also handed over as the last argument of BuildMessage.
// The order of params matters, since the catalog text receives them by position.
void LogEntry(const char* header, const char* key, const std::vector<ORNUnicodeString>& params) {
  const ORNUnicodeString message = ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, key, params.data(),
                                                               static_cast<int>(params.size()), ORNUnicodeString(key));
  (void)LogErrorEntry(ORNUnicodeString(header), true, message);
}

// The parts a bolt writer classifies, each once: the joints of one part ask
// of the same neighbours again and again.
class PartTypes {
 public:
  const mapping::ComponentClass& Of(ORNBaseUnknown* part) {
    const void* key = Query<ORNBaseUnknown>(part).Get();
    auto found = known_.find(key);
    if (found == known_.end()) found = known_.emplace(key, mapping::ClassifyNeighbour(part)).first;
    return found->second;
  }
  bool IsGasket(ORNBaseUnknown* part) { return Of(part).type_code == mapping::kTypeGasket; }

 private:

  std::unordered_map<const void*, mapping::ComponentClass> known_;
};

bool SameObject(ORNBaseUnknown* a, ORNBaseUnknown* b) {
  return a != nullptr && b != nullptr && Query<ORNBaseUnknown>(a).Get() == Query<ORNBaseUnknown>(b).Get();
}

ORNUnicodeString IdentifierOf(ORNBaseUnknown* object) {
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(object, id))) id = ORNUnicodeString();
  return id;
}

// A port's position in PCF co-ordinates.
std::optional<ORNMathPoint> PortPosition(ORNBaseUnknown* owner, ORNBaseUnknown* port, const RunUnits& units) {
  auto occurrence = Query<ORNIPLMNavOccurrence>(owner);
  if (!occurrence || port == nullptr) return std::nullopt;
  const ORNL3dPortDataEnsPort data(occurrence.Get(), port);
  ORNMathPoint at;
  if (FAILED(data.GetPortPosition(at, occurrence.Get(), 0))) return std::nullopt;
  return at.Scaled(units.CoOrdsScale());
}

// How an end meets its joint: flanged, of an end style the mapping gives
// as anything else, or of no known end style.
enum class EndKind { Flanged, Other, Unknown };

EndKind KindOfEnd(ORNBaseUnknown* part, ORNBaseUnknown* port) {
  char code[3] = {};
  if (port == nullptr || !mapping::FindISOEndStyleCode(part, code, port)) return EndKind::Unknown;
  return std::strcmp(code, kFlangedEndCode) == 0 ? EndKind::Flanged : EndKind::Other;
}

using JointKey = std::pair<ORNPtr<ORNBaseUnknown>, ORNPtr<ORNBaseUnknown>>;

bool SameKey(const JointKey& a, const JointKey& b) {
  return (SameObject(a.first.Get(), b.first.Get()) && SameObject(a.second.Get(), b.second.Get())) ||
         (SameObject(a.first.Get(), b.second.Get()) && SameObject(a.second.Get(), b.first.Get()));
}

// One joint a bolt set stands on: the parts whose bolt set it may be, and
// where its record goes, worked out only for a record that is written.
struct BoltJoint {
  JointKey key;
  std::vector<ORNPtr<ORNBaseUnknown>> parts;  // a gasket's joint: the gasket first
  // A joint of ends without end styles, which a part takes only when it has
  // no gasket or flanged joint: the other part may not take it.
  bool untold = false;
  // The part's own port at the joint; null for a gasket's joint (at the
  // gasket's end 1) and a part's own bolt set (at its end 1).
  ORNPtr<ORNBaseUnknown> port;
};

// A gasket's joint: the gasket and the parts on its faces.
BoltJoint GasketJoint(const ORNPtr<ORNBaseUnknown>& gasket) {
  BoltJoint joint{JointKey(gasket, gasket), {gasket}, false, {}};
  auto connectable = Query<ORNIEnsConnectable>(gasket);
  ORNListValORNBaseUnknown_var own_ports, faces, their_ports;
  if (connectable && SUCCEEDED(connectable->ListConnections(&own_ports, &faces, &their_ports, true)))
    for (const auto& face : faces)
      if (face) joint.parts.push_back(face);
  return joint;
}

// The joints a part's bolt sets stand on: the joint a gasket is clamped in
// (the gasket stands for it) and every joint where either end is flanged. A
// part with none of those, whose ends are not told, has them at its joints
// where neither end has an end style; a part with no such joint either has
// one bolt set of its own, at its end 1. The rule gives both parts of a
// joint the same answer, so a joint is one joint from either side.
std::vector<BoltJoint> BoltJointsOf(ORNBaseUnknown* part, PartTypes& types) {
  std::vector<BoltJoint> joints;
  ORNPtr<ORNBaseUnknown> self(part);
  if (types.IsGasket(part)) return {GasketJoint(self)};
  std::vector<BoltJoint> untold;
  auto connectable = Query<ORNIEnsConnectable>(part);
  ORNListValORNBaseUnknown_var own_ports, others, their_ports;
  if (connectable && SUCCEEDED(connectable->ListConnections(&own_ports, &others, &their_ports, true)) &&
      own_ports.Size() == others.Size() && others.Size() == their_ports.Size()) {
    for (int i = 1; i <= others.Size(); ++i) {
      const ORNPtr<ORNBaseUnknown>& other = others.At1(i);
      if (!other) continue;
      if (types.IsGasket(other.Get())) {
        joints.push_back(GasketJoint(other));
        continue;
      }
      const EndKind mine = KindOfEnd(part, own_ports.At1(i).Get());
      const EndKind theirs = KindOfEnd(other.Get(), their_ports.At1(i).Get());
      const bool flanged = mine == EndKind::Flanged || theirs == EndKind::Flanged;
      if (!flanged && !(mine == EndKind::Unknown && theirs == EndKind::Unknown)) continue;
      (flanged ? joints : untold).push_back(BoltJoint{JointKey(self, other), {self, other}, !flanged, own_ports.At1(i)});
    }
  }
  if (joints.empty()) joints = std::move(untold);
  if (joints.empty()) joints.push_back(BoltJoint{JointKey(self, self), {self}, false, {}});
  return joints;
}

bool StandsOn(ORNBaseUnknown* part, const JointKey& key, PartTypes& types) {
  for (const BoltJoint& joint : BoltJointsOf(part, types))
    if (SameKey(joint.key, key)) return true;
  return false;
}

// What the bolt mapping gives one part, as its own record would ask.
struct BoltSet {
  enum class State { Found, NoneDue, NoBolt, Unreadable, NoAttributes };
  State state = State::Unreadable;
  ORNUnicodeString bolt, quantity;
  ORNListValORNUnicodeString names, values;
  std::vector<ORNUnicodeString> params;  // for the error log
};

BoltSet LookUpBoltSet(ORNBaseUnknown* part, const char* type_keyword, bool generation, bool bolt_spec) {
  BoltSet set;
  using State = BoltSet::State;
  const bool route = static_cast<bool>(Query<ORNIL3dRoute>(part));
  if (!generation && route) {
    set.state = State::NoneDue;
    return set;
  }
  ORNPtr<ORNIEnsAttribute> attributes;
  if (FAILED(mapping::GetOwnAttributes(part, attributes))) return set;
  // Without a nominal size there is no bolt set to choose: none is due.
  const ORNUnicodeString size = OptionalText(attributes.Get(), attr::kNominalSize);
  if (size.IsEmpty() || size == ORNUnicodeString(kUnset)) {
    set.state = State::NoneDue;
    return set;
  }
  auto object = Query<ORNIEnsObject>(part);
  ORNUnicodeString type_name;
  if (!object || FAILED(object->GetTypeName(&type_name))) return set;
  ORNUnicodeString specification;
  if (bolt_spec && FAILED(mapping::GetMainSpecificationName(part, type_name, specification)))
    specification = ORNUnicodeString();

  ORNPtr<ORNBaseUnknown> reference;
  ORNUnicodeString reference_id;
  if (FAILED(ORNEnsPLMServices::GetReference(part, reference)) || !reference ||
      FAILED(ORNEnsPLMServices::GetPLMID(reference.Get(), reference_id)))
    return set;
  set.params = {ORNUnicodeString(reference_id).Append(" OR ").Append(type_keyword), size};

  ORNUnicodeString end_style, rating, standard, sub_part_type;
  if (generation) {
    rating = OptionalText(attributes.Get(), attr::kRating);
    end_style = OptionalText(attributes.Get(), attr::kEndStyle);
    standard = OptionalText(attributes.Get(), attr::kStandard);
    sub_part_type = route ? ORNUnicodeString(type_keyword) : OptionalText(attributes.Get(), attr::kSubPartType);
    set.params.insert(set.params.end(), {rating, end_style, standard, sub_part_type});
  }

  auto mapping = mapping::KeptService(ORN_PIPING_LATE_TYPE, kBoltService);
  if (!mapping ||
      FAILED(mapping->GetBoltMapping(size, end_style, rating, standard, sub_part_type, specification, set.bolt,
                                     set.quantity)) ||
      set.bolt.IsEmpty() || set.quantity.IsEmpty()) {
    set.state = route ? State::NoneDue : State::NoBolt;
    return set;
  }
  auto bolt_values = mapping::KeptService(ORN_PIPING_LATE_TYPE, kBoltValuesService);
  if (!bolt_values || FAILED(bolt_values->GetBoltAttributeValues(set.bolt, set.names, set.values)) ||
      set.names.Size() == 0 || set.values.Size() == 0) {
    set.state = State::NoAttributes;
    return set;
  }
  set.state = State::Found;
  return set;
}

class BoltWriter {
 public:
  BoltWriter(ORNBaseUnknown* component, const PcfSink& sink, const char* type_keyword)
      : component_(component), sink_(sink), type_keyword_(type_keyword != nullptr ? type_keyword : "") {}

  HRESULT Write() {
    if (component_ == nullptr) return E_INVALIDARG;
    if (FAILED(sink_.Check())) return E_INVALIDARG;
    bolt_spec_ = orn::sw::DomainSwitchOn(orn::sw::kBoltSpec);
    generation_ = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
    if (!generation_ && Query<ORNIL3dRoute>(component_)) return S_OK;

    ORNPtr<ORNIEnsAttribute> attributes;
    if (FAILED(mapping::GetOwnAttributes(component_, attributes))) return E_FAIL;
    const ORNUnicodeString size = OptionalText(attributes.Get(), attr::kNominalSize);
    if (size.IsEmpty() || size == ORNUnicodeString(kUnset)) return S_OK;

    // Without its geometry a part has no joint to place a bolt set at.
    auto geometry = geometry::ComponentGeometry::Of(component_);
    if (!geometry) return E_FAIL;
    // Those its record read, kept for the run.
    const auto ends = mapping::KeptEndPositionsAndSizes(component_, *geometry);
    if (!ends) return E_FAIL;
    // A part without a bolt set of its own writes none, whoever owns its joints.
    const BoltSet& own = LookUp(component_);
    switch (own.state) {
      case BoltSet::State::Found:
        break;
      case BoltSet::State::NoneDue:
        return S_OK;
      case BoltSet::State::NoBolt:
        LogEntry(kMappingHeader, kMappingErrorKey, own.params);
        return kNoBoltMapped;
      case BoltSet::State::NoAttributes:
        LogEntry(kAttributeHeader, kAttributeErrorKey, {own.params[0], own.bolt});
        ThePcfOutput().NoteFailureReason("its bolt set " + own.bolt.Utf8() + " (from ISOBoltMapping) has no row in "
                                         "ISOBoltAttributeValues");
        return E_FAIL;
      case BoltSet::State::Unreadable:
        return E_FAIL;
    }

    mapping::RunRegistry& run = mapping::TheRunRegistry();
    in_run_ = run.Size() > 0;
    for (const BoltJoint& joint : BoltJointsOf(component_, types_)) {
      if (in_run_ && run.BoltedJoints().Holds(joint.key.first.Get(), joint.key.second.Get())) continue;
      // The joint's bolt set is its first part's that has one: that part's
      // record writes it, whichever of the joint's parts comes first.
      const BoltSet* owner = nullptr;
      for (ORNBaseUnknown* part : Candidates(joint)) {
        const BoltSet& set = LookUp(part);
        if (set.state != BoltSet::State::Found) continue;
        if (SameObject(part, component_)) owner = &set;
        break;
      }
      if (owner == nullptr) continue;
      ORNMathPoint at;
      double bore = 0;
      if (!Place(joint, *geometry, *ends, at, bore)) continue;
      WriteRecord(at, bore, *owner);
      if (in_run_) run.BoltedJoints().Add(joint.key.first.Get(), joint.key.second.Get());
    }
    return S_OK;
  }

 private:
  // Where a joint's record goes and the size it states: a gasket's joint at
  // the gasket's end 1 with its size 1, a joint at the component's port with
  // that port's size, the component's own bolt set at its end 1.
  bool Place(const BoltJoint& joint, const geometry::ComponentGeometry& geometry, const geometry::PortPoints& ends,
             ORNMathPoint& at, double& size) const {
    if (joint.port) {
      const auto position = PortPosition(component_, joint.port.Get(), sink_.Units());
      if (!position) return false;
      const auto port_size = geometry.NominalSize(joint.port.Get());
      at = *position;
      size = port_size && port_size->has_value() ? **port_size : ends.sizes[0];
      return true;
    }
    ORNBaseUnknown* gasket = joint.key.first.Get();
    if (!SameObject(gasket, component_)) {
      auto other = geometry::ComponentGeometry::Of(gasket);
      const auto its_ends = other ? mapping::KeptEndPositionsAndSizes(gasket, *other) : geometry::Result<geometry::PortPoints>(other.Error());
      if (!its_ends) return false;
      at = its_ends->points[0];
      size = its_ends->sizes[0];
      return true;
    }
    at = ends.points[0];
    size = ends.sizes[0];
    return true;
  }

  // The joint's parts that may own its bolt set, in the order they are asked:
  // the gasket, then the others by identifier; only parts of the run that
  // stand on the joint themselves, so the owner is one that will write it.
  // Outside a run only the component itself; with "LA_3DF_PCFGeneration" off
  // only the parts whose records then have bolts (gaskets and nozzles).
  std::vector<ORNBaseUnknown*> Candidates(const BoltJoint& joint) const {
    if (!in_run_) return {component_};
    const mapping::RunRegistry& run = mapping::TheRunRegistry();
    std::vector<std::pair<std::string, ORNBaseUnknown*>> others;
    std::vector<ORNBaseUnknown*> order;
    for (const auto& part : joint.parts) {
      if (!SameObject(part.Get(), component_)) {
        if (run.Find(part.Get()) < 0) continue;
        if (!generation_ && !BoltsWithGenerationOff(part.Get())) continue;
        // Both parts of a gasket's or a flanged joint take it: the rule is the same from either side.
        if (joint.untold && !StandsOn(part.Get(), joint.key, types_)) continue;
      }
      if (&part == &joint.parts.front() && types_.IsGasket(part.Get())) {
        order.push_back(part.Get());
        continue;
      }
      others.emplace_back(IdentifierOf(part.Get()).Utf8(), part.Get());
    }
    std::stable_sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : others)
      if (std::find(order.begin(), order.end(), entry.second) == order.end()) order.push_back(entry.second);
    return order;
  }

  bool BoltsWithGenerationOff(ORNBaseUnknown* part) const {
    const int code = types_.Of(part).type_code;
    return code == mapping::kTypeGasket || code == mapping::kTypeNozzle;
  }

  const BoltSet* Looked(ORNBaseUnknown* part) const {
    for (const auto& [who, set] : looked_)
      if (SameObject(who.Get(), part)) return &set;
    return nullptr;
  }

  // A part's bolt set, asked once per call. Another part is asked with the
  // type keyword its own record has.
  const BoltSet& LookUp(ORNBaseUnknown* part) {
    if (const BoltSet* known = Looked(part)) return *known;
    std::string keyword = type_keyword_;
    if (!SameObject(part, component_))
      keyword = generation_ ? types_.Of(part).type_keyword.Utf8() : std::string();
    looked_.emplace_back(ORNPtr<ORNBaseUnknown>(part), LookUpBoltSet(part, keyword.c_str(), generation_, bolt_spec_));
    return looked_.back().second;
  }

  void WriteRecord(const ORNMathPoint& at, double size, const BoltSet& set) const {
    LineWriter out(sink_);
    out.Keyword("BOLT").End("\n");
    (void)WritePointLine(sink_, PointLine::BoltCoOrds, at.Data(), size);
    out.Attribute("BOLT-QUANTITY").Value(set.quantity).End("\n");
    const int pairs = set.names.Size() < set.values.Size() ? set.names.Size() : set.values.Size();
    for (int i = 1; i <= pairs; ++i) {
      const ORNUnicodeString& name = set.names.At1(i);
      const ORNUnicodeString& value = set.values.At1(i);
      if (name.IsEmpty() || value.IsEmpty() || value == ORNUnicodeString(kUserDefined)) continue;
      out.Attribute(name).Value(value).End("\n");
    }
  }

  ORNBaseUnknown* component_;
  const PcfSink& sink_;
  const char* type_keyword_;
  bool bolt_spec_ = false, generation_ = false, in_run_ = false;
  std::deque<std::pair<ORNPtr<ORNBaseUnknown>, BoltSet>> looked_;  // stable references
  mutable PartTypes types_;
};

}  // namespace

HRESULT WriteBoltRecords(ORNBaseUnknown* component, const PcfSink& sink, const char* type_keyword) {
  return BoltWriter(component, sink, type_keyword).Write();
}

}  // namespace pcf
