// The isometric generator and component geometry interfaces the module implements.
#pragma once

#include <array>

#include "host/geometry_math.h"
#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNICluISOAttributeMapping;

// Extension of late type "WPXOccurrence": turns a selection into a PCF file.
class ORNIL3dISOGenCreate : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIL3dISOGenCreate);

  // Stores the selection; objects that are route occurrences answering yes are left out.
  virtual HRESULT SetInputObjects(ORNBaseUnknown* occurrence, const ORNListValORNBaseUnknown_var& objects,
                                  ORNBaseUnknown* representation_reference, ORNBaseUnknown* product_reference) = 0;
  // The attribute mapping service, one reference owned by the caller.
  virtual HRESULT GetAttributeMapping(ORNICluISOAttributeMapping** mapping) = 0;
  virtual HRESULT GenerateIsometrics(bool* run_isogen, bool* import_drawings, ORNUnicodeString& error_key,
                                     bool drawings_only, int selection_kind, bool* split_points,
                                     bool* save_as_reference) = 0;
  virtual HRESULT GeneratePCF(const ORNUnicodeString& pcf_path, const ORNUnicodeString& error_log_path,
                              ORNUnicodeString& error_key, bool* split_points) = 0;
  virtual HRESULT RunISOGen(const ORNUnicodeString& base_name, const ORNUnicodeString& pcf_path,
                            const ORNUnicodeString& root_path, const ORNUnicodeString& project_path,
                            const ORNUnicodeString& style_path, const ORNUnicodeString& reserved1,
                            const ORNUnicodeString& reserved2, ORNUnicodeString& error_key,
                            ORNListValORNUnicodeString& drawings) = 0;
  virtual HRESULT ImportISOGenDrawings(const ORNUnicodeString& base_name, const ORNListValORNUnicodeString& drawings,
                                       ORNUnicodeString& error_key, bool* drawings_only,
                                       bool* save_as_reference) = 0;
};

// Selection kinds handed to GenerateIsometrics (pcfgen generate --kind); they
// choose the PCF's name, the project standard and the scope of joints.
inline constexpr int ORN_SELECTION_NONE = -1;            // no selection yet
inline constexpr int ORN_SELECTION_OBJECTS = 0;          // objects as picked (pcfgen: --all)
inline constexpr int ORN_SELECTION_OBJECT = 1;           // one object
inline constexpr int ORN_SELECTION_PIPELINE = 2;         // a pipeline
inline constexpr int ORN_SELECTION_SPOOL = 3;            // a spool
inline constexpr int ORN_SELECTION_SEVERAL_OBJECTS = 4;  // several objects

// Arrays of the component geometry: one entry per port, index 0 for port 1.
using ORNPortPoints = std::array<ORNMathPoint, 6>;
using ORNPortSizes = std::array<double, 6>;
using ORNPortDirections = std::array<ORNMathDirection, 6>;
using ORNBranchSizes = std::array<double, 3>;

// Extension of late type "WPXOccurrence", queried on a component: its end,
// centre and branch points in PCF co-ordinate units and its sizes in PCF bore
// units. Querying the service for another interface gives the component's.
// Failures of the computing operations are E_FAIL with an error-log entry
// naming the component; out-values keep what was written before the failure.
class ORNIL3dISOGenCreateComponent : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIL3dISOGenCreateComponent);

  virtual HRESULT ReservedGeometryOperation1() = 0;
  // Positions, sizes and alignments of the listed ports (1 to 6 of them).
  virtual HRESULT GetEndPositionsAndAlignments(ORNPortPoints* points, ORNPortSizes* sizes,
                                               ORNPortDirections* alignments) = 0;
  // A route's two ends with the component's size twice, or the listed ports' positions and sizes.
  virtual HRESULT GetEndPositionsAndSizes(ORNPortPoints* points, ORNPortSizes* sizes) = 0;
  // Positions of the listed ports and their number (0 when not 1 to 6).
  virtual HRESULT GetEndPositions(ORNPortPoints* points, int* count) = 0;
  virtual HRESULT ReservedGeometryOperation2() = 0;
  // Mode 1: ports 1 and 2 in points 1 and 2 and the bend centre in centres[0];
  // mode 2: the two centres of a return bend.
  virtual HRESULT GetCentrePoints(int mode, ORNPortPoints* points, std::array<ORNMathPoint, 2>* centres) = 0;
  // A bend carrying a branch: its two ends, centre, branch point, and the sizes of ports 1 to 3.
  virtual HRESULT GetFabricatedBendGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* centre,
                                            ORNMathPoint* branch, ORNBranchSizes* sizes) = 0;
  // As GetFabricatedBendGeometry with the opposite choice when both port pairs meet.
  virtual HRESULT GetTeedBendGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* centre, ORNMathPoint* branch,
                                      ORNBranchSizes* sizes) = 0;
  // The run's ends, the branch point, sizes (run, run, branch) and the branch direction.
  virtual HRESULT GetBranchGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* branch, ORNBranchSizes* sizes,
                                    ORNMathDirection* branch_direction) = 0;
  // A set-on or stub on `route` connected at host point `point`: the branch
  // point, its projection on the route and both sizes; `object` is left alone.
  virtual HRESULT GetSetOnBranchGeometry(ORNBaseUnknown* route, ORNBaseUnknown* point, ORNMathPoint* branch_point,
                                         ORNMathPoint* point_on_route, double* branch_size, double* route_size,
                                         ORNBaseUnknown** object) = 0;
  virtual HRESULT ReservedGeometryOperation3() = 0;
  virtual HRESULT ReservedGeometryOperation4() = 0;
  virtual HRESULT ReservedGeometryOperation5() = 0;
  virtual HRESULT ReservedGeometryOperation6() = 0;
  virtual HRESULT ReservedGeometryOperation7() = 0;
  // The nominal size of a component or port in PCF bore units; "<Unset>"
  // leaves `size` alone. The handle is the operation's to release.
  virtual HRESULT GetNominalSize(ORNPtr<ORNBaseUnknown> object, double* size) = 0;
};
