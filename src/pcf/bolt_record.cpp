// BOLT records: the bolt set of a flanged joint from "ISOBoltMapping" and
// its attributes from "ISOBoltAttributeValues", once per joint in a run.
#include "pcf/bolt_record.h"

#include <utility>
#include <vector>

#include "geometry/geometry_client.h"
#include "host/business_rule.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/classification.h"
#include "mapping/run_registry.h"
#include "output/error_log.h"
#include "output/line_writer.h"
#include "output/point_lines.h"
#include "output/pcf_output.h"

namespace pcf {
namespace {

constexpr const char* kMainSpecificationRole = "MainSpecification";
constexpr const char* kUserDefined = "USER-DEFINED";
constexpr const char* kUnset = "<Unset>";
constexpr const char* kMappingHeader = "ISO-BoltMapping";
constexpr const char* kMappingErrorKey = "ISOBoltMappingError";
constexpr const char* kAttributeHeader = "ISO-BoltAttributeMapping";
constexpr const char* kAttributeErrorKey = "ISOBoltAttributeError";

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

void LogEntry(const char* header, const char* key, const std::vector<ORNUnicodeString>& params) {
  const ORNUnicodeString message = ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, key, params.data(),
                                                               static_cast<int>(params.size()), ORNUnicodeString(key));
  (void)LogErrorEntry(ORNUnicodeString(header), true, message);
}

bool IsGasket(ORNBaseUnknown* object) { return mapping::ClassifyNeighbour(object).type_code == mapping::kTypeGasket; }

using JointKey = std::pair<ORNPtr<ORNBaseUnknown>, ORNPtr<ORNBaseUnknown>>;

// The joints the component's bolt set would sit on: one per connection, a
// gasket standing for the whole joint it is clamped in, so the flanges on
// either side of it find the same joint.
std::vector<JointKey> BoltJoints(ORNBaseUnknown* component) {
  std::vector<JointKey> joints;
  ORNPtr<ORNBaseUnknown> self(component);
  if (IsGasket(component)) return {JointKey(self, self)};
  auto connectable = Query<ORNIEnsConnectable>(component);
  ORNListValORNBaseUnknown_var own_ports, others, their_ports;
  if (!connectable || FAILED(connectable->ListConnections(&own_ports, &others, &their_ports, true))) return joints;
  for (const auto& other : others) {
    if (!other) continue;
    joints.push_back(IsGasket(other.Get()) ? JointKey(other, other) : JointKey(self, other));
  }
  return joints;
}

class BoltWriter {
 public:
  BoltWriter(ORNBaseUnknown* component, const PcfSink& sink, const char* type_keyword)
      : component_(component), sink_(sink), type_keyword_(type_keyword != nullptr ? type_keyword : "") {}

