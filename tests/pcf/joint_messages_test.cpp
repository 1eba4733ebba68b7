// Messages at joints against records worked out by hand from the messages
// fixture (tests/fixtures/records/messages): each connection at its own
// port, two routes butted end to start, a weld part's one joint, and the
// same messages whatever order the parts are written in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mapping/run_registry.h"
#include "filehost/tables/tables.h"
#include "mapping/table_access.h"
#include "pcf/pipe_record.h"
#include "pcf/weld_component.h"
#include "records_fixture.h"

namespace {

using records_test::Method;

// The rows give PIPE END at a pipe's butt-welded end, WELD HERE at the weld part.
constexpr const char* kAtFlange =
    "MESSAGE-SQUARE\n    CO-ORDS 0.00 1000.00 0.00\n    STATUS UNDIMENSIONED\n    TEXT PIPE END\n";
constexpr const char* kPipeAtWeld =
    "MESSAGE-SQUARE\n    CO-ORDS 500.00 1000.00 0.00\n    STATUS UNDIMENSIONED\n    TEXT PIPE END\n";
constexpr const char* kWeldHere =
    "MESSAGE-ROUND\n    CO-ORDS 500.00 1000.00 0.00\n    STATUS UNDIMENSIONED\n    TEXT WELD HERE\n";
constexpr const char* kPipeToPipe =
    "MESSAGE-SQUARE\n    CO-ORDS 900.00 1000.00 0.00\n    STATUS UNDIMENSIONED\n    TEXT PIPE END\n";

class JointMessages : public records_test::MemberRecordsFixture {
 protected:
  std::string Project() const override { return PCFGEN_FIXTURES "/records/messages"; }
  void TearDown() override {
    mapping::TheRunRegistry().Clear();
    MemberRecordsFixture::TearDown();
  }

  // The record of part `id` by the writer the run gives it (into a string: the
  // property below writes six hundred records).
  std::string Record(const char* id) {
    if (std::strncmp(id, "PIPE", 4) == 0) return WriteBy(pcf::WritePipeRecord, Method::Old, id, "");
    if (std::strncmp(id, "W-", 2) == 0) return WriteBy(pcf::WriteWeldComponent, Method::Old, id, "WW");
    return Write(Method::Old, 100, id, "FLWN");
  }

  // The joint message records of a PCF text, in order: a keyword line of its
  // own (a joint message is a record, not an attribute line) and its three lines.
  static std::vector<std::string> Messages(const std::string& pcf) {
    std::vector<std::string> found;
    for (std::size_t at = pcf.find("\nMESSAGE-"); at != std::string::npos; at = pcf.find("\nMESSAGE-", at + 1)) {
      std::size_t end = at + 1;
      for (int line = 0; line < 4 && end != std::string::npos; ++line) end = pcf.find('\n', end) + 1;
      found.push_back(pcf.substr(at + 1, end - at - 1));
    }
    return found;
  }
  std::vector<std::string> MessagesOf(const char* id) { return Messages("\n" + Record(id)); }
};

// A pipe states each of its joints at its own end: the flange's at its
// start, the weld part's at its end.
TEST_F(JointMessages, EachConnectionAtItsOwnPort) {
  EXPECT_EQ(MessagesOf("PIPE-M1"), (std::vector<std::string>{kAtFlange, kPipeAtWeld}));
  EXPECT_EQ(MessagesOf("FLM-1"), std::vector<std::string>{}) << "the flange's own keyword has no row";
}

// Two routes butted end to start meet at PIPE-M2's end and PIPE-M3's start.
TEST_F(JointMessages, RoutesMeetingEndToStartHaveTheirJointPoint) {
  EXPECT_EQ(MessagesOf("PIPE-M2"), (std::vector<std::string>{kPipeAtWeld, kPipeToPipe}));
  EXPECT_EQ(MessagesOf("PIPE-M3"), std::vector<std::string>{kPipeToPipe});
}

// The weld part's two joints lie at its one point: its message once.
TEST_F(JointMessages, AWeldPartStatesItsOneJointOnce) {
  EXPECT_EQ(MessagesOf("W-M1"), std::vector<std::string>{kWeldHere});
}

// A run keeps what the lookups of a joint found, until the tables change.
TEST_F(JointMessages, ARunAsksAJointsLookupsAgainWhenTheTablesChange) {
  const mapping::RunTables run;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(MessagesOf("PIPE-M1"), (std::vector<std::string>{kAtFlange, kPipeAtWeld}));
  }
  session_->GetTables().Put("ISOMessageMapping",
                            {{"Kind", "ISO Component", "SKEY 1", "End Style 1", "SKEY 2", "End Style 2",
                              "Text Source", "Message Keyword", "Status"},
                             {"Component", "PIPE", "", "BW", "", "", "\"PIPE BUTT\"", "MESSAGE-SQUARE", ""}});
  const std::string butt = "MESSAGE-SQUARE\n    CO-ORDS 0.00 1000.00 0.00\n    STATUS UNDIMENSIONED\n    TEXT PIPE BUTT\n";
  const std::string butt_at_weld =
      "MESSAGE-SQUARE\n    CO-ORDS 500.00 1000.00 0.00\n    STATUS UNDIMENSIONED\n    TEXT PIPE BUTT\n";
  EXPECT_EQ(MessagesOf("PIPE-M1"), (std::vector<std::string>{butt, butt_at_weld}));
}

