// Joint WELD records against lines worked out by hand from the joints
// fixture: parts, a part and a route, the four ways two routes meet, the
// joint registry, scopes, and inch bores.
#include "pcf/joint_weld.h"
#include "pcf/weld_component.h"

#include <gtest/gtest.h>

#include <array>

#include "host/isogen.h"
#include "host/object_model.h"
#include "joint_goldens.h"
#include "mapping/iso_attribute_mapping.h"
#include "output/pcf_output.h"
#include "scratch_dir.h"
#include "text_compare.h"
#include "welds_fixture.h"

namespace {

using records_test::kInches;

class JointWeld : public records_test::WeldsFixture {
 protected:
  std::string Weld(const char* id, HRESULT expected = S_OK) {
    auto part = Part(id);
    HRESULT hr = E_UNEXPECTED;
    std::string text = Written([&](const pcf::PcfSink& s) { return pcf::WriteJointWeld(part.Get(), s); }, &hr);
    EXPECT_EQ(hr, expected) << id;
    return text;
  }
};

// Two parts: the end styles of the two ports, at the component's port, with
// the port's size; "USER-DEFINED" values are left out, the others keep the
// table's order.
TEST_F(JointWeld, TwoPartsAreWeldedAtTheirPorts) {
  EXPECT_EQ(Weld("FL-A"), goldens::kPartsWeld);
  EXPECT_EQ(Log(), "");
}

// A part and a route: the part's end style comes first from either side, so
// the pair (SW, BW) is asked for whichever is written.
TEST_F(JointWeld, APartAndARouteGiveThePartsEndStyleFirst) {
  const std::string expected = goldens::kPartAndRouteWeld;
  EXPECT_EQ(Weld("PIPE-B"), expected);
  EXPECT_EQ(Weld("EL-B"), expected);
}

// Two routes meet by any pair of their ends; the component's end style
// comes first, at the other route's point.
TEST_F(JointWeld, TwoRoutesMeetByAnyOfTheirEnds) {
  for (const goldens::JointGolden& c : goldens::kRouteWelds) EXPECT_EQ(Weld(c.id), c.expected) << c.id;
}

// In a run a joint is written by whichever of its parts comes first, once.
TEST_F(JointWeld, ARunWritesAJointOnceWhicheverPartComesFirst) {
  for (const std::array<const char*, 2>& order : {std::array{"FL-A", "EL-A"}, std::array{"EL-A", "FL-A"}}) {
    StartRun({order[0], order[1]});
    const std::string first = Weld(order[0]), second = Weld(order[1]);
    EXPECT_NE(first.find("WELD\n    END-POINT 100.00 0.00 0.00 100\n"), std::string::npos) << order[0];
    EXPECT_EQ(second, "") << order[1];
  }
  // Route and part alike.
  StartRun({"EL-B", "PIPE-B", "R-2", "R-1"});
  EXPECT_NE(Weld("EL-B"), "");
  EXPECT_EQ(Weld("PIPE-B"), "");
  EXPECT_NE(Weld("R-2"), "");
  EXPECT_EQ(Weld("R-1"), "");
}

// Without its neighbour in the run, or with the neighbour in another spool
// when the run is over a spool, a part gets no joint weld.
TEST_F(JointWeld, TheScopeLeavesOutPartsOutsideIt) {
  StartRun({"FL-A"});
  EXPECT_EQ(Weld("FL-A"), "") << "EL-A is not in the run";
  StartRun({"FL-A", "EL-A"}, ORN_SELECTION_SPOOL);
  EXPECT_EQ(Weld("FL-A"), "") << "EL-A is in spool S-2";
  StartRun({"FL-A", "EL-A"}, ORN_SELECTION_PIPELINE);
  EXPECT_NE(Weld("FL-A"), "") << "both are on line L-1";
}

// No weld type for the pair (RF, RF of a gasket joint), no end style (a weld
// part's), or no connection: nothing, and the joint stays open.
TEST_F(JointWeld, AJointWithoutWeldTypeWritesNothingAndIsNotMarked) {
  StartRun({"FLG-1", "GK-1", "R-4", "R-3"});
  EXPECT_EQ(Weld("GK-1"), "");
  EXPECT_EQ(Weld("R-4"), "") << "(G, E) has no row";
  EXPECT_NE(Weld("R-3"), "") << "so R-3 still writes the joint as (E, G)";
  EXPECT_EQ(Weld("FL-BARE-1"), "");
}

// EL-W and the weld part W-1 meet BW to BW: the joint is W-1's own record.
TEST_F(JointWeld, AJointAtAWeldPartIsThatPartsRecord) {
  StartRun({"W-1", "EL-W"});
  EXPECT_EQ(Weld("EL-W"), "");
}

// Inch bores: the size by the line writers' rule (4 decimals), not cut to a
// whole number; co-ordinates with 4 decimals, as the END-POINTs of the pipe
// ends the weld joins.
TEST_F(JointWeld, InchBoresKeepTheirFraction) {
  UseUnits("in", kInches);
  EXPECT_EQ(Weld("SW-A"), goldens::kInchWeld);
}

TEST_F(JointWeld, BothMethodsWriteTheSameRecord) {
  const std::string old_method = Weld("FL-A");
  auto& out = pcf::ThePcfOutput();
  out.old_write_method = false;
  testing_support::ScratchDir scratch;
  const std::string path = scratch.Path("joint.pcf");
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path)), S_OK);
  EXPECT_EQ(pcf::WriteJointWeld(Part("FL-A").Get(), Sink(nullptr)), S_OK);
  ASSERT_EQ(out.ClosePcfFile(), S_OK);
  EXPECT_EQ(pcfgen::test::ReadFile(path), old_method);
}

