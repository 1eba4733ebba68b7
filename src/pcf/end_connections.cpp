// The end-connection pass over the selected components.
#include "pcf/end_connections.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/design.h"
#include "host/geometry.h"
#include "host/geometry_math.h"
#include "host/isogen.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/classification.h"
#include "mapping/line_object.h"
#include "mapping/table_access.h"
#include "output/line_writer.h"
#include "output/point_lines.h"

namespace pcf {
namespace {

// What the pass knows of one design object.
struct Kind {
  ORNPtr<ORNIPLMNavOccurrence> navigation;
  // The two flags are independent. An object that is both is treated as equipment when it is the
  // other side of a joint.
  bool equipment = false;
  bool support = false;
};

// False when the host cannot say what the object is.
bool ReadKind(ORNBaseUnknown* object, Kind& kind) {
  kind.navigation = Query<ORNIPLMNavOccurrence>(object);
  auto ens = Query<ORNIEnsObject>(object);
  ORNUnicodeString type_name;
  // All three answers are needed: the type name drives the two queries below, and the navigation
  // is used later for the line and the positions.
  if (!kind.navigation || !ens || FAILED(ens->GetTypeName(&type_name))) return false;
  ORNPtr<ORNIEnsEquipment> equipment;
  kind.equipment = SUCCEEDED(ens->GetTypeInterface(type_name, ORNIEnsEquipment::IID, equipment.PutVoid())) && equipment;
  ORNPtr<ORNISptSupportDefinitionOcc> support;
  kind.support =
      SUCCEEDED(ens->GetTypeInterface(type_name, ORNISptSupportDefinitionOcc::IID, support.PutVoid())) && support;
  return true;
}

// What the pass read of the objects it met lately, by their address: a part
// is met as itself and as each neighbour's other side, near one another in
// the run's order. Kept with the run's tables (so it goes when the host's
// tables version moves, as when a fault counts a call); an object whose kind
// could not be read is read again. An entry holds its object, so no other
// object takes its address.
constexpr std::size_t kKindSlots = 1024;
struct KindSlot {
  ORNPtr<ORNBaseUnknown> object;
  Kind kind;
};
struct KeptKinds {
  std::vector<KindSlot> slots = std::vector<KindSlot>(kKindSlots);
};
const mapping::KeptSlot<KeptKinds> kKinds;

bool KeptKind(ORNBaseUnknown* object, Kind& kind) {
  const std::shared_ptr<KeptKinds> kept = object != nullptr ? mapping::RunTables::Keep(kKinds) : nullptr;
  if (!kept) return ReadKind(object, kind);
  const auto address = reinterpret_cast<std::uintptr_t>(object);
  KindSlot& slot = kept->slots[((address >> 4) * 0x9E3779B97F4A7C15ULL >> 40) % kKindSlots];
  if (slot.object.Get() == object) {
    kind = slot.kind;
    return true;
  }
  if (!ReadKind(object, kind)) return false;
  slot = KindSlot{ORNPtr<ORNBaseUnknown>(object), kind};
  return true;
}

// A failed lookup gives null instead of an error, so the object counts as having no line. Two such
// objects compare as being on the same line in Connection.
ORNPtr<ORNBaseUnknown> LineOf(ORNIPLMNavOccurrence* navigation, ORNIPLMNavOccurrence* occurrence) {
  ORNPtr<ORNBaseUnknown> line;
  if (FAILED(mapping::GetLineObject(navigation, occurrence, line))) line.Reset();
  return line;
}

// A symbol that merely begins with "nozzle" is a nozzle only by its type code.
bool IsNozzle(int type_code, const ORNUnicodeString& symbol) {
  if (type_code == mapping::kTypeNozzle) return true;
  std::string lower(ORNConvertTo8Bit(symbol));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The search starts at the second character. "PipeNozzle" is found at 4 and counts, while
  // "NozzleA" is not found and needs the type code tested above.
  const auto at = lower.find("nozzle", 1);
  return at != std::string::npos;
}

// The ends written so far, found by the cell of a grid they lie in: a plant
// has ends by the hundred thousand, and each new one is looked for among
// them. A cell is far wider than the tolerance, so an end the same as a
// written one lies in its cell or a neighbouring one. Ends too far out for
// the grid are looked for one by one; one that is not finite is the same as
// none (its distance to any is not a number).
class WrittenEnds {
 public:
  bool Holds(const ORNMathPoint& at) const {
    const auto same = [&at](const ORNMathPoint& p) {
      return ORNL3dMathServices::CheckIfPointsAreSame(p, at, kJointTolerance);
    };
    Cell cell{};
    switch (CellOf(at, cell)) {
      case Place::None: return false;
      case Place::Far: return std::any_of(far_.begin(), far_.end(), same);
      case Place::Grid: break;
    }
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          const auto found = cells_.find(Cell{cell[0] + dx, cell[1] + dy, cell[2] + dz});
          if (found != cells_.end() && std::any_of(found->second.begin(), found->second.end(), same)) return true;
        }
    // A far end may still be the same as one near the grid's edge.
    return std::any_of(far_.begin(), far_.end(), same);
  }
  void Add(const ORNMathPoint& at) {
    Cell cell{};
    switch (CellOf(at, cell)) {
      case Place::None: return;
      case Place::Far: far_.push_back(at); return;
      case Place::Grid: cells_[cell].push_back(at); return;
    }
  }

