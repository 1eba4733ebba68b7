// The lookups a record writer makes besides its geometry: the ISO end style
// code of a part, a port or a route end, and where a tapping sits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/tables/csv_reader.h"
#include "filehost/tables/tables.h"
#include "host/design.h"
#include "host/geometry.h"
#include "mapping/end_style_code.h"
#include "mapping/tapping_record.h"
#include "output/pcf_output.h"
#include "output/run_units.h"
#include "pcf/record_tail.h"
#include "records_fixture.h"

namespace {

class RecordLookups : public records_test::RecordsFixture {
 protected:
  ORNPtr<ORNBaseUnknown> PortOf(const char* id, int index) {
    auto ports = Query<ORNIEnsPorts>(Part(id));
    ORNListValORNBaseUnknown_var list;
    EXPECT_TRUE(ports && SUCCEEDED(ports->ListPorts(ORNUnicodeString("x"), &list)));
    return list.At1(index);
  }
  // The code written into a buffer that starts as "--".
  std::string Code(ORNBaseUnknown* part, ORNBaseUnknown* port, HRESULT* hr = nullptr) {
    char code[3] = {'-', '-', '\0'};
    const HRESULT r = mapping::GetISOEndStyleCode(part, code, port);
    if (hr != nullptr) *hr = r;
    return code;
  }
};

TEST_F(RecordLookups, EndStyleOfAPartAPortAndARoute) {
  HRESULT hr = E_UNEXPECTED;
  EXPECT_EQ(Code(Part("FL-1").Get(), nullptr, &hr), "FL");  // the part's own RF
  EXPECT_EQ(hr, S_OK);
  // A port states its own end style; a port without one takes its part's.
  EXPECT_EQ(Code(Part("PIPE-R").Get(), PortOf("PIPE-R", 1).Get()), "SW");
  EXPECT_EQ(Code(Part("FL-1").Get(), PortOf("FL-1", 2).Get()), "FL");
  // A route without a port: its two end styles joined with " X " while
  // "LA_3DF_PCFGeneration" is on (a text the table does not have), else end 1's.
  EXPECT_EQ(Code(Part("PIPE-R").Get(), nullptr, &hr), "--");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Log().find("PIPE-R (BW X RF) "), std::string::npos) << Log();
  SetSwitch("LA_3DF_PCFGeneration", false);
  EXPECT_EQ(Code(Part("PIPE-R").Get(), nullptr, &hr), "BW");
  EXPECT_EQ(hr, S_OK);
}

TEST_F(RecordLookups, EndStyleFailuresAndOddCodes) {
  HRESULT hr = S_OK;
  // A code of other than two characters succeeds and leaves the buffer alone.
  EXPECT_EQ(Code(Part("FL-ODD").Get(), nullptr, &hr), "--");
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Code(Part("FL-NOSTYLE").Get(), nullptr, &hr), "--");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Log().find("FL-NOSTYLE () ]"), std::string::npos) << Log();
  // Only "ISOgenEndStyle" is the result column: "ISOGenEndStyle" maps nothing.
  const filehost::CsvResult csv = filehost::ParseCsv("EndStyle,ISOGenEndStyle\nRF,FL\n");
  ASSERT_TRUE(csv.ok);
  session_->GetTables().Put("ISOEndStyleMapping", csv.rows, "capital G");
  EXPECT_EQ(Code(Part("FL-1").Get(), nullptr, &hr), "--");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(mapping::GetISOEndStyleCode(nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(RecordLookups, ARouteEndIsFoundInItsExtremities) {
  auto route = Query<ORNIEnsRoute>(Part("PIPE-R"));
  ASSERT_TRUE(route);
  ORNListValORNBaseUnknown_var ends;
  ASSERT_EQ(route->GetRouteExtremities(&ends), S_OK);
  ASSERT_EQ(ends.Size(), 2);
  // Ports are handed out afresh: the list still knows the same port.
  EXPECT_EQ(ORNEnsServListTool::LocateInList(ends, PortOf("PIPE-R", 2).Get()), 2);
  EXPECT_EQ(ORNEnsServListTool::LocateInList(ends, PortOf("FL-1", 2).Get()), 0);
}

// The record's tapping lookup: the tapping record says where the tapping
// sits, and the pending flag that the TAP-CONNECTION lines read is raised.
TEST_F(RecordLookups, TappingLookupFillsTheRecord) {
  pcf::TappingPoints points;
  points.ends = {ORNMathPoint(100, 0, 0), ORNMathPoint(200, 0, 0)};
  points.end_count = 2;
  mapping::TappingRecord record;
  ASSERT_EQ(pcf::LookUpTapping(Part("TAP-EP2").Get(), pcf::LatestRunUnits().CoOrdsScale(), points, record), S_OK);
  EXPECT_TRUE(mapping::TappingPending());
  EXPECT_EQ(record.kind, mapping::TappingRecord::Kind::AtKeyPoint);
  EXPECT_EQ(record.label, "EP2");  // within 0.001 of end 2
  EXPECT_DOUBLE_EQ(record.size, 15.0);
  EXPECT_DOUBLE_EQ(record.point[0], 200.0004);

  // A record without a centre has no centre at the origin to match.
  ASSERT_EQ(pcf::LookUpTapping(Part("TAP-ORIGIN").Get(), pcf::LatestRunUnits().CoOrdsScale(), points, record), S_OK);
  EXPECT_EQ(record.kind, mapping::TappingRecord::Kind::None);

  // By its port, with the port's own end style code.
  ASSERT_EQ(pcf::LookUpTapping(Part("TAP-PORT").Get(), pcf::LatestRunUnits().CoOrdsScale(), points, record), S_OK);
  EXPECT_EQ(record.kind, mapping::TappingRecord::Kind::ByPort);
  EXPECT_EQ(record.end_style, "SW");
  EXPECT_DOUBLE_EQ(record.point[1], 50.0);

  // A part without tappings: none, and nothing pending.
  ASSERT_EQ(pcf::LookUpTapping(Part("FL-1").Get(), pcf::LatestRunUnits().CoOrdsScale(), points, record), S_OK);
  EXPECT_FALSE(mapping::TappingPending());
  EXPECT_EQ(record.kind, mapping::TappingRecord::Kind::None);
}

}  // namespace
