// Insulation in the design model: the parts that carry it and what each
// insulation object says of itself (size, covered length, specification).
#include <cmath>
#include <cstddef>
#include <string_view>

#include "filehost/model/design_object.h"
#include "filehost/model/route_pieces.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"

namespace filehost {
namespace {

constexpr std::string_view kSizeAttribute = "V_InsulationSize";
constexpr std::string_view kThicknessAttribute = "V_InsulationThickness";
constexpr std::string_view kSpecAttribute = "V_InsulationSpec";
constexpr double kMetresPerMillimetre = 0.001;

// The object's own attribute, else its reference's, as the attribute chain reads them.
const std::string* FindValue(const ModelData& model, const ObjectData& d, std::string_view name) {
  if (const std::string* v = d.FindAttribute(name)) return v;
  if (d.reference == kNoObject) return nullptr;
  return model.objects[static_cast<std::size_t>(d.reference)].FindAttribute(name);
}

double Distance(const ORNMathPoint& a, const ORNMathPoint& b) {
  return std::hypot(b.x() - a.x(), b.y() - a.y(), b.z() - a.z());
}

}  // namespace

HRESULT DesignObject::ListInsulations(int /*value*/, ORNListValORNBaseUnknown_var* insulations) {
  if (insulations == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsInsulatedPart::ListInsulations")) return E_FAIL;
  return HandOutList(Data().insulations, insulations);
}

HRESULT DesignObject::GetInsulationSizeText(ORNUnicodeString* size) {
  if (size == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dInsulationRoute::GetInsulationSizeText")) return E_FAIL;
  // Insulation is usually sized by its thickness; an explicit size wins.
  const std::string* value = FindValue(*model_, Data(), kSizeAttribute);
  if (value == nullptr || value->empty()) value = FindValue(*model_, Data(), kThicknessAttribute);
  *size = ORNUnicodeString(value != nullptr ? *value : std::string());
  return S_OK;
}

HRESULT DesignObject::GetInsulationLength(double* metres) {
  if (metres == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dInsulationRoute::GetInsulationLength")) return E_FAIL;
  const ObjectData& d = Data();
  double millimetres = 0.0;
  bool covered = false;
  if (d.parent != kNoObject) {
    const ObjectData& part = model_->objects[static_cast<std::size_t>(d.parent)];
    if (part.route) {
      const auto& points = part.route->points;
      const auto ends = RoutePieceEnds(points);
      // Piece k runs from piece end k to k+1; pieces the route does not have cover nothing.
      for (std::int32_t k = d.segment_from; k < d.segment_to; ++k) {
        const auto next = static_cast<std::size_t>(k) + 1;
        if (next >= ends.size()) break;
        millimetres += Distance(points[ends[next - 1]], points[ends[next]]);
        covered = true;
      }
    }
  }
  if (!covered && d.extremities.size() == 2) {
    millimetres = Distance(d.extremities[0], d.extremities[1]);
    covered = true;
  }
  // Without route pieces or end points there is no length to state.
  if (!covered) return E_FAIL;
  *metres = millimetres * kMetresPerMillimetre;
  return S_OK;
}

HRESULT DesignObject::GetInsulationData(ORNUnicodeString* data) {
  if (data == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dInsulationRoute::GetInsulationData")) return E_FAIL;
  const std::string* value = FindValue(*model_, Data(), kSpecAttribute);
  *data = ORNUnicodeString(value != nullptr ? *value : std::string());
  return S_OK;
}

HRESULT DesignObject::GetInsulationSegmentRange(int* start, int* end) {
  if (start == nullptr || end == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dInsulationRoute::GetInsulationSegmentRange")) return E_FAIL;
  // The file counts pieces from 0; the pipe writer's piece 1 is the first.
  *start = Data().segment_from + 1;
  *end = Data().segment_to + 1;
  return S_OK;
}

}  // namespace filehost
