// Whole component records, one per shape, against lines worked out by hand
// from the fixture's co-ordinates; in millimetres and inches, both write
// methods; SKEY suffix kinds, the size rule, failures and the tapping lookup.
#include "pcf/component_record.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>

#include "branch_goldens.h"
#include "geometry/route_branches.h"
#include "geometry/route_points.h"
#include "host/branches.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/iso_attribute_mapping.h"
#include "mapping/tapping_record.h"
#include "pcf/branch_record.h"
#include "output/pcf_output.h"
#include "output/run_units.h"
#include "pcf/record_family.h"
#include "pcf/record_tail.h"
#include "records_fixture.h"
#include "scratch_dir.h"
#include "shape_goldens.h"
#include "text_compare.h"
#include "vocabulary/vocabulary.h"

namespace {

using pcfgen::test::ReadFile;
using pcfgen::test::SameText;

using records_test::kInches;
using records_test::Method;

using RecordCase = goldens::RecordGolden;

class ComponentRecord : public records_test::MemberRecordsFixture {
 protected:
  // Both methods write `expected` and succeed.
  void ExpectRecord(int code, const char* id, const char* skey, const std::string& expected) {
    for (const Method method : {Method::New, Method::Old}) {
      SCOPED_TRACE(std::string(id) + (method == Method::Old ? " (old method)" : ""));
      HRESULT hr = E_UNEXPECTED;
      EXPECT_TRUE(SameText(Write(method, code, id, skey, &hr), expected));
      EXPECT_EQ(hr, S_OK);
    }
  }  // Each case's record, in both methods.
  void ExpectRecords(std::span<const RecordCase> cases) {
    for (const RecordCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.code) + " " + c.id);
      ExpectRecord(c.code, c.id, c.skey, c.expected);
    }
  }


};

// One record per shape in millimetres (shape_goldens.h).
TEST_F(ComponentRecord, EveryShapeInMillimetres) {
  ExpectRecords(goldens::kShapesInMillimetres);
  // Nothing is logged but the bolts the fixture's bolt table has no row
  // for (the bolt records have tests of their own).
  EXPECT_EQ(LogWithoutMissingBolts(), "");
}

// The branch members (shape_goldens.h).
TEST_F(ComponentRecord, EveryBranchShape) {
  ExpectRecords(goldens::kBranchShapes);
  // The fixture's bolt table has no rows: only the bolt step may log.
  EXPECT_EQ(Log().find("could not be"), std::string::npos) << Log();
}

// A branch member without the ports its shape needs writes no line at all
// and says why in the error log (the text of its catalog key), instead of a
// record at the origin.
TEST_F(ComponentRecord, BranchWithoutRunWritesNothing) {
  struct Case {
    int code;
    const char* id;
    const char* message;
  };
  constexpr const char* kBranches = "[The branch geometry of the component could not be computed. For : ";
  constexpr const char* kBend = "[The geometry of the fabricated or teed bend could not be computed. For : ";
  const Case cases[] = {
      {260, "TEE-NORUN", kBranches}, {221, "TEE-NORUN", kBranches}, {291, "TEE-NORUN", kBranches},
      {260, "BEND-2", kBranches},    {12, "BEND-2", kBend},         {85, "BEND-2", kBend},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.id);
    HRESULT hr = S_OK;
    EXPECT_EQ(Write(Method::New, c.code, c.id, "TE", &hr), "");
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_NE(Log().find(std::string(c.message) + c.id + " ("), std::string::npos) << Log();
  }
}

// An olet states where it sits on its header (the header's branch port, on
// its axis) as CENTRE-POINT and its free end as BRANCH1-POINT; no END-POINT.
TEST_F(ComponentRecord, OletSitsOnItsHeadersBranchPort) {
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(method == Method::Old ? "old method" : "new method");
    HRESULT hr = E_UNEXPECTED;
    EXPECT_TRUE(SameText(WriteBy(pcf::WriteOletRecord, method, "OLET-1", "OL", &hr),
                         goldens::kOlet));
    EXPECT_EQ(hr, S_OK);
    // Port 1 is free and port 2 set onto the header: the end is port 1.
    EXPECT_TRUE(SameText(WriteBy(pcf::WriteOletRecord, method, "OLET-2", "OL", &hr),
                         goldens::kOletFreeAtPort1));
    EXPECT_EQ(hr, S_OK);
  }
  // The fixture's bolt table has no rows: only the bolt step may log.
  EXPECT_EQ(Log().find("could not be"), std::string::npos) << Log();
}

