// Whole attribute blocks under their records, worked out by hand from the
// fixture's attributes and tables: every line a row can give, in order and
// with its spacing, both write methods; options, insulation, messages at
// joints written once, tappings by port.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "attributes/end_connection_lines.h"
#include "filehost/tables/tables.h"
#include "mapping/table_access.h"
#include "mapping/iso_attribute_mapping.h"
#include "mapping/run_registry.h"
#include "pcf/component_record.h"
#include "pcf/record_family.h"
#include "records_fixture.h"
#include "scratch_dir.h"
#include "text_compare.h"

namespace {

using pcfgen::test::SameText;
using records_test::Method;

class AttributeBlock : public records_test::MemberRecordsFixture {
 protected:
  std::string Project() const override { return PCFGEN_FIXTURES "/records/attributes"; }
  void TearDown() override {
    mapping::TheRunRegistry().Clear();
    MemberRecordsFixture::TearDown();
  }

  // Both methods write `expected`; `before` runs before each (a run's marks
  // are spent by the first).
  void ExpectRecord(int code, const char* id, const char* skey, const std::string& expected,
                    const std::function<void()>& before = [] {}) {
    for (const Method method : {Method::New, Method::Old}) {
      SCOPED_TRACE(std::string(id) + (method == Method::Old ? " (old method)" : ""));
      before();
      HRESULT hr = E_UNEXPECTED;
      EXPECT_TRUE(SameText(Write(method, code, id, skey, &hr), expected));
      EXPECT_EQ(hr, S_OK);
    }
  }

