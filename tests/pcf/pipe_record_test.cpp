// Pipes as PCF records: straight and routed pipes, bends, insulation
// symbols, split points and supports, against lines worked out by hand from
// the fixture's co-ordinates, in millimetres and inches, both write methods.
#include "pcf/pipe_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "branch_goldens.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/iso_attribute_mapping.h"
#include "output/pcf_output.h"
#include "output/run_units.h"
#include "pcf/support_record.h"
#include "joint_goldens.h"
#include "pipe_goldens.h"
#include "records_fixture.h"
#include "scratch_dir.h"
#include "text_compare.h"
#include "welds_fixture.h"

namespace {

using pcfgen::test::SameText;

using records_test::kInches;
using records_test::kMillimetres;

using records_test::Method;

class PipeRecord : public records_test::RecordsFixture {
 protected:
  std::string Project() const override { return PCFGEN_FIXTURES "/records/pipes"; }
  void SetUp() override {
    RecordsFixture::SetUp();
    pcf::LatestRunUnits().length_factor = kMillimetres;
    mapping_ = MakeObject<ORNEPipISOAttributeMapping>();
  }
  void TearDown() override {
    mapping_.Reset();
    RecordsFixture::TearDown();
  }

  // What `write` puts into the PCF with `method`; its result in `hr`.
  std::string Capture(Method method, const std::function<HRESULT(const pcf::PcfSink&)>& write, HRESULT* hr = nullptr) {
    HRESULT result = E_UNEXPECTED;
    const std::string text =
        Written(method, scratch_.Path("pipe.pcf"), [&](const pcf::PcfSink& sink) { result = write(sink); });
    if (hr != nullptr) *hr = result;
    return text;
  }

  // The PIPE writer on part `id`, with the split-point option `split`.
  std::string WritePipe(Method method, const char* id, HRESULT* hr = nullptr, bool split = true,
                        int kind = ORN_SELECTION_NONE) {
    auto part = Part(id);
    return Capture(
        method,
        [&](const pcf::PcfSink& sink) {
          mapping::RecordCall call;
          call.component = part.Get();
          call.mapping = mapping_.Get();
          call.sink = &sink;
          call.written_supports = &supports_;
          call.selection_kind = kind;
          call.split_points = &split;
          return pcf::WritePipeRecord(call);
        },
        hr);
  }

  // Both methods write `expected` and succeed.
  void ExpectPipe(const char* id, const std::string& expected) {
    for (const Method method : {Method::New, Method::Old}) {
      SCOPED_TRACE(std::string(id) + (method == Method::Old ? " (old method)" : ""));
      HRESULT hr = E_UNEXPECTED;
      EXPECT_TRUE(SameText(WritePipe(method, id, &hr), expected));
      EXPECT_EQ(hr, S_OK);
    }
  }