TEST_F(ComponentRecord, OletOnNothingWritesNothingAndIsLogged) {
  HRESULT hr = S_OK;
  EXPECT_EQ(WriteBy(pcf::WriteOletRecord, Method::New, "OLET-FREE", "OL", &hr), "");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Log().find("For : OLET-FREE (neither of its ports is connected)]"), std::string::npos) << Log();
  // A tee is no olet: it has three ports.
  EXPECT_EQ(WriteBy(pcf::WriteOletRecord, Method::New, "TEE-1", "OL", &hr), "");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Log().find("For : TEE-1 (an olet needs exactly two ports)]"), std::string::npos) << Log();
}

// A set-on pipe SO-1 on the header H-1: its branch point is where its port 1
// meets the header's surface, projected onto the header's axis for the
// CENTRE-POINT with the header's size; the branch angle of pi/2 gives 9000.
TEST_F(ComponentRecord, SetOnStatesItsBranchAndAngle) {
  auto header = Part("H-1");
  auto set_on = Part("SO-1");
  ORNListValORNBaseUnknown_var ends;
  ASSERT_EQ(Query<ORNIEnsRoute>(set_on.Get())->GetRouteExtremities(&ends), S_OK);
  ASSERT_EQ(ends.Size(), 2);
  const pcf::SetOnBranch branch{ends.At1(1).Get(), header.Get(), 1.5707963267948966};
  const auto writer = [&](const mapping::RecordCall& call) { return pcf::WriteSetOnRecord("TEE-SET-ON", call, branch); };
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(method == Method::Old ? "old method" : "new method");
    HRESULT hr = E_UNEXPECTED;
    EXPECT_TRUE(SameText(WriteBy(writer, method, "SO-1", "TS", &hr),
                         goldens::kSetOn));
    EXPECT_EQ(hr, S_OK);
  }
  EXPECT_EQ(Log(), "");
}

// A set-on whose geometry cannot be read leaves no lone keyword line; the
// run's own dispatch, which has no branch to give, writes nothing at all.
TEST_F(ComponentRecord, SetOnWithoutGeometryWritesNothing) {
  auto header = Part("H-1");
  auto set_on = Part("SO-1");
  ORNListValORNBaseUnknown_var ends;
  ASSERT_EQ(Query<ORNIEnsRoute>(set_on.Get())->GetRouteExtremities(&ends), S_OK);
  const pcf::SetOnBranch branch{ends.At1(1).Get(), header.Get(), 0.0};
  session_->GetFaults().FailOperation("ORNEnsGeometryServices::GetPointProjectionOnCurve");
  HRESULT hr = S_OK;
  EXPECT_EQ(WriteBy([&](const mapping::RecordCall& call) { return pcf::WriteSetOnRecord("TEE-STUB", call, branch); },
                    Method::New, "SO-1", "TS", &hr),
            "");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Log().find("For : SO-1 ("), std::string::npos) << Log();

  EXPECT_EQ(WriteBy([](const mapping::RecordCall& call) { return pcf::WriteSetOnRecord("TEE-SET-ON", call, {}); },
                    Method::New, "SO-1", "TS", &hr),
            "");
  EXPECT_EQ(hr, S_OK);
  EXPECT_NE(Log().find("For : SO-1 (TEE-SET-ON is written with the pipe it is set onto)]"), std::string::npos) << Log();
}

