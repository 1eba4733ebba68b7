// The end-connection pass against records worked out by hand from the ends
// fixture: a pump, a nozzle, two lines that meet, a part left out of the
// selection and a support, both write methods.
#include "pcf/end_connections.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "end_goldens.h"
#include "host/design.h"
#include "host/piping_mapping.h"
#include "mapping/iso_attribute_mapping.h"
#include "records_fixture.h"
#include "scratch_dir.h"
#include "text_compare.h"

namespace {

using pcfgen::test::SameText;
using records_test::Method;

using goldens::kFlangePairEnd;
using goldens::kLeftOutEnd;
using goldens::kLineBEnd;
using goldens::kNozzleEnd;
using goldens::kPumpEnd;

// Each test opens the ends project through the base fixture, runs the pass with Pass() and
// compares the text it wrote with a golden record. The objects the pass rejected stay in unusable_
// until the next Pass(), so a test can look at them after the text.
class EndConnections : public records_test::RecordsFixture {
 protected:
  std::string Project() const override { return PCFGEN_FIXTURES "/records/ends"; }
  void SetUp() override {
    RecordsFixture::SetUp();
    mapping_ = MakeObject<ORNEPipISOAttributeMapping>();
    root_ = Query<ORNIPLMNavOccurrence>(Part("PLANT"));
  }
  // The list and both pointers hold objects that came from the base fixture's project, so they are
  // let go before the base tears down.
  void TearDown() override {
    unusable_ = ORNListValORNBaseUnknown_var();
    root_.Reset();
    mapping_.Reset();
    RecordsFixture::TearDown();
  }

  // The pass over the parts `ids` ("" stands for a null object).
  std::string Pass(Method method, std::initializer_list<const char*> ids, HRESULT* hr = nullptr) {
    ORNListValORNBaseUnknown_var objects;
    for (const char* id : ids) objects.Append(*id == '\0' ? ORNPtr<ORNBaseUnknown>() : Part(id));
    // A new list for each pass, so the size a test reads belongs to the latest call even when one
    // test calls Pass() several times.
    unusable_ = ORNListValORNBaseUnknown_var();
    // Starts as a failure code: if the callback never ran, the tests that expect S_OK would fail
    // instead of passing by accident.
    HRESULT result = E_UNEXPECTED;
    const std::string text = Written(method, scratch_.Path("ends.pcf"), [&](const pcf::PcfSink& sink) {
      result = pcf::WriteEndConnections(root_.Get(), objects, mapping_.Get(), sink, unusable_);
    });
    if (hr != nullptr) *hr = result;
    return text;
  }

  ORNPtr<ORNICluISOAttributeMapping> mapping_;
  ORNPtr<ORNIPLMNavOccurrence> root_;
  ORNListValORNBaseUnknown_var unusable_;
  testing_support::ScratchDir scratch_;
};

TEST_F(EndConnections, EachKindOfEndInBothMethods) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> selection;
    std::string expected;
  };
  // An end is written only where the part across the joint is not selected or belongs to another
  // line. With FL-EQ and FL-A2 both selected, their joint at x = 100 gives no record; with FL-A2
  // but not FL-EQ, the same joint appears as kFlangePairEnd. The joint at x = 200 gives one record
  // even when both of its flanges are selected.
  const Case cases[] = {
      {"the pump; FL-EQ to FL-A2 is inside the line", {"FL-EQ", "FL-A2"}, std::string(kPumpEnd) + kLineBEnd},
      {"both lines selected: their joint once, though 0.004 apart",
       {"FL-A2", "FL-B1"},
       std::string(kFlangePairEnd) + kLineBEnd},
      {"the support is no end; FL-U is not selected", {"FL-S"}, kLeftOutEnd},
      {"FL-U selected too: nothing", {"FL-S", "FL-U"}, ""},
      {"a nozzle, selected or not", {"NZ-1", "FL-N"}, kNozzleEnd},
      {"equipment and supports themselves say nothing", {"E-1", "SHOE-1"}, ""},
  };
  for (const Case& c : cases) {
    for (const Method method : {Method::New, Method::Old}) {
      SCOPED_TRACE(std::string(c.name) + (method == Method::Old ? " (old method)" : ""));
      HRESULT hr = E_UNEXPECTED;
      EXPECT_TRUE(SameText(Pass(method, c.selection, &hr), c.expected));
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(unusable_.Size(), 0);
    }
  }
}

// The joint at x = 200 seen from FL-B1 gives SP-A1 and L-A, while from FL-A2 it gives SP-B1 and
// L-B: the record names the line across the joint.
TEST_F(EndConnections, TheOtherSideOfAJointNamesTheFirstSidesLine) {
  EXPECT_TRUE(SameText(Pass(Method::New, {"FL-B1"}), goldens::kOtherSideEnd));
}

TEST_F(EndConnections, AnUnusableObjectIsSkippedAndTheRestStillWritten) {
  HRESULT hr = S_OK;
  EXPECT_TRUE(
      SameText(Pass(Method::New, {"FL-EQ", "", "FL-S"}, &hr), std::string(kPumpEnd) + kFlangePairEnd + kLeftOutEnd));
  // One bad object turns the result into E_FAIL although the other parts' records were written.
  EXPECT_EQ(hr, E_FAIL);
  // Asserted, not just expected, because the next line reads the first entry, which must exist.
  ASSERT_EQ(unusable_.Size(), 1);
  EXPECT_FALSE(unusable_.At1(1));
}

TEST_F(EndConnections, NothingWithGenerationOffOrWithoutInputs) {
  SetSwitch("LA_3DF_PCFGeneration", false);
  HRESULT hr = E_UNEXPECTED;
  EXPECT_EQ(Pass(Method::New, {"FL-EQ"}, &hr), "");
  EXPECT_EQ(hr, S_OK);
  // Switched on again so that the empty selection is what decides the second result: generation
  // off gives S_OK, no objects gives E_INVALIDARG.
  SetSwitch("LA_3DF_PCFGeneration", true);
  EXPECT_EQ(Pass(Method::New, {}, &hr), "");
  EXPECT_EQ(hr, E_INVALIDARG);
}

}  // namespace