 private:
  using Cell = std::array<std::int64_t, 3>;
  enum class Place { Grid, Far, None };
  static constexpr double kCellSize = 1.0;      // host millimetres
  static constexpr double kGridReach = 1e15;  // cells out from the origin
  static Place CellOf(const ORNMathPoint& at, Cell& cell) {
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(at.Data()[i])) return Place::None;
    for (int i = 0; i < 3; ++i) {
      const double c = std::floor(at.Data()[i] / kCellSize);
      if (std::fabs(c) > kGridReach - 2) return Place::Far;
      cell[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(c);
    }
    return Place::Grid;
  }
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      std::uint64_t h = 0xcbf29ce484222325ULL;
      for (const std::int64_t v : c) h = (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ULL;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  std::unordered_map<Cell, std::vector<ORNMathPoint>, CellHash> cells_;
  std::vector<ORNMathPoint> far_;
};

// Last choice for a reference. A failed read gives an empty text, and the record is then written
// with an empty value.
std::string IdentifierOf(ORNBaseUnknown* object) {
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(object, id))) return std::string();
  return ORNConvertTo8Bit(id);
}

// Done also covers joints that need no record. Unusable marks the component but lets the pass
// continue, while WriteFailed ends the whole pass.
enum class Outcome { Done, Unusable, WriteFailed };

class Pass {
 public:
  Pass(ORNIPLMNavOccurrence* occurrence, const ORNListValORNBaseUnknown_var& objects,
       ORNICluISOAttributeMapping* mapping, const PcfSink& sink)
      : occurrence_(occurrence), objects_(objects), mapping_(mapping), sink_(sink) {}

  Outcome Component(ORNBaseUnknown* component);

 private:
  // One connection as seen from the selected component. The pointers are borrowed from the lists
  // and the line held in Component, so a joint is valid only during that call; `line` may be null.
  struct Joint {
    ORNBaseUnknown* component;
    const Kind& kind;
    ORNBaseUnknown* line;
    ORNBaseUnknown* own_port;
    ORNBaseUnknown* other;
  };
  Outcome Connection(const Joint& joint);
  std::optional<ORNMathPoint> Position(const Joint& joint, bool& unusable) const;
  Outcome WriteEquipmentEnd(const Joint& joint, const ORNMathPoint& at);
  Outcome WritePipelineEnd(const Joint& joint, const ORNMathPoint& at);
  bool WriteRecord(const char* keyword, const ORNMathPoint& at, const char* label, const std::string& reference);