  ORNPtr<ORNICluISOAttributeMapping> mapping_;
  mapping::WrittenSupports supports_;
  testing_support::ScratchDir scratch_;
};


// What the file host answers of the bent pipe: the insulation covers pieces
// in the writer's numbering (from 1), measured corner to corner; route
// point 2 on the first straight starts no piece of its own.
TEST_F(PipeRecord, HostAnswersPiecesSupportsAndInsulationEnds) {
  struct Case {
    const char* insulation;
    int start, end;
    double metres;
  };
  // Insulation is measured to the corner and not to the tangent point. INS-A runs from (0, 0, 0)
  // to (1000, 0, 0), which is 1.0 m although the straight written there is 850 mm. INS-B runs from
  // the corner to (1000, 800, 0), which is 0.8 m against a straight of 650 mm.
  for (const Case& c : {Case{"INS-A", 1, 2, 1.0}, Case{"INS-B", 2, 3, 0.8}}) {
    SCOPED_TRACE(c.insulation);
    auto route = Query<ORNIL3dInsulationRoute>(Part(c.insulation));
    ASSERT_TRUE(route);
    int start = 0, end = 0;
    ASSERT_EQ(route->GetInsulationSegmentRange(&start, &end), S_OK);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    double metres = 0;
    ASSERT_EQ(route->GetInsulationLength(&metres), S_OK);
    EXPECT_NEAR(metres, c.metres, 1e-12);
    ORNListValORNBaseUnknown_var ends;
    ASSERT_EQ(route->GetInsulationExtremities(&ends), S_OK);
    ASSERT_EQ(ends.Size(), 2);
    EXPECT_TRUE(Query<ORNISpecObject>(ends.At1(1)));
  }
  auto pipe = Query<ORNIL3dRoute>(Part("PIPE-BENT"));
  ASSERT_TRUE(pipe);
  ORNListValORNBaseUnknown_var supports;
  ORNListValInt points;
  ASSERT_EQ(pipe->ListRouteSupports(&supports, &points), S_OK);
  ASSERT_EQ(supports.Size(), 1);
  ASSERT_EQ(points.Size(), 1);
  // Supports and points are parallel lists, so entry 1 here belongs to support 1. The number is a
  // route point, not a piece in the writer's numbering.
  EXPECT_EQ(points.At1(1), 2);
  ORNUnicodeString id;
  EXPECT_EQ(ORNEnsPLMServices::GetPLMID(supports.At1(1).Get(), id), S_OK);
  EXPECT_EQ(id.Utf8(), "SHOE-1");
  auto split = Query<ORNIEnsManagePCFSplitPoint>(Part("PIPE-BENT"));
  ASSERT_TRUE(split);
  ORNListValORNMathPoint at;
  ASSERT_EQ(split->GetSplitPoints(&at), S_OK);
  ASSERT_EQ(at.Size(), 1);
  EXPECT_EQ(at.At1(1), ORNMathPoint(1000, 400, 0));  // millimetres, as the host holds them
}

TEST_F(PipeRecord, StraightPipeWithItsEndStylesAndLength) {
  // With the generation switch on, each end carries its own style: BW at the start and PL at the
  // far end.
  ExpectPipe("PIPE-STRAIGHT", goldens::kStraightPipe);
  // Without "LA_3DF_PCFGeneration" both ends carry the route's code as a whole.
  SetSwitch(orn::sw::kPCFGeneration, false);
  ExpectPipe("PIPE-STRAIGHT",
             "PIPE\n"
             "    END-POINT 0.00 0.00 0.00 100 BW \n"
             "    END-POINT 1000.00 0.00 0.00 100 BW \n"
             "    MESSAGE\n"
             "    TEXT Straight Length=1000\n");
}

TEST_F(PipeRecord, RoutedPipeWithBendInsulationSplitPointAndSupport) {
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(method == Method::Old ? "old method" : "new method");
    supports_ = mapping::WrittenSupports{};
    HRESULT hr = E_UNEXPECTED;
    EXPECT_TRUE(SameText(WritePipe(method, "PIPE-BENT", &hr), goldens::kBentPipe));
    EXPECT_EQ(hr, S_OK);
    // The shoe has no item code of its own: its record names its reference,
    // and MATERIALS the same; the run finds the support by its own identifier.
    ASSERT_EQ(supports_.parts.Size(), 1);
    EXPECT_EQ(supports_.parts.At1(1).Get(), Part("SHOE-1").Get());
    ASSERT_EQ(supports_.item_codes.Size(), 1);
    EXPECT_EQ(supports_.item_codes.At1(1).Utf8(), "SHOE-REF");
    ASSERT_EQ(supports_.ids.Size(), 1);
    EXPECT_EQ(supports_.ids.At1(1).Utf8(), "SHOE-1");
  }
}

