// What the reader takes of an IFC model: the length unit, ports placed
// through the whole placement chain, sizes and end styles from the property
// sets, type objects, and the IFC2X3 forms.
#include "ifcimport/ifc_read.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ifc_text.h"

namespace {

using namespace ifcimport;
using namespace ifc_test;

// ReadIfcText answers with either a model or a text saying why it could not read. The text is
// recorded as a failure and an empty model returned, since gtest's ASSERT macros cannot be used in
// a function that returns a value. The callers' own ASSERTs on sizes and pointers then stop the
// test before it indexes into an empty list.
IfcModelData Read(const std::string& text) {
  auto read = ReadIfcText(text);
  if (const auto* problem = std::get_if<std::string>(&read)) {
    ADD_FAILURE() << *problem;
    return {};
  }
  return std::get<IfcModelData>(std::move(read));
}

// Finds a port by its instance number in the file, whatever its place in the list. The pointer
// leads into m.ports, so the model must outlive it; null means the port was not read, which
// callers assert before use.
const IfcPortData* PortOf(const IfcModelData& m, long long id) {
  for (const auto& p : m.ports)
    if (p.id == id) return &p;
  return nullptr;
}

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(IfcRead, LengthUnitsScaleEveryLength) {
  struct Case {
    const char* unit;
    double mm;
    const char* name;
    bool imperial;
  } cases[] = {
      {"#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);", 1.0, "millimetre", false},
      {"#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);", 1000.0, "metre", false},
      {"#3=IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.);", 10.0, "centimetre", false},
      {"#3=IFCCONVERSIONBASEDUNIT(#4,.LENGTHUNIT.,'FOOT',#5);#4=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);"
       "#5=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#6);#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);",
       304.8, "FOOT", true},
      {"#3=IFCCONVERSIONBASEDUNIT(#4,.LENGTHUNIT.,'INCH',#5);#4=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);"
       "#5=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(25.4),#6);#6=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);",
       25.4, "INCH", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    // The project and unit lines use numbers up to #6 and Port takes #10 to #14, so no number is
    // given twice. The conversion units also refer forward: #3 names #4 and #5 before they are
    // defined.
    const IfcModelData m = Read(Ifc("#1=IFCPROJECT('p',$,'P',$,$,$,$,$,#2);\n#2=IFCUNITASSIGNMENT((#3));\n" +
                                    std::string(c.unit) + "\n" + Port(10, 2, 3, 4, 1, 0, 0)));
    EXPECT_TRUE(m.unit_given);
    EXPECT_NEAR(m.unit_mm, c.mm, 1e-9);
    // SI units are named in lower case with their prefix, conversion units as the file spells
    // them.
    EXPECT_EQ(m.unit, c.name);
    EXPECT_EQ(m.imperial, c.imperial);
    ASSERT_EQ(m.ports.size(), 1u);
    ExpectNear(m.ports[0].at, {2 * c.mm, 3 * c.mm, 4 * c.mm});
  }
}

// A port placed in an element placed in a turned and moved storey: the
// chain composes to world co-ordinates, the port's Z axis its direction.
TEST(IfcRead, PlacementChainsComposeToTheWorld) {
  // Port #40 shares the parents of port #30 but ends in a two-dimensional placement, so both ways
  // of ending a chain are checked against the same turned axes.
  const IfcModelData m = Read(Ifc(
      Millimetres() +
      "#10=IFCLOCALPLACEMENT($,#11);\n#11=IFCAXIS2PLACEMENT3D(#12,#13,#14);\n#12=IFCCARTESIANPOINT((100.,200.,300.));\n"
      "#13=IFCDIRECTION((0.,0.,1.));\n#14=IFCDIRECTION((0.,1.,0.));\n"  // x to the world's y, y to -x
      "#20=IFCLOCALPLACEMENT(#10,#21);\n#21=IFCAXIS2PLACEMENT3D(#22,#23,#24);\n#22=IFCCARTESIANPOINT((10.,0.,0.));\n"
      "#23=IFCDIRECTION((1.,0.,0.));\n#24=IFCDIRECTION((0.,0.,1.));\n"  // z along the parent's x, x along its z
      "#30=IFCDISTRIBUTIONPORT('g30',$,'1',$,$,#31,$,.SOURCE.,.PIPE.,.DRAINAGE.);\n#31=IFCLOCALPLACEMENT(#20,#32);\n"
      "#32=IFCAXIS2PLACEMENT3D(#33,$,$);\n#33=IFCCARTESIANPOINT((1.,2.,3.));\n"
      "#40=IFCDISTRIBUTIONPORT('g40',$,'2',$,$,#41,$,$,$,$);\n#41=IFCLOCALPLACEMENT(#20,#42);\n"
      "#42=IFCAXIS2PLACEMENT2D(#43,$);\n#43=IFCCARTESIANPOINT((5.,0.));\n"));
  const IfcPortData* p = PortOf(m, 30);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->placed) << p->placement_problem;
  // #20 in #10: x' = (0,0,1)->world z, y' = z' x x' = (1,0,0)x(0,0,1) = (0,-1,0) in #10, z' = (1,0,0) in #10.
  // In the world: #10's x is (0,1,0), y is (-1,0,0), z is (0,0,1); so #20's x is world z, its y is
  // -(#10's y) = (1,0,0), its z is #10's x = (0,1,0); its origin (100,200,300) + 10·(0,1,0) = (100,210,300).
  // The port at (1,2,3) in #20: (100,210,300) + 1·(0,0,1) + 2·(1,0,0) + 3·(0,1,0) = (102,213,301).
  ExpectNear(p->at, {102, 213, 301});
  // #32 gives no axis, so the port keeps the Z of its parent #20, which is the world's y.
  ExpectNear(p->dir, {0, 1, 0});
  EXPECT_EQ(p->flow, "SOURCE");
  EXPECT_EQ(p->port_type, "PIPE");
  EXPECT_EQ(p->system_type, "DRAINAGE");
  const IfcPortData* q = PortOf(m, 40);
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(q->placed) << q->placement_problem;
  ExpectNear(q->at, {100, 210, 305});  // (5,0) along #20's x, the world's z
  // A two-dimensional placement turns within its plane, so the port's direction is still #20's Z.
  ExpectNear(q->dir, {0, 1, 0});
}

// A port that cannot be placed stays in the list, with placed false and the reason in
// placement_problem; the file as a whole is still read. The directions (1,0,0) and (2,0,0) are
// parallel despite their lengths and leave no plane to take a Y axis from. The last case brings
// its own unit: 1E308 is a finite double, but in metres it is multiplied by 1000 and overflows the
// limit of about 1.8E308.
TEST(IfcRead, PlacementsThatCannotBeFollowedSayWhy) {
  struct Case {
    const char* placement;
    const char* why;
  } cases[] = {
      {"#11=IFCLOCALPLACEMENT($,#12);#12=IFCAXIS2PLACEMENT3D(#13,#14,$);#13=IFCCARTESIANPOINT((0.,0.,0.));"
       "#14=IFCDIRECTION((0.,0.,0.));",
       "its direction #14 has no length"},
      {"#11=IFCLOCALPLACEMENT($,#12);#12=IFCAXIS2PLACEMENT3D(#13,#14,#15);#13=IFCCARTESIANPOINT((0.,0.,0.));"
       "#14=IFCDIRECTION((1.,0.,0.));#15=IFCDIRECTION((2.,0.,0.));",
       "its placement #11's axis and reference direction are parallel"},
      {"#11=IFCLOCALPLACEMENT($,#12);#12=IFCAXIS2PLACEMENT3D($,$,$);", "its placement #11 has no location"},
      {"#11=IFCLOCALPLACEMENT($,$);", "its placement #11 has no relative placement"},
      {"#11=IFCLOCALPLACEMENT($,#12);#12=IFCAXIS2PLACEMENT3D(#13,$,$);#13=IFCCARTESIANPOINT((1.E308,1.E308,0.));"
       "#1=IFCPROJECT('p',$,'P',$,$,$,$,$,#2);#2=IFCUNITASSIGNMENT((#3));#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);",
       "its point #13 is not a finite point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    const IfcModelData m =
        Read(Ifc("#10=IFCDISTRIBUTIONPORT('g10',$,'1',$,$,#11,$,$,.PIPE.,$);\n" + std::string(c.placement) + "\n"));
    ASSERT_EQ(m.ports.size(), 1u);
    EXPECT_FALSE(m.ports[0].placed);
    EXPECT_EQ(m.ports[0].placement_problem, c.why);
  }
}

// IFC2X3: the element's kind, predefined type, name and size from its type
// object; ports attached by IfcRelConnectsPortToElement; the system.
TEST(IfcRead, Ifc2x3ElementsTakeTheirTypeObjects) {
  // Both ports pass an empty tail to Port, which drops the two attributes IFC4 has after the flow
  // direction and leaves the eight of IFC2X3. The element has no property set of its own: #15 ties
  // it to the type #11, whose set #12 holds the size. #45 gives a set to port #30 but not to #20.
  const IfcModelData m =
      Read(Ifc(Millimetres() +
                   "#10=IFCFLOWCONTROLLER('g10',$,'V-1','A valve',$,$,$,'TAG-1');\n"
                   "#11=IFCVALVETYPE('g11',$,'GLOBE-50',$,$,(#12),$,$,$,.REGULATING.);\n"
                   "#12=IFCPROPERTYSET('g12',$,'Pset_ValveTypeCommon',$,(#13,#14));\n"
                   "#13=IFCPROPERTYSINGLEVALUE('NominalDiameter',$,IFCPOSITIVELENGTHMEASURE(50.),$);\n"
                   "#14=IFCPROPERTYENUMERATEDVALUE('ValveOperation',$,(IFCLABEL('WHEEL'),IFCLABEL('GEAR')),$);\n"
                   "#15=IFCRELDEFINESBYTYPE('g15',$,$,$,(#10),#11);\n" +
                   Port(20, 0, 0, 0, -1, 0, 0, ".SINK.", "") + Port(30, 100, 0, 0, 1, 0, 0, ".SOURCE.", "") +
                   "#40=IFCRELCONNECTSPORTTOELEMENT('g40',$,$,$,#20,#10);\n"
                   "#41=IFCRELCONNECTSPORTTOELEMENT('g41',$,$,$,#30,#10);\n"
                   "#42=IFCPROPERTYSET('g42',$,'Pset_DistributionPortTypePipe',$,(#43,#44));\n"
                   "#43=IFCPROPERTYSINGLEVALUE('ConnectionType',$,IFCLABEL('THREADED'),$);\n"
                   "#44=IFCPROPERTYSINGLEVALUE('NominalDiameter',$,IFCPOSITIVELENGTHMEASURE(40.),$);\n"
                   "#45=IFCRELDEFINESBYPROPERTIES('g45',$,$,$,(#30),#42);\n"
                   "#50=IFCSYSTEM('g50',$,'L-9',$,$);\n#51=IFCRELASSIGNSTOGROUP('g51',$,$,$,(#10),$,#50);\n",
               "IFC2X3"));
  EXPECT_EQ(m.schema, "IFC2X3");
  ASSERT_EQ(m.elements.size(), 1u);
  const IfcElementData& e = m.elements[0];
  // Entity names come back in mixed case though the file has capitals. The occurrence and its type
  // are kept apart, and it is the type that tells this flow controller is a valve.
  EXPECT_EQ(e.entity, "IfcFlowController");
  EXPECT_EQ(e.type_entity, "IfcValveType");
  EXPECT_EQ(e.type_name, "GLOBE-50");
  EXPECT_EQ(e.predefined, "REGULATING");
  EXPECT_EQ(e.name, "V-1");
  EXPECT_EQ(e.tag, "TAG-1");
  EXPECT_EQ(e.description, "A valve");
  ASSERT_TRUE(e.nominal_diameter);
  // 50 comes from the type's property set, while port #30 below has 40 from its own: the two sizes
  // are read separately and neither overwrites the other.
  EXPECT_DOUBLE_EQ(*e.nominal_diameter, 50);
  // The key is the set's name and the property's joined by a dot; the values of an enumerated
  // property are joined by a comma and a blank.
  EXPECT_EQ(e.type_properties.at("Pset_ValveTypeCommon.ValveOperation"), "WHEEL, GEAR");
  ASSERT_EQ(e.ports.size(), 2u);
  // e.ports holds indices into m.ports, not instance numbers; the second one is the port that #41
  // attaches.
  const IfcPortData& out = m.ports[static_cast<std::size_t>(e.ports[1])];
  EXPECT_EQ(out.id, 30);
  EXPECT_EQ(out.flow, "SOURCE");
  EXPECT_EQ(out.connection_type, "THREADED");
  ASSERT_TRUE(out.nominal_diameter);
  EXPECT_DOUBLE_EQ(*out.nominal_diameter, 40);
  ASSERT_EQ(m.systems.size(), 1u);
  EXPECT_EQ(m.systems[0].name, "L-9");
  // Indices into m.elements again, 0 being the valve V-1.
  EXPECT_EQ(m.systems[0].elements, std::vector<int>{0});
}

TEST(IfcRead, SchemasAreNamedWithTheirCorrigenda) {
  for (const char* schema : {"IFC2X3_TC1", "IFC4_ADD2", "IFC4_ADD2_TC1"}) {
    SCOPED_TRACE(schema);
    const auto read = ReadIfcText(Ifc(Millimetres(), schema));
    ASSERT_TRUE(std::holds_alternative<IfcModelData>(read));
    // The fourth character tells how long the plain name is: IFC4_ADD2 has a 4 there and keeps
    // four characters, IFC2X3_TC1 has a 2 and keeps six.
    EXPECT_EQ(std::get<IfcModelData>(read).schema, std::string(schema).substr(0, schema[3] == '4' ? 4 : 6));
  }
  // IFC4X3 and IFC4X1 begin with IFC4 but are other schemas, so matching by prefix alone would let
  // them through. The message quotes the schema as the file writes it.
  for (const char* schema : {"IFC4X3", "IFC2X2_FINAL", "IFC4X1", "CONFIG_CONTROL_DESIGN"}) {
    SCOPED_TRACE(schema);
    const auto read = ReadIfcText(Ifc(Millimetres(), schema));
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read),
              "its schema " + std::string(schema) + " is not one import-ifc reads (IFC4, IFC2X3)");
  }
}

// Text in STEP's encodings comes out as UTF-8.
TEST(IfcRead, NamesAreUtf8) {
  const IfcModelData m = Read(Ifc(Millimetres() + "#10=IFCPIPESEGMENT('g',$,'Stra\\X2\\00DF\\X0\\e',$,$,$,$,$,$);\n"));
  ASSERT_EQ(m.elements.size(), 1u);
  // 00DF is ß, in UTF-8 the bytes C3 9F. The literal is split before the e because a hex escape
  // takes in as many hex digits as follow it, and the e would become part of the second byte's
  // escape.
  EXPECT_EQ(m.elements[0].name,
            "Stra\xC3\x9F"
            "e");
}

}  // namespace
