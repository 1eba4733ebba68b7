// Small IFC files written in the tests: a header and the instances of a
// case, with helpers for the lines every piping case repeats.
#pragma once

#include <string>

namespace ifc_test {

inline std::string Ifc(const std::string& data, const std::string& schema = "IFC4") {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
         "FILE_NAME('case.ifc','2026-12-01T10:00:00',(''),(''),'','','');\nFILE_SCHEMA(('" +
         schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

inline std::string N(long long id) { return "#" + std::to_string(id); }

// A project in millimetres: #1 the project, #2 its units, #3 the unit.
inline std::string Millimetres() {
  return "#1=IFCPROJECT('p1',$,'P',$,$,$,$,$,#2);\n#2=IFCUNITASSIGNMENT((#3));\n"
         "#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n";
}

// A port `id` at world (x, y, z) pointing (dx, dy, dz), its placement
// absolute; it takes the numbers id .. id+4.
inline std::string Port(long long id, double x, double y, double z, double dx, double dy, double dz,
                        const std::string& flow = "$", const std::string& extra = ",.PIPE.,$") {
  const auto num = [](double v) {
    std::string s = std::to_string(v);
    return s;
  };
  return N(id) + "=IFCDISTRIBUTIONPORT('g" + std::to_string(id) + "',$,'" + std::to_string(id) + "',$,$," + N(id + 1) +
         ",$," + flow + extra + ");\n" + N(id + 1) + "=IFCLOCALPLACEMENT($," + N(id + 2) + ");\n" + N(id + 2) +
         "=IFCAXIS2PLACEMENT3D(" + N(id + 3) + "," + N(id + 4) + ",$);\n" + N(id + 3) + "=IFCCARTESIANPOINT((" +
         num(x) + "," + num(y) + "," + num(z) + "));\n" + N(id + 4) + "=IFCDIRECTION((" + num(dx) + "," + num(dy) +
         "," + num(dz) + "));\n";
}

// An element `id` of `entity` ("IFCPIPESEGMENT", "IFCPIPEFITTING") named
// `name`, of `predefined` (".BEND."), with the ports `ports` nested on it
// (#id+1) and NominalDiameter `dn` mm in Pset_PipeSegmentTypeCommon and
// ConnectionType WELDED on its ports (#id+2 .. #id+6).
inline std::string Element(long long id, const std::string& entity, const std::string& name,
                           const std::string& predefined, const std::string& ports, double dn = 100,
                           const std::string& object_type = "$") {
  std::string pset = entity == "IFCPIPESEGMENT" ? "Pset_PipeSegmentTypeCommon"
                     : entity == "IFCVALVE"     ? "Pset_ValveTypeCommon"
                                                : "Pset_PipeFittingTypeCommon";
  return N(id) + "=" + entity + "('g" + std::to_string(id) + "',$,'" + name + "',$," + object_type + ",$,$,$," +
         predefined + ");\n" + N(id + 1) + "=IFCRELNESTS('n" + std::to_string(id) + "',$,$,$," + N(id) + ",(" + ports +
         "));\n" + N(id + 2) + "=IFCPROPERTYSET('s" + std::to_string(id) + "',$,'" + pset + "',$,(" + N(id + 3) +
         "));\n" + N(id + 3) + "=IFCPROPERTYSINGLEVALUE('NominalDiameter',$,IFCPOSITIVELENGTHMEASURE(" +
         std::to_string(dn) + "),$);\n" + N(id + 4) + "=IFCRELDEFINESBYPROPERTIES('d" + std::to_string(id) +
         "',$,$,$,(" + N(id) + ")," + N(id + 2) + ");\n" + N(id + 5) + "=IFCPROPERTYSET('c" + std::to_string(id) +
         "',$,'Pset_DistributionPortTypePipe',$,(" + N(id + 6) + "));\n" + N(id + 6) +
         "=IFCPROPERTYSINGLEVALUE('ConnectionType',$,IFCLABEL('WELDED'),$);\n" + N(id + 7) +
         "=IFCRELDEFINESBYPROPERTIES('e" + std::to_string(id) + "',$,$,$,(" + ports + ")," + N(id + 5) + ");\n";
}

inline std::string Connect(long long id, long long a, long long b) {
  return N(id) + "=IFCRELCONNECTSPORTS('r" + std::to_string(id) + "',$,$,$," + N(a) + "," + N(b) + ",$);\n";
}

// A straight pipe `id` from (x1, 0, 0) to (x2, 0, 0) with ports #id+10 and #id+20.
inline std::string PipeAlongX(long long id, const std::string& name, double x1, double x2) {
  return Port(id + 10, x1, 0, 0, x1 < x2 ? -1 : 1, 0, 0, ".SINK.") +
         Port(id + 20, x2, 0, 0, x1 < x2 ? 1 : -1, 0, 0, ".SOURCE.") +
         Element(id, "IFCPIPESEGMENT", name, ".RIGIDSEGMENT.", N(id + 10) + "," + N(id + 20));
}

}  // namespace ifc_test