// A pipe writes the set-on and stub records of its ends set onto a header
// it is selected with: SO-1 stands on H-1's surface (offset 57.15, the
// header's radius), STUB-1 reaches 40 off its axis, inside its bore. Each
// gets its SKEY from the set-on symbol and the end style of its end (BW).
TEST_F(ComponentRecord, PipeWritesTheBranchesSetOntoItsHeader) {
  SetSwitch("LA_3DF_PCFGeneStep2", true);
  struct Case {
    const char* pipe;
    const char* other;  // the second input object
    const char* expected;
  };
  const Case cases[] = {
      {"SO-1", "H-1", goldens::kSetOn},
      {"STUB-1", "H-1", goldens::kStub},
      // Set onto the header's bend: the header's teed bend states it.
      {"SO-BEND", "H-BENT", ""},
      // The header is not selected.
      {"SO-1", "FL-1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pipe) + " with " + c.other);
    ORNListValORNBaseUnknown_var inputs;
    inputs.Append(Part(c.pipe));
    inputs.Append(Part(c.other));
    HRESULT hr = E_UNEXPECTED;
    EXPECT_TRUE(SameText(WriteBy(
                             [&](mapping::RecordCall call) {
                               call.input_objects = &inputs;
                               return pcf::WriteRouteBranches(call);
                             },
                             Method::New, c.pipe, "", &hr),
                         c.expected));
    EXPECT_EQ(hr, S_OK);
  }
  EXPECT_EQ(Log(), "");
  // Without "LA_3DF_PCFGeneStep2" no branch is looked for.
  SetSwitch("LA_3DF_PCFGeneStep2", false);
  ORNListValORNBaseUnknown_var inputs;
  inputs.Append(Part("SO-1"));
  inputs.Append(Part("H-1"));
  EXPECT_EQ(WriteBy(
                [&](mapping::RecordCall call) {
                  call.input_objects = &inputs;
                  return pcf::WriteRouteBranches(call);
                },
                Method::New, "SO-1", ""),
            "");
}

// H-1's set-on and stub by their offsets; H-2's branch port by the offset
// its manager expects of a stub through its wall: radius 57.15 less half its
// wall of 6.02, 54.14 (by the sizes alone, with STUB-2's wall of 2, no kind).
TEST_F(ComponentRecord, BranchConnectionKindsByOffset) {
  struct Case {
    const char* pipe;
    const char* header;
    geometry::BranchKind kind;
    double degrees;
  };
  const Case cases[] = {{"SO-1", "H-1", geometry::BranchKind::SetOn, 90},
                        {"STUB-1", "H-1", geometry::BranchKind::StubInside, 45},
                        {"STUB-2", "H-2", geometry::BranchKind::StubThroughWall, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pipe);
    std::vector<geometry::RouteBranchConnection> found;
    ASSERT_EQ(geometry::ListRouteBranches(Part(c.pipe).Get(), mapping_.Get(), found), S_OK);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].branch_part.Get(), Part(c.header).Get());
    EXPECT_NEAR(found[0].angle, c.degrees * 3.14159265358979323846 / 180.0, 1e-12);
    double angle = 0;
    geometry::BranchKind kind = geometry::BranchKind::None;
    auto header = Part(c.header);
    ORNListValORNBaseUnknown_var ports, elements;
    std::vector<ORNMathPoint> points;
    ASSERT_EQ(Query<ORNIEnsBranchPortsMgr>(header.Get())->ListBranchPorts(&ports, &elements, &points), S_OK);
    ORNPtr<ORNBaseUnknown> connected;
    ASSERT_EQ(ORNEnsProdLinkServices::GetPortConnectedPort(found[0].route_side.Get(), connected), S_OK);
    ASSERT_EQ(geometry::ClassifyBranchConnection(Part(c.pipe).Get(), header.Get(), connected.Get(), angle, kind), S_OK);
    EXPECT_EQ(kind, c.kind);
  }
  // An olet is no routed pipe.
  std::vector<geometry::RouteBranchConnection> found;
  EXPECT_EQ(geometry::ListRouteBranches(Part("OLET-1").Get(), mapping_.Get(), found), E_FAIL);
  EXPECT_EQ(geometry::ListRouteBranches(nullptr, mapping_.Get(), found), E_INVALIDARG);
}

// A branch on a bend belongs to the bend: H-BENT lists SO-BEND at its route
// point 2 with the branch port's place; H-1 has branch ports on no bend.
TEST_F(ComponentRecord, BranchesOnBendsAreListedWithTheirRoutePoint) {
  std::vector<geometry::BendBranch> found;
  ASSERT_EQ(geometry::ListBendBranches(Part("H-BENT").Get(), found), S_OK);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].route_point, 2);
  EXPECT_EQ(found[0].position, ORNMathPoint(500, 500, 0));
  EXPECT_EQ(found[0].part.Get(), Part("SO-BEND").Get());
  ASSERT_EQ(geometry::ListBendBranches(Part("H-1").Get(), found), S_OK);
  EXPECT_TRUE(found.empty());
  // A flange has no branch ports at all.
  ASSERT_EQ(geometry::ListBendBranches(Part("FL-1").Get(), found), S_OK);
  EXPECT_TRUE(found.empty());
}