  HRESULT Write() {
    if (component_ == nullptr) return E_INVALIDARG;
    if (FAILED(sink_.Check())) return E_INVALIDARG;
    const bool bolt_spec = orn::sw::DomainSwitchOn(orn::sw::kBoltSpec);
    const bool generation = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
    const bool route = static_cast<bool>(Query<ORNIL3dRoute>(component_));
    if (!generation && route) return S_OK;

    ORNPtr<ORNIEnsAttribute> attributes;
    if (FAILED(mapping::GetOwnAttributes(component_, attributes))) return E_FAIL;
    // Without a nominal size there is no bolt set to choose: none is due.
    const ORNUnicodeString size = OptionalText(attributes.Get(), attr::kNominalSize);
    if (size.IsEmpty() || size == ORNUnicodeString(kUnset)) return S_OK;
    mapping::RunRegistry& run = mapping::TheRunRegistry();
    const bool in_run = run.Size() > 0;
    std::vector<JointKey> joints;
    if (in_run) {
      joints = BoltJoints(component_);
      for (const auto& [a, b] : joints)
        if (run.BoltedJoints().Holds(a.Get(), b.Get())) return S_OK;
    }

    auto geometry = geometry::ComponentGeometry::Of(component_);
    if (!geometry) return E_FAIL;
    const auto ends = geometry->EndPositionsAndSizes();
    if (!ends) return E_FAIL;
    auto object = Query<ORNIEnsObject>(component_);
    ORNUnicodeString type_name;
    if (!object || FAILED(object->GetTypeName(&type_name))) return E_FAIL;
    ORNUnicodeString specification;
    if (bolt_spec && FAILED(GetMainSpecificationName(component_, type_name, specification)))
      specification = ORNUnicodeString();

    ORNPtr<ORNBaseUnknown> reference;
    ORNUnicodeString reference_id;
    if (FAILED(ORNEnsPLMServices::GetReference(component_, reference)) || !reference ||
        FAILED(ORNEnsPLMServices::GetPLMID(reference.Get(), reference_id)))
      return E_FAIL;
    params_ = {ORNUnicodeString(reference_id).Append(" OR ").Append(type_keyword_), size};

    ORNUnicodeString end_style, rating, standard, sub_part_type;
    if (generation) {
      rating = OptionalText(attributes.Get(), attr::kRating);
      end_style = OptionalText(attributes.Get(), attr::kEndStyle);
      standard = OptionalText(attributes.Get(), attr::kStandard);
      sub_part_type = route ? ORNUnicodeString(type_keyword_) : OptionalText(attributes.Get(), attr::kSubPartType);
      params_.insert(params_.end(), {rating, end_style, standard, sub_part_type});
    }

    ORNUnicodeString bolt, quantity;
    auto mapping = QueryOnTransient<ORNICluISOBoltMapping>(ORN_PIPING_LATE_TYPE);
    if (!mapping || FAILED(mapping->GetBoltMapping(size, end_style, rating, standard, sub_part_type, specification,
                                                   bolt, quantity)) ||
        bolt.IsEmpty() || quantity.IsEmpty()) {
      if (!route) LogEntry(kMappingHeader, kMappingErrorKey, params_);
      return kNoBoltMapped;
    }
    ORNListValORNUnicodeString names, values;
    auto bolt_values = QueryOnTransient<ORNICluISOBoltAttributeValues>(ORN_PIPING_LATE_TYPE);
    if (!bolt_values || FAILED(bolt_values->GetBoltAttributeValues(bolt, names, values)) || names.Size() == 0 ||
        values.Size() == 0) {
      LogEntry(kAttributeHeader, kAttributeErrorKey, {params_[0], bolt});
      ThePcfOutput().NoteFailureReason("its bolt set " + bolt.Utf8() + " (from ISOBoltMapping) has no row in "
                                       "ISOBoltAttributeValues");
      return E_FAIL;
    }

    WriteRecord(ends->points[0], ends->sizes[0], quantity, names, values);
    for (const auto& [a, b] : joints) run.BoltedJoints().Add(a.Get(), b.Get());
    return S_OK;
  }

 private:
  void WriteRecord(const ORNMathPoint& at, double size, const ORNUnicodeString& quantity,
                   const ORNListValORNUnicodeString& names, const ORNListValORNUnicodeString& values) const {
    LineWriter out(sink_);
    out.Keyword("BOLT").End("\n");
    (void)WritePointLine(sink_, PointLine::BoltCoOrds, at.Data(), size);
    out.Attribute("BOLT-QUANTITY").Value(quantity).End("\n");
    const int pairs = names.Size() < values.Size() ? names.Size() : values.Size();
    for (int i = 1; i <= pairs; ++i) {
      const ORNUnicodeString& name = names.At1(i);
      const ORNUnicodeString& value = values.At1(i);
      if (name.IsEmpty() || value.IsEmpty() || value == ORNUnicodeString(kUserDefined)) continue;
      out.Attribute(name).Value(value).End("\n");
    }
  }

  ORNBaseUnknown* component_;
  const PcfSink& sink_;
  const char* type_keyword_;
  std::vector<ORNUnicodeString> params_;
};

}  // namespace

HRESULT WriteBoltRecords(ORNBaseUnknown* component, const PcfSink& sink, const char* type_keyword) {
  return BoltWriter(component, sink, type_keyword).Write();
}

HRESULT GetMainSpecificationName(ORNBaseUnknown* component, const ORNUnicodeString& type_name,
                                 ORNUnicodeString& name) {
  if (component == nullptr) return E_INVALIDARG;
  if (!Query<ORNIEnsObject>(component)) return E_FAIL;
  ORNUnicodeString resource;
  if (auto roles = QueryOnTransient<ORNIEnsSpecResource>(type_name.Utf8().c_str())) {
    if (FAILED(roles->GetResourceForRole(ORNUnicodeString(kMainSpecificationRole), resource)))
      resource = ORNUnicodeString();
  }
  auto physical = Query<ORNIEnsPhysical>(component);
  ORNPtr<ORNBaseUnknown> specification;
  if (!physical || FAILED(physical->GetSpecification(resource, specification.Put())) || !specification) return E_FAIL;
  ORNUnicodeString found;
  if (FAILED(ORNEnsPRMSpecification::GetSpecName(specification.Get(), found)) || found.IsEmpty()) return E_FAIL;
  name = found;
  return S_OK;
}

}  // namespace pcf
