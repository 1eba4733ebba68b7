// Branches set onto a routed part: the branch ports along it, where other
// parts (olets, set-on and stub-in pipes) branch off. Declared here, defined
// by the host.
#pragma once

#include <vector>

#include "host/geometry_math.h"
#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

// The branch ports of a routed part. The host answers it on the routed
// occurrence itself: a catalog reference is shared by every pipe cut from
// it, while branch ports belong to one pipe.
class ORNIEnsBranchPortsMgr : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsBranchPortsMgr);
  // Three parallel lists, one entry per branch port, in stored order: the
  // branch port (it answers ORNIEnsPort and is what the branching part's
  // port is connected to), its geometric element (for IsBranchPortOnBend and
  // its branch settings) and its position in the route's own co-ordinates
  // (ORNEnsGeometryServices::ConvertLocalToGlobal with the route as context).
  virtual HRESULT ListBranchPorts(ORNListValORNBaseUnknown_var* branch_objects, ORNListValORNBaseUnknown_var* branch_ports,
                                  std::vector<ORNMathPoint>* local_points) = 0;
  // How far (mm) the end of a branch of connection kind `kind` (3 set-on,
  // 1 and 2 the two stub-ins) stands off this route's axis, for a branch of
  // type `route_type` at `angle` (radians) with outside diameter (or
  // height) `diameter` and wall `wall` (mm), plus `allowance`.
  virtual HRESULT ComputeExpectedOffset(const ORNUnicodeString& route_type, int kind, double angle, double diameter,
                                        double wall, double allowance, double* offset) = 0;
};

// What the design says of one branch: the angle between branch and route
// and how far the branch's end stands off the route's axis.
struct ORNBranchSettings {
  double angle = 0;          // radians
  double offset_length = 0;  // mm
  int route_point = 0;       // 1-based route point it sits on; 0 when between points
};

class ORNFluBranchServices {
 public:
  // 1 when the branch port element `port` sits on a bend of `route`, else 0.
  static HRESULT IsBranchPortOnBend(ORNBaseUnknown* route, ORNBaseUnknown* port, int* answer);
  // The "Branch angle" and "Branch offset length" of the branch port element's geometric set.
  static HRESULT GetBranchSettings(ORNBaseUnknown* port, ORNBranchSettings& settings);
};