TEST_F(PipeRecord, PiecesAndBendsAtTheEdges) {
  struct Case {
    const char* pipe;
    const char* expected;
  };
  // PIPE-TWO-BENDS has corners 300 apart and radius 150, so the tangents use up 150 + 150 and
  // leave a straight of length 0, which is still written. PIPE-ENDS-IN-BEND stops at the bend's
  // far tangent point, and no empty PIPE follows it.
  for (const goldens::PipeGolden& c : goldens::kPipeEdges) ExpectPipe(c.pipe, c.expected);
}

TEST_F(PipeRecord, InchesForPointsSizesRadiusLengthsAndSplitPoints) {
  UseUnits("in", kInches);
  pcf::LatestRunUnits().length_factor = kInches;
  ExpectPipe("PIPE-IMP", goldens::kInchPipe);
}

TEST_F(PipeRecord, LengthsAreInLengthUnits) {
  // Co-ordinates in millimetres, lengths in metres.
  pcf::LatestRunUnits().length_factor = 1.0;
  ExpectPipe("PIPE-STRAIGHT",
             "PIPE\n"
             "    END-POINT 0.00 0.00 0.00 100 BW \n"
             "    END-POINT 1000.00 0.00 0.00 100 PL \n"
             "    MESSAGE\n"
             "    TEXT Straight Length=1\n");
}

TEST_F(PipeRecord, NoLengthMessagesWithEitherSwitch) {
  for (const char* name : {orn::sw::kPCFNoStraightlength, orn::sw::kPCFMessage}) {
    SCOPED_TRACE(name);
    // Both switches are turned off first, so that each pass shows the effect of one switch alone.
    SetSwitch(orn::sw::kPCFNoStraightlength, false);
    SetSwitch(orn::sw::kPCFMessage, false);
    SetSwitch(name, true);
    const std::string pcf = WritePipe(Method::New, "PIPE-ENDS-IN-BEND");
    EXPECT_EQ(pcf.find("MESSAGE"), std::string::npos) << pcf;
    // The bend record itself has to remain; the switches take away just its message lines.
    EXPECT_NE(pcf.find("    BEND-RADIUS 150.0000\n"), std::string::npos) << pcf;
  }
}

TEST_F(PipeRecord, SplitPointsOnlyWhenAskedAndForTheRightSelection) {
  struct Case {
    bool option;
    bool on;
    int kind;
    bool written;
  };
  const Case cases[] = {
      {true, true, ORN_SELECTION_PIPELINE, true}, {true, true, ORN_SELECTION_NONE, true},
      {true, true, ORN_SELECTION_OBJECT, false},  {true, true, ORN_SELECTION_SPOOL, false},
      {false, true, ORN_SELECTION_PIPELINE, false}, {true, false, ORN_SELECTION_PIPELINE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << " switch " << c.on << " kind " << c.kind);
    SetSwitch(orn::sw::kPCFSplitPoint, c.on);
    HRESULT hr = E_UNEXPECTED;
    const std::string pcf = WritePipe(Method::New, "PIPE-BENT", &hr, c.option, c.kind);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(pcf.find("ISO-SPLIT-POINT\n    CO-ORDS 1000.00 400.00 0.00\n") != std::string::npos, c.written) << pcf;
  }
}

TEST_F(PipeRecord, RouteThatCannotBeReadIsLoggedAndWritesNothing) {
  for (const Method method : {Method::New, Method::Old}) {
    HRESULT hr = S_OK;
    // The output is empty as a whole: the route has to be read before the first line is written,
    // or a partial pipe would be left in the PCF.
    EXPECT_EQ(WritePipe(method, "PIPE-NORADIUS", &hr), "");
    EXPECT_EQ(hr, E_FAIL);
  }
  EXPECT_NE(Log().find("PIPE-NORADIUS: route point 2 has no bend radius and the route no default one"),
            std::string::npos)
      << Log();
  HRESULT hr = S_OK;
  // A support is no route. It fails in the same way as a broken pipe, and the log must name it by
  // its identifier.
  EXPECT_EQ(WritePipe(Method::New, "SHOE-1", &hr), "");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Log().find("SHOE-1: "), std::string::npos) << Log();
}

