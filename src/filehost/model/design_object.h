// Design objects of model.json handed to the module as host objects: one
// class answering the design interfaces of the object's kinds.
#pragma once

#include <memory>

#include "filehost/model/model_data.h"
#include "host/branches.h"
#include "host/business_rule.h"
#include "host/design.h"
#include "host/drafting.h"
#include "host/geometry.h"

namespace filehost {

// An attribute value as the host hands it out.
ORNPtr<ORNICkeParm> MakeAttributeParm(std::string name, std::string value);
// The same over texts the model holds (or held for good), which the value keeps alive; one reference.
ORNICkeParm* MakeModelAttributeParm(const std::shared_ptr<const ModelData>& model, std::string_view name,
                                    std::string_view value);

class DesignObject final : public orn::RefCounted,
                           public ORNIEnsObject,
                           public ORNIEnsAttribute,
                           public ORNIEnsRoute,
                           public ORNIFluRouteOcc,
                           public ORNIEnsInsulation,
                           public ORNIEnsSpool,
                           public ORNISptSupportDefinitionOcc,
                           public ORNIEnsEquipment,
                           public ORNIEnsPhysical,
                           public ORNIEnsGroupable,
                           public ORNIEnsLogicalLine,
                           public ORNIPLMNavOccurrence,
                           public ORNICkeObject,
                           public ORNIEnsConnectable,
                           public ORNIEnsInsulatedPart,
                           public ORNIL3dInsulationRoute,
                           public ORNIPrdObject,
                           public ORNIPLMComponent,
                           public ORNIPLMRepInstances,
                           public ORNIEnsPorts,
                           public ORNIL3dRoute,
                           public ORNIFluMovable,
                           public ORNIDescendants,
                           public ORNIEnsTappingPart,
                           public ORNIEnsBranchPortsMgr,
                           public ORNIEnsManagePCFSplitPoint {
 public:
  // The host object of `index`: the live one while anyone holds it, else a new one.
  static ORNPtr<ORNBaseUnknown> Get(const std::shared_ptr<const ModelData>& model, ObjectIndex index);
  // The model object behind a host object, or null when it is not one of ours.
  static const DesignObject* From(ORNBaseUnknown* object);

  const ObjectData& Data() const { return model_->objects[static_cast<std::size_t>(index_)]; }
  // An attribute of the occurrence, else of its reference; null when neither has it.
  const std::string* AttributeValue(std::string_view name) const;
  const ModelData& Model() const { return *model_; }
  const std::shared_ptr<const ModelData>& SharedModel() const { return model_; }
  ObjectIndex Index() const { return index_; }
  ORNBaseUnknown* Base() { return static_cast<ORNIEnsObject*>(this); }
  // Another object of the same model as a host object.
  ORNPtr<ORNBaseUnknown> Other(ObjectIndex index) const { return Get(model_, index); }

  HRESULT QueryInterface(const ORNIID& iid, void** out) override;
  unsigned long AddRef() override { return AddRefImpl(); }
  unsigned long Release() override { return ReleaseImpl(); }

  // ORNIEnsObject
  HRESULT GetTypeName(ORNUnicodeString* type_name) override;
  HRESULT GetTypeInterface(const ORNUnicodeString& type_name, const ORNIID& iid, void** out) override;
  // ORNIEnsAttribute
  HRESULT GetAttributeParm(const ORNUnicodeString& name, ORNICkeParm** parm) override;
  // ORNIEnsRoute (defined with the route ends).
  HRESULT GetRouteExtremities(ORNListValORNBaseUnknown_var* ends) override;
  HRESULT GetRouteEndStyles(ORNUnicodeString* end1, ORNUnicodeString* end2) override;
  // ORNIFluRouteOcc
  HRESULT IsRouteOnly(bool* yes) override;
  // ORNIEnsPhysical
  HRESULT GetParentSpool(ORNBaseUnknown** spool) override;
  HRESULT ListLinkedObjects(ORNListValORNBaseUnknown_var* linked) override;
  HRESULT GetLinkedDescriptor(ORNBaseUnknown** descriptor) override;
  HRESULT GetSpecification(const ORNUnicodeString& resource_name, ORNBaseUnknown** specification) override;
  // ORNIEnsConnectable
  HRESULT ListConnections(ORNListValORNBaseUnknown_var* own_ports, ORNListValORNBaseUnknown_var* objects,
                          ORNListValORNBaseUnknown_var* connected_ports, bool flag) override;
  // ORNIEnsSpool
  HRESULT GetSpoolKind(int* kind) override;
  HRESULT ListSpoolMembers(int kind, ORNListValORNBaseUnknown_var* members) override;
  // ORNIEnsGroupable
  HRESULT ListMembers(ORNListValORNBaseUnknown_var* members) override;
  HRESULT ListGroups(ORNListValORNBaseUnknown_var* groups) override;
  // ORNIEnsLogicalLine
  HRESULT ListLineMembers(int value, ORNListValORNBaseUnknown_var* members) override;
  // ORNIPrdObject, ORNIPLMRepInstances (defined with the drawing documents).
  HRESULT IsReference(bool* yes) override;
  HRESULT GetReferenceObject(ORNBaseUnknown** reference) override;
  HRESULT AddRepInstance(ORNIPsiRepresentationReference* representation, const ORNUnicodeString& name) override;
  // ORNIEnsInsulatedPart, ORNIL3dInsulationRoute (defined with the insulation).
  HRESULT ListInsulations(int value, ORNListValORNBaseUnknown_var* insulations) override;
  HRESULT GetInsulationSizeText(ORNUnicodeString* size) override;
  HRESULT GetInsulationLength(double* metres) override;
  HRESULT GetInsulationData(ORNUnicodeString* data) override;
  HRESULT GetInsulationSegmentRange(int* start, int* end) override;
  // With the geometry: the ends are point objects.
  HRESULT GetInsulationExtremities(ORNListValORNBaseUnknown_var* ends) override;
  // ORNIPLMNavOccurrence
  HRESULT GetReference(ORNBaseUnknown** reference) override;
  HRESULT ListChildren(ORNListValORNBaseUnknown_var* children) override;
  HRESULT GetParent(ORNBaseUnknown** parent) override;
  HRESULT GetLineObject(ORNBaseUnknown** line) override;
  // ORNIEnsPorts, ORNIL3dRoute, ORNIFluMovable, ORNIDescendants, ORNIEnsTappingPart (defined with the geometry).
  HRESULT ListPorts(const ORNUnicodeString& type_name, ORNListValORNBaseUnknown_var* ports) override;
  HRESULT ListPortsOfKind(const ORNUnicodeString& type_name, const int* kind, ORNListValORNBaseUnknown_var* ports,
                          int reserved) override;
  HRESULT GetNumberOfPoints(int* count) override;
  HRESULT GetRoutePoint(int index, ORNBaseUnknown** point) override;
  HRESULT GetPointBendRadius(int index, double* radius) override;
  HRESULT GetDefaultBendRadius(double* radius) override;
  HRESULT GetGeomRoute(ORNBaseUnknown** geom_route) override;
  HRESULT ListRouteSupports(ORNListValORNBaseUnknown_var* supports, ORNListValInt* points) override;
  // ORNIEnsManagePCFSplitPoint
  HRESULT GetSplitPoints(ORNListValORNMathPoint* points) override;
  HRESULT GetAbsPosition(ORNMathAxis* position) override;
  HRESULT GetAllChildren(const ORNUnicodeString& type_name, ORNListValORNBaseUnknown_var* children) override;
  // ORNIEnsTappingPart
  HRESULT HasTapping(bool* yes) override;
  HRESULT IsTappingAtKeyPoint(bool* yes) override;
  HRESULT ListTappingPorts(const ORNUnicodeString& name, ORNListValORNBaseUnknown_var* ports,
                           ORNListValORNBaseUnknown_var* parts) override;
  // ORNIEnsBranchPortsMgr (defined with the branch ports).
  HRESULT ListBranchPorts(ORNListValORNBaseUnknown_var* branch_objects, ORNListValORNBaseUnknown_var* branch_ports,
                          std::vector<ORNMathPoint>* local_points) override;
  HRESULT ComputeExpectedOffset(const ORNUnicodeString& route_type, int kind, double angle, double diameter,
                                double wall, double allowance, double* offset) override;

 private:
  DesignObject(std::shared_ptr<const ModelData> model, ObjectIndex index);
  ~DesignObject() override;

  HRESULT HandOut(ObjectIndex index, ORNBaseUnknown** out) const;
  // The part's ports it connects by: every port but its tapping ports.
  ORNListValORNBaseUnknown_var ConnectionPorts();
  HRESULT HandOutList(const std::vector<ObjectIndex>& indices, ORNListValORNBaseUnknown_var* list) const;

  std::shared_ptr<const ModelData> model_;
  ObjectIndex index_;
};

}  // namespace filehost