  ORNIPLMNavOccurrence* occurrence_;
  const ORNListValORNBaseUnknown_var& objects_;
  ORNICluISOAttributeMapping* mapping_;
  const PcfSink& sink_;
  const double scale_ = sink_.Units().CoOrdsScale();
  WrittenEnds equipment_ends_;  // host millimetres
  WrittenEnds pipeline_ends_;
};

Outcome Pass::Component(ORNBaseUnknown* component) {
  Kind kind;
  if (component == nullptr || !KeptKind(component, kind)) return Outcome::Unusable;
  if (kind.equipment || kind.support) return Outcome::Done;
  const auto line = LineOf(kind.navigation.Get(), occurrence_);

  ORNUnicodeString symbol, end_style;
  if (FAILED(mapping::ResolveSymbolName(component, symbol, end_style))) return Outcome::Unusable;
  if (symbol.IsEmpty()) return Outcome::Done;
  int type_code = 0;
  ORNUnicodeString type_keyword;
  mapping::Skey skey;
  if (FAILED(mapping::ClassifyComponent(component, symbol, nullptr, type_code, type_keyword, skey)))
    return Outcome::Done;

  auto connectable = Query<ORNIEnsConnectable>(component);
  ORNListValORNBaseUnknown_var own_ports, others, other_ports;
  if (!connectable || FAILED(connectable->ListConnections(&own_ports, &others, &other_ports, true)) ||
      own_ports.Size() != others.Size() || others.Size() != other_ports.Size())
    return Outcome::Unusable;

  bool unusable = false;
  for (int i = 1; i <= own_ports.Size(); ++i) {
    if (!own_ports.At1(i) || !others.At1(i) || !other_ports.At1(i)) {
      unusable = true;
      continue;
    }
    const Outcome outcome = Connection({component, kind, line.Get(), own_ports.At1(i).Get(), others.At1(i).Get()});
    if (outcome == Outcome::WriteFailed) return outcome;
    unusable = unusable || outcome == Outcome::Unusable;
  }
  return unusable ? Outcome::Unusable : Outcome::Done;
}

Outcome Pass::Connection(const Joint& joint) {
  Kind other;
  if (!KeptKind(joint.other, other)) return Outcome::Unusable;
  if (other.support && !other.equipment) return Outcome::Done;

  ORNUnicodeString symbol;
  int type_code = 0;
  if (!other.equipment) {
    ORNUnicodeString end_style;
    if (FAILED(mapping::ResolveSymbolName(joint.other, symbol, end_style))) return Outcome::Unusable;
    if (symbol.IsEmpty()) return Outcome::Done;
  }
  if (!Query<ORNIL3dISOGenCreateComponent>(joint.component)) return Outcome::Unusable;
  const auto other_line = LineOf(other.navigation.Get(), occurrence_);
  if (!other.equipment) {
    ORNUnicodeString type_keyword;
    mapping::Skey skey;
    if (FAILED(mapping::ClassifyComponent(joint.other, symbol, nullptr, type_code, type_keyword, skey)))
      return Outcome::Done;
  }
  const bool equipment_end = other.equipment || IsNozzle(type_code, symbol);
  const bool other_selected = ORNEnsServListTool::LocateInList(objects_, joint.other) > 0;
  // Two parts of one line, both selected, meet inside the file.
  if (!equipment_end && other_selected && other_line.Get() == joint.line) return Outcome::Done;
  // Two selected parts of two lines share one record, which names the other
  // side's spool and line: it is written from the same side whichever comes
  // first in the selection, the part with the smaller identifier.
  if (!equipment_end && other_selected && IdentifierOf(joint.other) < IdentifierOf(joint.component))
    return Outcome::Done;

  bool unusable = false;
  const auto at = Position(joint, unusable);
  if (!at) return unusable ? Outcome::Unusable : Outcome::Done;
  return equipment_end ? WriteEquipmentEnd(joint, *at) : WritePipelineEnd(joint, *at);
}