// Handed an empty SKEY, a set-on is classified as its keyword with the end
// style of its end; a keyword the symbol table does not know fails the
// record before any line and lists the pipe as of no valid type.
TEST_F(ComponentRecord, SetOnOfNoKnownTypeWritesNothing) {
  auto set_on = Part("SO-1");
  ORNListValORNBaseUnknown_var ends;
  ASSERT_EQ(Query<ORNIEnsRoute>(set_on.Get())->GetRouteExtremities(&ends), S_OK);
  const pcf::SetOnBranch branch{ends.At1(1).Get(), Part("H-1").Get(), 0.0};
  HRESULT hr = S_OK;
  EXPECT_EQ(WriteBy([&](const mapping::RecordCall& call) { return pcf::WriteSetOnRecord("CROSS-SET-ON", call, branch); },
                    Method::New, "SO-1", "", &hr),
            "");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Log().find("\n[These components have no valid ISO component type:]\nSO-1 OR CROSS-SET-ON  \n"),
            std::string::npos)
      << Log();
}

// With "LA_3DF_PCFExtraStep3" on, the bend of H-BENT has SO-BEND's branch
// point; the branch is listed, with SO-BEND's size, only when SO-BEND is
// selected too. With the switch off no bend has a branch.
TEST_F(ComponentRecord, BendPointsCarryTheirBranch) {
  SetSwitch("LA_3DF_PCFExtraStep3", true);
  auto header = Part("H-BENT");
  ORNListValORNBaseUnknown_var with, without;
  with.Append(header);
  with.Append(Part("SO-BEND"));
  without.Append(header);
  std::vector<geometry::RouteBendPoint> points;
  const double scale = pcf::LatestRunUnits().CoOrdsScale();
  ASSERT_EQ(geometry::CollectRouteBendPoints(header.Get(), scale, points, nullptr, &with), S_OK);
  ASSERT_EQ(points.size(), 3U);
  EXPECT_TRUE(points[1].BranchListed);
  EXPECT_EQ(points[1].BranchPoint, ORNMathPoint(500, 500, 0));
  EXPECT_EQ(points[1].BranchSize, 50.0);
  EXPECT_FALSE(points[0].BranchListed);
  EXPECT_FALSE(points[2].BranchListed);
  ASSERT_EQ(geometry::CollectRouteBendPoints(header.Get(), scale, points, nullptr, &without), S_OK);
  EXPECT_FALSE(points[1].BranchListed);
  EXPECT_EQ(points[1].BranchPoint, ORNMathPoint(500, 500, 0));
  EXPECT_EQ(points[1].BranchSize, 0.0);
  SetSwitch("LA_3DF_PCFExtraStep3", false);
  ASSERT_EQ(geometry::CollectRouteBendPoints(header.Get(), scale, points, nullptr, &with), S_OK);
  EXPECT_FALSE(points[1].BranchListed);
  EXPECT_EQ(points[1].BranchPoint, ORNMathPoint());
}

// Inches: co-ordinates and sizes with 4 decimals (shape_goldens.h).
TEST_F(ComponentRecord, InchesGiveFourDecimals) {
  UseUnits("in", kInches);
  ExpectRecords(goldens::kShapesInInches);
}

