// What import-ifc reads of an IFC model, in plain C++: the piping elements,
// their ports in world millimetres, the connections between ports and the
// systems, with the STEP instance number of each (#123) for the report.
// ifc_read.cpp fills it from IFC++; nothing else sees IFC++.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ifcimport {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

// A property of a property set, as text ("100", "FLANGED", "true").
using Properties = std::map<std::string, std::string>;  // "Pset_X.Name" -> value

struct IfcPortData {
  long long id = 0;  // STEP instance number
  std::string name;
  bool placed = false;                     // its placement chain gave a position and a Z axis
  Vec3 at, dir;                            // world, millimetres; dir: the Z axis, out of its element
  std::string flow;                        // FlowDirection: SOURCE, SINK, SOURCEANDSINK, NOTDEFINED or empty
  std::string port_type;                   // IFC4 PredefinedType: PIPE, DUCT, CABLE, ... or empty
  std::string system_type;                 // IFC4 SystemType or empty
  std::optional<double> nominal_diameter;  // mm, from Pset_DistributionPortTypePipe
  std::string connection_type;             // its ConnectionType as written
  Properties properties;
  int element = -1;               // index into IfcModelData::elements; -1: of no element
  std::string placement_problem;  // why it has no position, when not placed
};

struct IfcElementData {
  long long id = 0;
  std::string entity;       // IfcPipeSegment, IfcFlowFitting, ...
  long long type_id = 0;    // its type object, 0 for none
  std::string type_entity;  // IfcPipeFittingType, ... or empty
  std::string type_name;    // the type object's Name
  std::string type_description;
  std::string predefined;   // the occurrence's PredefinedType, else the type object's
  std::string object_type;  // ObjectType, else the type object's ElementType (USERDEFINED)
  std::string name, tag, description, global_id;
  Properties properties;                   // the occurrence's own property sets
  Properties type_properties;              // those of its type object
  std::optional<double> nominal_diameter;  // mm, from the element's or its type's common property set
  std::vector<int> ports;                  // indices into IfcModelData::ports, in the order the model lists them
};

struct IfcSystemData {
  long long id = 0;
  std::string entity;  // IfcDistributionSystem, IfcSystem, ...
  std::string name, description, predefined;
  std::vector<int> elements;  // indices into IfcModelData::elements
};

struct IfcConnectionData {
  long long id = 0;        // the IfcRelConnectsPorts
  int from = -1, to = -1;  // indices into IfcModelData::ports
};

// Something of the file the import could not use, with where it stands.
struct IfcProblem {
  std::string entity;  // IFC entity type, "IfcPipeFitting"
  long long id = 0;
  std::string why;
  bool piping = true;  // false: not piping, read past without loss
};

struct IfcModelData {
  std::string schema;  // IFC4 or IFC2X3
  std::string project_name;
  double unit_mm = 1.0;  // millimetres per length unit of the file
  std::string unit;      // the length unit as the report names it ("millimetre", "FOOT")
  bool unit_given = false;
  bool imperial = false;  // feet or inches: sizes in inches
  std::vector<IfcElementData> elements;
  std::vector<IfcPortData> ports;
  std::vector<IfcSystemData> systems;
  std::vector<IfcConnectionData> connections;
  std::vector<IfcProblem> problems;
  // Instances read past by entity type, with the first one's number: what is
  // no piping (walls, geometry, styles).
  std::map<std::string, std::pair<int, long long>> not_read;
};

}  // namespace ifcimport