TEST_F(PipeRecord, NoInsulationSymbolsWithoutInsulation) {
  SetSwitch(orn::sw::kPCFCreationWithoutInsulation, true);
  const std::string pcf = WritePipe(Method::New, "PIPE-BENT");
  EXPECT_EQ(pcf.find("INSULATION-SYMBOL"), std::string::npos) << pcf;
  // The support has to stay, which shows that the switch removes the insulation symbols and not
  // all the records that follow the pipe.
  EXPECT_NE(pcf.find("SUPPORT\n"), std::string::npos) << pcf;
}

TEST_F(PipeRecord, MissingArguments) {
  mapping::RecordCall call;
  EXPECT_EQ(pcf::WritePipeRecord(call), E_INVALIDARG);
  auto part = Part("PIPE-STRAIGHT");
  call.component = part.Get();
  EXPECT_EQ(pcf::WritePipeRecord(call), E_INVALIDARG);  // no mapping service
  call.mapping = mapping_.Get();
  EXPECT_EQ(pcf::WritePipeRecord(call), E_INVALIDARG);  // no sink
  pcf::ThePcfOutput().old_write_method = true;
  const pcf::PcfSink sink = Sink(nullptr);
  call.sink = &sink;
  EXPECT_EQ(pcf::WritePipeRecord(call), E_INVALIDARG);  // old method without a stream
  EXPECT_EQ(pcf::WriteSplitPoints(nullptr, sink, ORN_SELECTION_PIPELINE), E_INVALIDARG);
}

// The run's own SUPPORT record: at the support's port, or half-way between
// two; its direction is the way its port points, or from end 1 to end 2.
TEST_F(PipeRecord, SupportRecordAtItsPorts) {
  for (const goldens::SupportGolden& c : goldens::kSupports) {
    for (const Method method : {Method::New, Method::Old}) {
      SCOPED_TRACE(std::string(c.support) + (method == Method::Old ? " (old method)" : ""));
      auto part = Part(c.support);
      HRESULT hr = E_UNEXPECTED;
      const std::string pcf = Capture(
          method,
          [&](const pcf::PcfSink& sink) {
            mapping::RecordCall call;
            call.component = part.Get();
            call.mapping = mapping_.Get();
            call.sink = &sink;
            call.skey = mapping::Skey("01HG");
            return pcf::WriteSupportRecord(call);
          },
          &hr);
      EXPECT_TRUE(SameText(pcf, c.expected));
      EXPECT_EQ(hr, S_OK);
    }
  }
}

// No keyword line without its point: a support whose size cannot be stated
// (on a pipe without a nominal size, or a support of its own without one)
// leaves no line and fails, so the run can write it another way or report it.
TEST_F(PipeRecord, ASupportWithoutASizeLeavesNoLine) {
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(method == Method::Old ? "old method" : "new method");
    auto support = Part("SHOE-2");
    auto pipe = Part("PIPE-NOSIZE");
    auto route = Query<ORNIL3dRoute>(pipe);
    ASSERT_TRUE(route);
    HRESULT hr = E_UNEXPECTED;
    ORNUnicodeString item_code("untouched");
    EXPECT_EQ(Capture(
                  method,
                  [&](const pcf::PcfSink& sink) {
                    return pcf::WritePipeSupportRecord(support.Get(), route.Get(), pipe.Get(), mapping_.Get(), 2,
                                                       item_code, sink);
                  },
                  &hr),
              "");
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(item_code.Utf8(), "");
    auto own = Part("SHOE-NOSIZE");
    EXPECT_EQ(Capture(
                  method,
                  [&](const pcf::PcfSink& sink) {
                    mapping::RecordCall call;
                    call.component = own.Get();
                    call.mapping = mapping_.Get();
                    call.sink = &sink;
                    call.skey = mapping::Skey("01HG");
                    return pcf::WriteSupportRecord(call);
                  },
                  &hr),
              "");
    EXPECT_EQ(hr, E_FAIL);
  }
}