  // The run's components, for the joint marks and the message scope.
  void RunOver(std::initializer_list<const char*> ids, int selection_kind = ORN_SELECTION_OBJECTS) {
    ORNListValORNBaseUnknown_var objects;
    for (const char* id : ids) objects.Append(Part(id));
    mapping::TheRunRegistry().Rebuild(objects, selection_kind);
  }

};

constexpr const char* kValvePoints =
    "VALVE\n"
    "    END-POINT 0.00 0.00 0.00 80  \n"
    "    END-POINT 200.00 0.00 0.00 80  \n"
    "    CENTRE-POINT 100.00 0.00 0.00  \n"
    "    SKEY VTFL \n";

// The valve's lines before and after its message.
constexpr const char* kValveHead =
    "    ITEM-CODE VG-80\n"
    "    END-CONNECTION FLANGED\n"
    "    END-POSITION E1\n"
    "    TAP-CONNECTION T1CONN\n"
    "    CONTINUATION\n"
    "    INSULATION ON\n"
    "    SPECIAL\n"
    "    INSULATION-SPEC A, 50, M1, T1\n"
    "    MISC-SPEC1 MS1\n"
    "    PAINTING-SPEC P1\n"
    "    PIPING-SPEC B2C\n"
    "    TRACING-SPEC ST1\n"
    "    COMPONENT-ATTRIBUTE3  CA3  \n"
    "    SPOOL-ATTRIBUTE1  S1  \n"
    "    WELD-ATTRIBUTE2  WA2  \n"
    "    BOP-ELEVATION  BOP 100  \n";
constexpr const char* kValveTail =
    "    NAME VLV-1  \n"
    "    PLANT-AREA AREA 10   \n"
    "    SPOOL-IDENTIFIER L-1-SP01\n"
    "    UCI UCI-1\n"
    "    WASTE 5%\n"
    "    WELD-SPEC WS-1\n"
    "    DIRECTION EAST\n"
    "    SPINDLE-DIRECTION EAST\n";

// Every line the valve's attributes give, and its own specification as
// PIPING-SPEC. Options TAG then NAME: NAME wins;
// INSULATION ON holds on an insulated part and is a line of its own, as is
// SPECIAL; the insulation specification joins the part's spec and thickness
// with its insulation's material and type. The item code is bare (MATERIALS
// has the description). Its last port points east on unrotated axes.
TEST_F(AttributeBlock, EveryLineOfAValve) {
  ExpectRecord(290, "VLV-1", "VT",
               std::string(kValvePoints) + kValveHead +
                   "    MESSAGE \n"
                   "    TEXT OPEN SLOWLY \n" +
                   kValveTail);
  EXPECT_EQ(LogWithoutMissingBolts(), "");
}

TEST_F(AttributeBlock, NoInsulationSpecWhenCreatedWithoutInsulation) {
  SetSwitch("LA_3DF_PCFCreationWithoutInsulation", true);
  const std::string record = Write(Method::New, 290, "VLV-1", "VT");
  EXPECT_EQ(record.find("INSULATION-SPEC"), std::string::npos) << record;
  EXPECT_NE(record.find("    INSULATION ON\n"), std::string::npos) << record;
}

// A flange that is not insulated, with "INSULATION ON" among its options:
// no line, no failure, the record is whole. Its spool's attribute comes too.
TEST_F(AttributeBlock, NotInsulatedIsNoFailure) {
  ExpectRecord(100, "FL-1", "FLWN",
               "FLANGE \n"
               "    END-POINT -100.00 0.00 0.00 80  \n"
               "    END-POINT -3.00 0.00 0.00 80  \n"
               "    SKEY FLWN \n"
               "    ITEM-CODE FL-80\n"
               "    SPOOL-ATTRIBUTE1  S1  \n"
               "    NAME FL-1  \n"
               "    SPOOL-IDENTIFIER L-1-SP01\n");
  EXPECT_EQ(Log().find("component options could not be mapped"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("For : FL-1]"), std::string::npos) << Log();
}

// A gasket has no SKEY by classification: its type code is enough. In no
// spool it has no SPOOL-IDENTIFIER.
TEST_F(AttributeBlock, GasketWithoutSkeyIsWhole) {
  ExpectRecord(120, "GK-1", "",
               "GASKET \n"
               "    END-POINT -3.00 0.00 0.00 80  \n"
               "    END-POINT 0.00 0.00 0.00 80  \n"
               "    ITEM-CODE GK-80\n"
               "    NAME GK-1  \n");
}

// No options for the record's keyword: the record ends after its SKEY line
// and the part is logged.
TEST_F(AttributeBlock, NoOptionsFailTheRecordAfterItsPoints) {
  HRESULT hr = S_OK;
  const std::string record = Write(Method::New, 101, "FL-1", "FLWN", &hr);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_TRUE(SameText(record,
                       "FLANGE-BLIND \n"
                       "    END-POINT -100.00 0.00 0.00 80  \n"
                       "    END-POINT -3.00 0.00 0.00 80  \n"
                       "    SKEY FLWN \n"));
  EXPECT_NE(Log().find("For : FL-1 (ISOComponentOptions has no row for FLANGE-BLIND)]"), std::string::npos) << Log();
}

// In a run the options of an identifier are kept with the tables: a changed
// table shows at the next record, the part's insulation is still asked for
// each record, and an identifier without a row is logged at every record.
TEST_F(AttributeBlock, ARunKeepsTheOptionsUntilTheTablesChange) {
  const mapping::RunTables run;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::string record = Write(Method::New, 290, "VLV-1", "VT");
    EXPECT_NE(record.find("    INSULATION ON\n    SPECIAL\n"), std::string::npos) << record;
    EXPECT_NE(record.find("    NAME VLV-1  \n"), std::string::npos) << record;
  }
  session_->GetTables().Put("ISOComponentOptions", {{"COMPONENT-IDENTIFIER", "COMPONENT-OPTION"},
                                                    {"VALVE", "NAME"},
                                                    {"VALVE", "EXTRA"},
                                                    {"FLANGE", "INSULATION ON"}});
  const std::string changed = Write(Method::New, 290, "VLV-1", "VT");
  EXPECT_NE(changed.find("    EXTRA\n"), std::string::npos) << changed;
  EXPECT_EQ(changed.find("SPECIAL"), std::string::npos) << changed;
  EXPECT_EQ(Write(Method::New, 100, "FL-1", "FLWN").find("INSULATION"), std::string::npos);
  const std::string no_row = "For : FL-1 (ISOComponentOptions has no row for FLANGE-BLIND)]";
  for (int round = 1; round <= 2; ++round) {
    HRESULT hr = S_OK;
    (void)Write(Method::New, 101, "FL-1", "FLWN", &hr);
    EXPECT_EQ(hr, E_FAIL);
    const std::string log = Log();
    int logged = 0;
    for (std::size_t at = log.find(no_row); at != std::string::npos; at = log.find(no_row, at + 1)) ++logged;
    EXPECT_EQ(logged, round) << log;
  }
}

// With messages on the valve's own message replaces MESSAGE/TEXT: found by
// its type keyword (its SKEY has no row), the text its reference's
// description. Then the joint with the gasket (RF to RF, a row whose kind
// differs in letter case) at the joint's point, and the joint with the
// reducer by the valve's keyword and end style.
TEST_F(AttributeBlock, MessagesInsideTheRecordAndAtItsJoints) {
  SetSwitch("LA_3DF_PCFMessage", true);
  const auto run = [this] { RunOver({"FL-1", "GK-1", "VLV-1", "RED-1"}); };
  ExpectRecord(290, "VLV-1", "VT",
               std::string(kValvePoints) + kValveHead +
                   "    MESSAGE-ROUND\n"
                   "    STATUS DIMENSIONED\n"
                   "    TEXT Gate valve\n" +
                   kValveTail +
                   "MESSAGE-CIRCLE\n"
                   "    CO-ORDS 0.00 0.00 0.00\n"
                   "    STATUS UNDIMENSIONED\n"
                   "    TEXT CHECK GASKET\n"
                   "MESSAGE-TRIANGLE\n"
                   "    CO-ORDS 200.00 0.00 0.00\n"
                   "    STATUS UNDIMENSIONED\n"
                   "    TEXT VALVE END\n",
               run);
}

// A joint between two run components gets its message once, from the same
// side whichever is written first: the valve, earlier along line L-1, states
// it (its keyword VALVE first), the reducer adds nothing in either order.
// Outside a run nothing is marked and the reducer states the joint by the
// valve's keyword only when the valve is in its scope, which it is not.
TEST_F(AttributeBlock, AJointMessageIsWrittenOnce) {
  SetSwitch("LA_3DF_PCFMessage", true);
  const std::string kTriangle =
      "MESSAGE-TRIANGLE\n"
      "    CO-ORDS 200.00 0.00 0.00\n"
      "    STATUS UNDIMENSIONED\n"
      "    TEXT VALVE END\n";
  for (const bool valve_first : {true, false}) {
    SCOPED_TRACE(valve_first ? "valve first" : "reducer first");
    if (valve_first) RunOver({"VLV-1", "RED-1"});
    else RunOver({"RED-1", "VLV-1"});
    std::string reducer, valve;
    if (!valve_first) reducer = Write(Method::New, 222, "RED-1", "RE");
    valve = Write(Method::New, 290, "VLV-1", "VT");
    if (valve_first) reducer = Write(Method::New, 222, "RED-1", "RE");
    EXPECT_EQ(reducer.find("MESSAGE-TRIANGLE"), std::string::npos) << reducer;
    EXPECT_NE(valve.find(kTriangle), std::string::npos) << valve;
  }
  mapping::TheRunRegistry().Clear();
  const std::string alone = Write(Method::New, 222, "RED-1", "RE");
  EXPECT_EQ(alone.find("MESSAGE-TRIANGLE"), std::string::npos) << "outside a run the valve is in no scope";
}

// Joints are marked, not parts: the valve's joint with the gasket is stated
// although both were already marked by their other joints.
TEST_F(AttributeBlock, NoOrderOfThePartsLosesAJointMessage) {
  SetSwitch("LA_3DF_PCFMessage", true);
  RunOver({"FL-1", "GK-1", "VLV-1", "RED-1"});
  (void)Write(Method::New, 222, "RED-1", "RE");
  (void)Write(Method::New, 100, "FL-1", "FLWN");
  const std::string valve = Write(Method::New, 290, "VLV-1", "VT");
  EXPECT_NE(valve.find("MESSAGE-CIRCLE\n"
                       "    CO-ORDS 0.00 0.00 0.00\n"),
            std::string::npos)
      << valve;
  EXPECT_NE(valve.find("MESSAGE-TRIANGLE\n"), std::string::npos) << valve;
}

// The neighbour's keyword counts only in the scope: with the reducer alone in
// a pipeline run (kind 2) the valve, of its line, is in its scope; in a
// spool run (kind 3) it is not, the reducer being in no spool, and the
// valve's keyword then says nothing at the reducer's joint.
TEST_F(AttributeBlock, TheNeighboursKeywordCountsOnlyInTheScope) {
  SetSwitch("LA_3DF_PCFMessage", true);
  for (const int kind : {ORN_SELECTION_PIPELINE, ORN_SELECTION_SPOOL}) {
    SCOPED_TRACE(kind);
    RunOver({"RED-1"}, kind);
    const std::string reducer = Write(Method::New, 222, "RED-1", "RE");
    EXPECT_EQ(reducer.find("MESSAGE-TRIANGLE") != std::string::npos, kind == ORN_SELECTION_PIPELINE) << reducer;
  }
}

TEST_F(AttributeBlock, GasketsCarryNoMessages) {
  SetSwitch("LA_3DF_PCFMessage", true);
  RunOver({"FL-1", "GK-1", "VLV-1"});
  const std::string record = Write(Method::New, 120, "GK-1", "");
  EXPECT_EQ(record.find("MESSAGE"), std::string::npos) << record;
}

// "LA_3DF_PCFExtraStep3" on: the tapping found by its port replaces the
// resolved TAP-CONNECTION value. The reducer's flat side is computed from its
// ports: its small end's orientation points up along the local z.
// A reducer's small end is told by its ports' nominal sizes, not by the
// digits of their texts: 3/4 in (0.75) is smaller than 1 in. Its
// orientation (0, 1, 0) lies along the unrotated Y axis: SOUTH, flat WEST.
TEST_F(AttributeBlock, AReducersSmallEndByItsNominalSize) {
  SetSwitch("LA_3DF_PCFGeneStep2", true);
  const std::string record = Write(Method::New, 222, "RED-2", "RE");
  EXPECT_NE(record.find("    DIRECTION SOUTH\n    FLAT-DIRECTION WEST\n"), std::string::npos) << record;
}

TEST_F(AttributeBlock, TappingByPortAndTheReducerFlat) {
  SetSwitch("LA_3DF_PCFExtraStep3", true);
  ExpectRecord(222, "RED-1", "RE",
               "REDUCER-ECCENTRIC \n"
               "    END-POINT 200.00 0.00 0.00 80  \n"
               "    END-POINT 300.00 0.00 0.00 50  \n"
               "    SKEY REBW \n"
               "    ITEM-CODE RE-80x50\n"
               "    TAP-CONNECTION\n"
               "    CO-ORDS 250.00 0.00 0.00 SW \n"
               "    NAME RED-1  \n"
               "    DIRECTION DOWN\n"
               "    FLAT-DIRECTION DOWN\n");
}

// The end-connection lines on their own: a tapping at a key point states its
// label and its CO-ORDS with the size; the flag is cleared by the first
// record that writes it.
TEST_F(AttributeBlock, TappingAtAKeyPointIsWrittenOnce) {
  SetSwitch("LA_3DF_PCFExtraStep3", true);
  mapping::TappingRecord tapping;
  tapping.kind = mapping::TappingRecord::Kind::AtKeyPoint;
  tapping.label = "EP2";
  tapping.size = 15;
  tapping.point = {76.2, 0, 25};
  mapping::EndConnectionInfo end;
  end.tap_connection = "NOT WRITTEN";
  auto part = Part("RED-1");
  mapping::TappingPending() = true;
  for (const Method method : {Method::New, Method::Old}) {
    mapping::TappingPending() = true;
    const std::string text = Written(method, scratch_.Path("lines.pcf"), [&](const pcf::PcfSink& sink) {
      EXPECT_EQ(mapping::WriteEndConnectionLines(part.Get(), sink, end, &tapping), S_OK);
      EXPECT_EQ(mapping::WriteEndConnectionLines(part.Get(), sink, end, &tapping), S_OK);
    });
    EXPECT_TRUE(SameText(text, "    TAP-CONNECTION EP2\n    CO-ORDS 76.20 0.00 25.00 15 \n"));
    EXPECT_FALSE(mapping::TappingPending());
  }
  EXPECT_EQ(mapping::WriteEndConnectionLines(nullptr, Sink(nullptr), end, &tapping), E_INVALIDARG);
}

}  // namespace