std::optional<ORNMathPoint> Pass::Position(const Joint& joint, bool& unusable) const {
  ORNMathPoint at;
  // On a route, a connection side that is a specification object is read directly as a point.
  // Other sides go through the port data below.
  if (Query<ORNIL3dRoute>(joint.component) && Query<ORNISpecObject>(joint.own_port)) {
    if (FAILED(ORNEnsGeometryServices::GetMathPoint(joint.own_port, joint.kind.navigation.Get(), at))) {
      unusable = true;
      return std::nullopt;
    }
    return at;
  }
  const ORNL3dPortDataEnsPort port(joint.kind.navigation.Get(), joint.own_port);
  if (!port.IsValid()) {
    unusable = true;
    return std::nullopt;
  }
  // A valid port without a position skips the joint and leaves `unusable` unset, so the component
  // is not reported for it.
  if (FAILED(port.GetPortPosition(at, joint.kind.navigation.Get(), 0))) return std::nullopt;
  return at;
}

Outcome Pass::WriteEquipmentEnd(const Joint& joint, const ORNMathPoint& at) {
  if (equipment_ends_.Holds(at)) return Outcome::Done;
  std::optional<std::string> reference;
  (void)mapping::ResolveAttributeValue(joint.other, mapping_, "Component", "CONNECTION-REFERENCE", {}, &reference);
  if (!reference || reference->empty()) {
    std::string built;
    if (SUCCEEDED(mapping::BuildConnectionReference(joint.component, joint.other, mapping_, 0, built)))
      reference = built;
  }
  if (!reference || reference->empty()) reference = IdentifierOf(joint.other);
  if (!WriteRecord("END-CONNECTION-EQUIPMENT", at, "CONNECTION-REFERENCE", reference.value_or(std::string())))
    return Outcome::WriteFailed;
  equipment_ends_.Add(at);
  return Outcome::Done;
}

Outcome Pass::WritePipelineEnd(const Joint& joint, const ORNMathPoint& at) {
  if (pipeline_ends_.Holds(at)) return Outcome::Done;
  std::string reference;
  if (FAILED(mapping::BuildConnectionReference(joint.component, joint.other, mapping_, 1, reference)))
    reference.clear();
  if (reference.empty()) reference = IdentifierOf(joint.other);
  if (!WriteRecord("END-CONNECTION-PIPELINE", at, "PIPELINE-REFERENCE", reference)) return Outcome::WriteFailed;
  pipeline_ends_.Add(at);
  return Outcome::Done;
}

bool Pass::WriteRecord(const char* keyword, const ORNMathPoint& at, const char* label, const std::string& reference) {
  LineWriter out(sink_);
  out.Keyword(keyword).End("\n");
  if (FAILED(WriteCoOrds(at.Scaled(scale_).Data(), sink_))) return false;
  out.Attribute(label).Value(reference).End("\n");
  return true;
}

}  // namespace

HRESULT WriteEndConnections(ORNIPLMNavOccurrence* occurrence, const ORNListValORNBaseUnknown_var& objects,
                            ORNICluISOAttributeMapping* mapping, const PcfSink& sink,
                            ORNListValORNBaseUnknown_var& unusable) {
  if (occurrence == nullptr || objects.Size() == 0 || mapping == nullptr || FAILED(LineWriter(sink).Check()))
    return E_INVALIDARG;
  if (!orn::sw::VariableStatusOn(orn::sw::kPCFGeneration)) return S_OK;
  Pass pass(occurrence, objects, mapping, sink);
  HRESULT hr = S_OK;
  for (const auto& object : objects) {
    const Outcome outcome = pass.Component(object.Get());
    if (outcome == Outcome::WriteFailed) return E_FAIL;
    if (outcome == Outcome::Unusable) {
      unusable.Append(object);
      hr = E_FAIL;
    }
  }
  return hr;
}

}  // namespace pcf