// A routed pipe is written whole or not at all: without an options row for
// its bends it leaves no line, and the log names the row; without one for
// its pieces, a straight pipe alike.
class PipeRecordWithoutOptions : public PipeRecord {
 protected:
  std::string Project() const override { return copy_.Dir(); }
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy(PCFGEN_FIXTURES "/records/pipes", copy_.Dir(), fs::copy_options::recursive);
    std::ofstream(copy_.Path("tables/ISOComponentOptions.csv"), std::ios::binary)
        << "COMPONENT-IDENTIFIER,COMPONENT-OPTION\n"
        << rows_;
    PipeRecord::SetUp();
  }
  testing_support::ScratchDir copy_;
  const char* rows_ = "PIPE,INSULATION ON\n";
};

TEST_F(PipeRecordWithoutOptions, ARoutedPipeWithoutItsBendsRowLeavesNoLine) {
  HRESULT hr = E_UNEXPECTED;
  EXPECT_EQ(WritePipe(Method::New, "PIPE-TWO-BENDS", &hr), "");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(Log(), "\n[The component options could not be mapped. For : PIPE-TWO-BENDS (ISOComponentOptions has no row for BEND-ANGLE)]\n");
}

class PipeRecordWithoutPipeOptions : public PipeRecordWithoutOptions {
 protected:
  void SetUp() override {
    rows_ = "BEND-ANGLE,INSULATION ON\n";
    PipeRecordWithoutOptions::SetUp();
  }
};

TEST_F(PipeRecordWithoutPipeOptions, APipeWithoutItsRowLeavesNoLine) {
  for (const char* pipe : {"PIPE-STRAIGHT", "PIPE-TWO-BENDS"}) {
    SCOPED_TRACE(pipe);
    HRESULT hr = E_UNEXPECTED;
    EXPECT_EQ(WritePipe(Method::New, pipe, &hr), "");
    EXPECT_EQ(hr, E_FAIL);
  }
  EXPECT_EQ(Log(),
            "\n[The component options could not be mapped. For : PIPE-STRAIGHT (ISOComponentOptions has no row for PIPE)]\n"
            "\n[The component options could not be mapped. For : PIPE-TWO-BENDS (ISOComponentOptions has no row for PIPE)]\n");
}

// A pipe with a weld at its joint: the straight length is a line of the PIPE
// record, so it comes before the WELD record (after it, a reader takes it for
// the weld's). PIPE-B of the joints fixture, butt-welded at (400, 500, 0) to
// the socket of EL-B; without "LA_3DF_PCFGeneration" no bolts, and both ends
// carry the route's BW.
class PipeRecordJoints : public records_test::WeldsFixture {};

TEST_F(PipeRecordJoints, TheLengthComesBeforeTheJointWeld) {
  SetSwitch(orn::sw::kPCFGeneration, false);
  pcf::LatestRunUnits().length_factor = kMillimetres;
  StartRun({"PIPE-B", "EL-B"});
  auto mapping = MakeObject<ORNEPipISOAttributeMapping>();
  auto part = Part("PIPE-B");
  mapping::RecordCall call;
  call.component = part.Get();
  call.mapping = mapping.Get();
  HRESULT hr = E_UNEXPECTED;
  const std::string pcf = Written(
      [&](const pcf::PcfSink& sink) {
        call.sink = &sink;
        return pcf::WritePipeRecord(call);
      },
      &hr);
  EXPECT_EQ(hr, S_OK) << Log();
  EXPECT_TRUE(SameText(pcf,
                       "PIPE\n"
                       "    END-POINT 0.00 500.00 0.00 100 BW \n"
                       "    END-POINT 400.00 500.00 0.00 100 BW \n"
                       "    MESSAGE\n"
                       "    TEXT Straight Length=400\n" +
                           std::string(goldens::kPartAndRouteWeld)));
}

}  // namespace
