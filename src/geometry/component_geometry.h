// The component geometry service: the twelfth extension class, attached to
// the component occurrence it was queried on.
#pragma once

#include <string>

#include "host/isogen.h"

namespace geometry {
class ComponentPorts;
}

class ORNL3dISOGenCreateComponent final : public orn::RefCounted, public ORNIL3dISOGenCreateComponent {
 public:
  // The host hands every instance the component it extends (null: none, and
  // every computing operation refuses as for a null component).
  explicit ORNL3dISOGenCreateComponent(ORNBaseUnknown* component);

  // The service answers for itself; every other interface is the component's.
  HRESULT QueryInterface(const ORNIID& iid, void** out) override;
  unsigned long AddRef() override { return AddRefImpl(); }
  unsigned long Release() override { return ReleaseImpl(); }

  HRESULT ReservedGeometryOperation1() override;
  HRESULT GetEndPositionsAndAlignments(ORNPortPoints* points, ORNPortSizes* sizes,
                                       ORNPortDirections* alignments) override;
  HRESULT GetEndPositionsAndSizes(ORNPortPoints* points, ORNPortSizes* sizes) override;
  HRESULT GetEndPositions(ORNPortPoints* points, int* count) override;
  HRESULT ReservedGeometryOperation2() override;
  HRESULT GetCentrePoints(int mode, ORNPortPoints* points, std::array<ORNMathPoint, 2>* centres) override;
  HRESULT GetFabricatedBendGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* centre, ORNMathPoint* branch,
                                    ORNBranchSizes* sizes) override;
  HRESULT GetTeedBendGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* centre, ORNMathPoint* branch,
                              ORNBranchSizes* sizes) override;
  HRESULT GetBranchGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* branch, ORNBranchSizes* sizes,
                            ORNMathDirection* branch_direction) override;
  HRESULT GetSetOnBranchGeometry(ORNBaseUnknown* route, ORNBaseUnknown* point, ORNMathPoint* branch_point,
                                 ORNMathPoint* point_on_route, double* branch_size, double* route_size,
                                 ORNBaseUnknown** object) override;
  HRESULT ReservedGeometryOperation3() override;
  HRESULT ReservedGeometryOperation4() override;
  HRESULT ReservedGeometryOperation5() override;
  HRESULT ReservedGeometryOperation6() override;
  HRESULT ReservedGeometryOperation7() override;
  HRESULT GetNominalSize(ORNPtr<ORNBaseUnknown> object, double* size) override;

 private:
  enum class BendChoice { Fabricated, Teed };
  HRESULT BendWithBranch(BendChoice choice, std::array<ORNMathPoint, 2>* ends, ORNMathPoint* centre,
                         ORNMathPoint* branch, ORNBranchSizes* sizes);
  HRESULT Centres(int mode, ORNPortPoints& points, std::array<ORNMathPoint, 2>& centres);
  // Positions and sizes (and alignments when asked) of the listed ports.
  HRESULT ReadPortEnds(ORNPortPoints& points, ORNPortSizes& sizes, ORNPortDirections* alignments);
  struct ThreePorts;
  HRESULT ReadThreePorts(const geometry::ComponentPorts& ports, ThreePorts& three);
  // Runs a computing operation behind the exception barrier and logs this
  // component under `error_key` when it fails.
  template <class Body>
  HRESULT Compute(const char* error_key, Body&& body);
  // Logs "<id> (<why_>)" under `error_key` and notes the reason for the run.
  void LogFailure(const char* error_key);

  ORNPtr<ORNBaseUnknown> component_;
  std::string why_;  // why the failing operation failed, when it can say
};
