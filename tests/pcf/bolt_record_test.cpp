// BOLT records against lines worked out by hand from the joints fixture: the
// record, absent filters, no size, no bolt, no bolt attributes, inch bores,
// one bolt set per flanged joint whatever the order, and the bolts of the
// record tail in both switch states.
#include "pcf/bolt_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "host/object_model.h"
#include "joint_goldens.h"
#include "mapping/iso_attribute_mapping.h"
#include "pcf/component_record.h"
#include "pcf/record_family.h"
#include "text_compare.h"
#include "welds_fixture.h"

namespace {

using pcf::PcfSink;

using goldens::kFlangeBolts;
using pcfgen::test::CountOf;
using records_test::kInches;

class BoltRecord : public records_test::WeldsFixture {
 protected:
  std::string Bolts(const char* id, HRESULT expected = S_OK, const char* keyword = "FLANGE") {
    auto part = Part(id);
    HRESULT hr = E_UNEXPECTED;
    std::string text = Written([&](const PcfSink& s) { return pcf::WriteBoltRecords(part.Get(), s, keyword); }, &hr);
    EXPECT_EQ(hr, expected) << id;
    return text;
  }
};

// The gasket's end 1 and size, the quantity, then the bolt's attributes in
// column order; "USER-DEFINED" (its WEIGHT) is left out.
TEST_F(BoltRecord, TheRecordOfABoltSet) {
  EXPECT_EQ(Bolts("GK-1", S_OK, "GASKET"), kFlangeBolts);
  EXPECT_EQ(Log(), "");
}

// A flange stating no rating, end style or standard: each is "any" to the
// bolt mapping, not a failure of the record.
TEST_F(BoltRecord, AbsentRatingEndStyleAndStandardMatchAnyRow) {
  EXPECT_EQ(Bolts("FL-BARE-1"), goldens::kBareFlangeBolts);
}

// With "LA_3DF_BoltSpec" on the part's main specification picks its row; a
// part without one takes the rows without specification.
TEST_F(BoltRecord, TheMainSpecificationPicksTheRowWithBoltSpecOn) {
  SetSwitch("LA_3DF_BoltSpec", true);
  EXPECT_EQ(Bolts("FL-SPEC-1"), goldens::kSpecFlangeBolts);
  EXPECT_NE(Bolts("FL-BARE-1").find("    ITEM-CODE SB-16-100\n"), std::string::npos);
  SetSwitch("LA_3DF_BoltSpec", false);
  EXPECT_NE(Bolts("FL-SPEC-1").find("    ITEM-CODE SB-16-100\n"), std::string::npos) << "the specification unread";
}

TEST_F(BoltRecord, APartWithoutNominalSizeHasNoBoltsDue) {
  EXPECT_EQ(Bolts("FL-NOSIZE-1"), "");
  EXPECT_EQ(Log(), "");
}

// No row: no record, an entry in the log, and a result the record writers
// take for success.
TEST_F(BoltRecord, ABoltNotInTheTableIsLoggedAndTheRecordStays) {
  EXPECT_EQ(Bolts("FL-NOROW-1", pcf::kNoBoltMapped), "");
  EXPECT_EQ(Log(),
            "\n[ISO-BoltMapping]\n"
            "The ISOBoltMapping table has no bolt for FL-NOROW OR FLANGE of nominal size DN80.  \n");
}

TEST_F(BoltRecord, ABoltWithoutAttributesFailsTheRecord) {
  EXPECT_EQ(Bolts("FL-NOATTR-1", E_FAIL), "");
  EXPECT_EQ(Log(),
            "\n[ISO-BoltAttributeMapping]\n"
            "The ISOBoltAttributeValues table has no values for bolt NO-ATTRIBUTES of FL-NOATTR OR FLANGE.  \n");
}

// Inch bores: the size by the line writers' rule, not cut to 0; an attribute
// with an empty value (its WEIGHT) is left out.
TEST_F(BoltRecord, InchBoresKeepTheirFraction) {
  UseUnits("in", kInches);
  EXPECT_EQ(Bolts("SW-A"), goldens::kInchBolts);
}

TEST_F(BoltRecord, ARouteHasBoltsOnlyWithGenerationOn) {
  SetSwitch("LA_3DF_PCFGeneration", false);
  EXPECT_EQ(Bolts("PIPE-B", S_OK, "PIPE"), "");
  EXPECT_EQ(Log(), "");
}

// A flange, its gasket and the flange beyond are one joint: in a run it gets
// one bolt set in whatever order its parts are written, at the gasket's end
// 1, with the gasket's record; so do two flanges bolted together, at their
// joint, with the record of the first of them by identifier.
TEST_F(BoltRecord, OneBoltSetPerJointWhateverTheOrder) {
  struct Case {
    std::vector<const char*> parts;
    const char* owner;
    const char* coords;
  };
  const Case cases[] = {
      {{"FLG-1", "FLG-2", "GK-1"}, "GK-1", "    CO-ORDS 100.00 6000.00 0.00 100\n"},
      {{"FLG-3", "FLG-4"}, "FLG-3", "    CO-ORDS 100.00 6500.00 0.00 100\n"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> order = c.parts;
    do {
      ORNListValORNBaseUnknown_var objects;
      for (const char* id : order) objects.Append(Part(id));
      mapping::TheRunRegistry().Rebuild(objects, 0);
      std::string all;
      for (const char* id : order) {
        const std::string bolts = Bolts(id);
        EXPECT_EQ(bolts.empty(), std::strcmp(id, c.owner) != 0) << id << " in " << order.size() << " parts";
        all += bolts;
      }
      EXPECT_EQ(CountOf(all, "BOLT\n"), 1u) << all;
      EXPECT_EQ(CountOf(all, c.coords), 1u) << all;
    } while (std::next_permutation(order.begin(), order.end(),
                                   [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }));
  }
}

// The record tail: a FLANGE has bolts only with "LA_3DF_PCFGeneration" on; a
// GASKET has them in both states, once, and without type keyword when off.
TEST_F(BoltRecord, TheRecordTailWritesBoltsAsTheSwitchSays) {
  auto mapping = MakeObject<ORNEPipISOAttributeMapping>();
  const auto record = [&](int code, const char* id) {
    auto part = Part(id);
    const mapping::Skey skey(code == 120 ? "" : "FL");
    mapping::RecordCall call;
    call.component = part.Get();
    call.mapping = mapping.Get();
    call.skey = skey;
    return Written([&](const PcfSink& s) {
      call.sink = &s;
      return pcf::WriteComponentRecord(*pcf::FindMember(code), call);
    });
  };
  for (const bool generation : {true, false}) {
    SCOPED_TRACE(generation);
    SetSwitch("LA_3DF_PCFGeneration", generation);
    EXPECT_EQ(CountOf(record(100, "FLG-3"), "BOLT\n"), generation ? 1u : 0u);
    const std::string gasket = record(120, "GK-1");
    EXPECT_EQ(CountOf(gasket, "BOLT\n"), 1u) << gasket;
    EXPECT_NE(gasket.find(kFlangeBolts), std::string::npos) << gasket;
  }
}

}  // namespace