TEST_F(JointWeld, MissingArgumentsAreRefused) {
  EXPECT_EQ(pcf::WriteJointWeld(nullptr, Sink(nullptr)), E_INVALIDARG);
  EXPECT_EQ(pcf::WriteJointWeld(Part("FL-A").Get(), Sink(nullptr)), E_INVALIDARG) << "old method without stream";
}

// Weld parts, type code 300.
class WeldComponent : public records_test::WeldsFixture {
 protected:
  std::string Record(const char* id, HRESULT expected = S_OK) {
    auto part = Part(id);
    auto mapping = MakeObject<ORNEPipISOAttributeMapping>();
    const mapping::Skey skey("WW");
    mapping::RecordCall call;
    call.component = part.Get();
    call.mapping = mapping.Get();
    call.skey = skey;
    HRESULT hr = E_UNEXPECTED;
    std::string text = Written(
        [&](const pcf::PcfSink& s) {
          call.sink = &s;
          return pcf::WriteWeldComponent(call);
        },
        &hr);
    EXPECT_EQ(hr, expected) << id;
    return text;
  }
};

// "WELD " with its blank, the two ends at the weld's size, its SKEY (the
// weld states no end style to add); no joint weld of its own although its
// ends would make a butt weld with EL-W; its bolt lookup finds none for DN80.
TEST_F(WeldComponent, AWeldPartIsItsOwnRecord) {
  StartRun({"W-1", "EL-W"});
  EXPECT_EQ(Record("W-1"), goldens::kWeldPart);
  EXPECT_NE(Log().find("[ISO-BoltMapping]\nThe ISOBoltMapping table has no bolt for WELD-REF OR WELD of nominal size DN80."),
            std::string::npos)
      << Log();
}

// With "LA_3DF_PCFGeneration" on a branch weld belongs to its branch
// connection: no record, and a failure only when what it connects cannot
// be classified; with the switch off it is a weld like any other.
TEST_F(WeldComponent, ABranchWeldWritesNoRecord) {
  EXPECT_EQ(Record("BW-1"), "");
  EXPECT_EQ(Record("BW-2", E_FAIL), "") << "NOSYMBOL-1 has no symbol";
  SetSwitch("LA_3DF_PCFGeneration", false);
  EXPECT_EQ(Record("BW-1"), goldens::kBranchWeldPart);
}

}  // namespace