// A run keeps what a record's imbedded message lookups found, until the
// tables change; with the table gone every record asks again and has none.
TEST_F(JointMessages, ARunAsksARecordsImbeddedMessageAgainWhenTheTablesChange) {
  const mapping::RunTables run;
  const auto table = [&](const char* text) {
    session_->GetTables().Put("ISOMessageMapping",
                              {{"Kind", "ISO Component", "SKEY 1", "End Style 1", "SKEY 2", "End Style 2",
                                "Text Source", "Message Keyword", "Status"},
                               {"Imbedded", "", "FLWN", "", "", "", std::string("\"") + text + "\"", "MESSAGE-SQUARE", ""}});
  };
  table("WELD NECK");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_NE(Record("FLM-1").find("TEXT WELD NECK"), std::string::npos) << Record("FLM-1");
  }
  table("SLIP ON");
  const std::string after = Record("FLM-1");
  EXPECT_NE(after.find("TEXT SLIP ON"), std::string::npos) << after;
  EXPECT_EQ(after.find("WELD NECK"), std::string::npos) << after;
  session_->GetTables().Remove("ISOMessageMapping");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(Record("FLM-1").find("TEXT "), std::string::npos) << Record("FLM-1");
  }
}

// In a run each joint is stated by the part earlier along the line, from its
// side (its keyword first): the flange states the pipe's start by the pipe's
// keyword, the pipes their ends, the weld part the joint after it. Every
// order of writing gives the same four messages.
TEST_F(JointMessages, EveryOrderWritesTheSameMessages) {
  std::vector<const char*> order = {"FLM-1", "PIPE-M1", "PIPE-M2", "PIPE-M3", "W-M1"};
  std::vector<std::string> expected = {kAtFlange, kPipeAtWeld, kWeldHere, kPipeToPipe};
  std::sort(expected.begin(), expected.end());
  int orders = 0;
  do {
    ORNListValORNBaseUnknown_var objects;
    for (const char* id : order) objects.Append(Part(id));
    mapping::TheRunRegistry().Rebuild(objects, 0);
    std::vector<std::string> written;
    for (const char* id : order)
      for (std::string& message : MessagesOf(id)) written.push_back(std::move(message));
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected) << order[0] << " " << order[1] << " " << order[2] << " " << order[3] << " "
                                 << order[4];
    ++orders;
  } while (std::next_permutation(order.begin(), order.end(),
                                 [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }));
  EXPECT_EQ(orders, 120);
}

}  // namespace