TEST_F(ComponentRecord, SkeySuffixKinds) {
  struct Case {
    const char* what;
    int code;
    const char* id;
    const char* skey;
    HRESULT hr;
    const char* skey_after;
    const char* expected;
  };
  const char* flange_points =
      "    END-POINT 0.00 0.00 0.00 100  \n"
      "    END-POINT 76.20 0.00 0.00 100  \n";
  const std::string flange = std::string("FLANGE \n") + flange_points;
  const std::string valve = std::string("VALVE\n") + flange_points + "    CENTRE-POINT 38.10 0.00 0.00  \n";
  const Case cases[] = {
      {"two characters take the end style, on the record's own copy", 100, "FL-1", "FL", S_OK, "FL",
       "    SKEY FLFL \n"},
      {"three characters: no lookup", 100, "FL-1", "FLG", S_OK, "FLG", "    SKEY FLG \n"},
      {"no end style: the SKEY stays", 100, "FL-NOSTYLE", "FL", S_OK, "FL", "    SKEY FL \n"},
      {"a code of four characters is not appended", 100, "FL-ODD", "FL", S_OK, "FL", "    SKEY FL \n"},
      {"strict: no SKEY line and a failure", 290, "FL-NOSTYLE", "VT", E_FAIL, "VT", ""},
      {"instrument OP is never extended", 130, "FL-1", "OP", S_OK, "OP", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HRESULT hr = S_OK;
    std::string after;
    const std::string text = Write(Method::New, c.code, c.id, c.skey, &hr, &after);
    EXPECT_EQ(hr, c.hr);
    EXPECT_EQ(after, c.skey_after);
    if (c.expected == nullptr) continue;
    EXPECT_TRUE(SameText(text, (c.code == 290 ? valve : flange) + c.expected));
  }
  // A failing lookup names the part and the end style it could not map.
  EXPECT_NE(Log().find("FL-NOSTYLE () "), std::string::npos) << Log();
}

// Before anything is written: a concentric reducer needs a two-character
// SKEY, a nut "BNUT"; with anything else nothing at all is written.
TEST_F(ComponentRecord, FailuresBeforeAnyLine) {
  struct Case {
    int code;
    const char* id;
    const char* skey;
  };
  for (const Case& c : {Case{220, "RED-1", "RCBW"}, Case{190, "DIAL-1", "NUT1"}}) {
    SCOPED_TRACE(c.code);
    HRESULT hr = S_OK;
    EXPECT_EQ(Write(Method::New, c.code, c.id, c.skey, &hr), "");
    EXPECT_EQ(hr, E_FAIL);
  }
}

// Part of a record must never stand alone in the PCF: a component whose
// geometry cannot be read writes no line, keyword-first members included.
TEST_F(ComponentRecord, UnreadableGeometryWritesNothing) {
  session_->GetFaults().FailOperation("ORNIEnsPorts::ListPorts");
  for (const int code : {100, 290, 81, 30, 40}) {
    SCOPED_TRACE(code);
    HRESULT hr = S_OK;
    EXPECT_EQ(Write(Method::New, code, "FL-1", "FL", &hr), "");
    EXPECT_EQ(hr, E_FAIL);
  }
  EXPECT_NE(Log().find("FL-1"), std::string::npos) << Log();
}

// Size rule: end 2 takes end 1's size when its own would be written as 0.
TEST_F(ComponentRecord, SecondEndTakesFirstSizeWhenItWouldShowZero) {
  EXPECT_TRUE(SameText(Write(Method::New, 100, "FL-SMALL-END", "FLG"),
                       "FLANGE \n"
                       "    END-POINT 0.00 0.00 0.00 100  \n"
                       "    END-POINT 76.20 0.00 0.00 100  \n"
                       "    SKEY FLG \n"));
}

TEST_F(ComponentRecord, ClampWithGenerationOffHasOneEnd) {
  SetSwitch("LA_3DF_PCFGeneration", false);
  EXPECT_TRUE(SameText(Write(Method::New, 40, "CLAMP-1", "CLFL"),
                       "CLAMP\n    END-POINT 0.00 0.00 0.00 50  \n    SKEY CLFL \n"));
}

TEST_F(ComponentRecord, EmptySkeyFailsOnlyWithMessagesOn) {
  const std::string expected =
      "FLANGE \n"
      "    END-POINT 0.00 0.00 0.00 100  \n"
      "    END-POINT 76.20 0.00 0.00 100  \n"
      "    SKEY  \n";
  for (const bool messages : {false, true}) {
    SCOPED_TRACE(messages);
    SetSwitch("LA_3DF_PCFMessage", messages);
    HRESULT hr = S_OK;
    EXPECT_TRUE(SameText(Write(Method::New, 100, "FL-1", "", &hr), expected));
    EXPECT_EQ(hr, messages ? E_FAIL : S_OK);
  }
}

TEST_F(ComponentRecord, MissingArgumentsWriteNothing) {
  mapping::RecordCall call;
  const pcf::MemberSpec& flange = *pcf::FindMember(100);
  EXPECT_EQ(pcf::WriteComponentRecord(flange, call), E_INVALIDARG);
  auto part = Part("FL-1");
  call.component = part.Get();
  call.mapping = mapping_.Get();
  EXPECT_EQ(pcf::WriteComponentRecord(flange, call), E_INVALIDARG) << "no sink";
  call.skey = mapping::Skey("FL");
  pcf::ThePcfOutput().old_write_method = true;
  const pcf::PcfSink sink = Sink(nullptr);
  call.sink = &sink;
  EXPECT_EQ(pcf::WriteComponentRecord(flange, call), E_INVALIDARG) << "old method without a stream";
}

// A gasket that fails with "LA_3DF_PCFGeneration" off is a success that is
// not one: the run goes on and lists it with the writers that failed. With
// the switch on the failure is the run's.
TEST_F(ComponentRecord, FailedGasketIsLoggedWithGenerationOff) {
  session_->GetFaults().FailOperation("ORNIEnsPorts::ListPorts");
  SetSwitch("LA_3DF_PCFGeneration", false);
  HRESULT hr = E_UNEXPECTED;
  EXPECT_EQ(Write(Method::New, 120, "GK-1", "", &hr), "");
  EXPECT_EQ(hr, pcf::kRecordNotWritten);
  EXPECT_TRUE(SUCCEEDED(hr));
  EXPECT_EQ(Log().find("could not be written"), std::string::npos) << "the run writes that entry: " << Log();
  SetSwitch("LA_3DF_PCFGeneration", true);
  EXPECT_EQ(Write(Method::New, 120, "GK-1", "", &hr), "");
  EXPECT_EQ(hr, E_FAIL);
}

TEST_F(ComponentRecord, ClosedErrorLogAnswersByMember) {
  pcf::ThePcfOutput().error_log_stream = nullptr;
  struct Case {
    int code;
    HRESULT hr;
  };
  for (const Case c : {Case{100, E_FAIL}, Case{30, E_INVALIDARG}, Case{130, E_INVALIDARG}, Case{290, S_OK}}) {
    SCOPED_TRACE(c.code);
    HRESULT hr = E_UNEXPECTED;
    (void)Write(Method::New, c.code, "FL-1", "FLG", &hr);
    EXPECT_EQ(hr, c.hr);
  }
}

// With "LA_3DF_PCFExtraStep3" on, a member with tapping lookup fails after
// its SKEY line on a part that is no tapping part; one without does not look.
TEST_F(ComponentRecord, TappingLookupNeedsATappingPart) {
  SetSwitch("LA_3DF_PCFExtraStep3", true);
  session_->GetFaults().RefuseInterface("ORNIEnsTappingPart");
  HRESULT hr = S_OK;
  EXPECT_TRUE(SameText(Write(Method::New, 100, "FL-1", "FLG", &hr),
                       "FLANGE \n"
                       "    END-POINT 0.00 0.00 0.00 100  \n"
                       "    END-POINT 76.20 0.00 0.00 100  \n"
                       "    SKEY FLG \n"));
  EXPECT_EQ(hr, E_FAIL);
  (void)Write(Method::New, 161, "FL-1", "LRG", &hr);
  EXPECT_EQ(hr, S_OK);
}

// Each member's keyword line is exact, and is its vocabulary row's keyword
// with the line's ending: what the reader sees is what is written.
TEST(RecordFamily, EveryKeywordLineIsExactAndItsVocabularyKeyword) {
  for (const pcf::MemberSpec& m : pcf::AllMembers()) {
    SCOPED_TRACE(m.code);
    const std::string line = m.keyword_line;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_NE(line[0], ' ');
    EXPECT_EQ(pcf::FindMember(m.code), &m);
    const vocabulary::Term* type = vocabulary::FindType(m.code);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->writer, vocabulary::Writer::ComponentRecord);
    const std::size_t end = line.find_last_not_of(" \n");
    EXPECT_EQ(line.substr(0, end + 1), type->keyword);
  }
}

// The family has a row for exactly the types the vocabulary gives it.
TEST(RecordFamily, HasARowForEveryTypeTheVocabularyGivesIt) {
  for (const vocabulary::Term& t : vocabulary::AllTerms()) {
    if (t.code == 0) continue;
    EXPECT_EQ(pcf::FindMember(t.code) != nullptr, t.writer == vocabulary::Writer::ComponentRecord) << t.code;
  }
}

}  // namespace
