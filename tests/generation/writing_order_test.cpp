// Records that do not depend on the order of writing: small selections of the
// demo plant around a valve, a tee, a support and a weld part, written in
// every order, give the same records; the records the order used to move,
// worked out by hand from the demo's model.json.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "host/isogen.h"
#include "output/pcf_output.h"
#include "text_compare.h"

namespace {

namespace fs = std::filesystem;

using pcfgen::test::CountOf;
using pcfgen::test::ReadFile;

class WritingOrder : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1766372100", 1);
    dir_ = fs::temp_directory_path() / ("pcfgen-order-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(PCFGEN_SOURCE_DIR "/examples/demo-plant", dir_ / "demo", fs::copy_options::recursive);
  }
  void TearDown() override {
    generator_.Reset();
    session_.reset();
    pcf::ThePcfOutput().CaptureLoadTimeState();
    fs::remove_all(dir_);
    unsetenv("SOURCE_DATE_EPOCH");
  }

  // Bolts chosen by size and rating alone: every flange, valve and gasket of
  // the demo has a bolt set, so the parts of one joint compete for it.
  void BoltsForEveryPart() {
    const fs::path table = dir_ / "demo/tables/ISOBoltMapping.csv";
    std::string text = ReadFile(table);
    for (std::size_t at = text.find(",Gasket,"); at != std::string::npos; at = text.find(",Gasket,", at))
      text.replace(at, 8, ",*,");
    std::ofstream(table, std::ios::binary) << text;
  }

  void Open() {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open((dir_ / "demo").string(), errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors.front().Render());
    pcf::ThePcfOutput().CaptureLoadTimeState();
    generator_ = Query<ORNIL3dISOGenCreate>(session_->GetModel().Root());
    ASSERT_TRUE(generator_);
  }

  // The PCF of the parts `ids`, in that order.
  std::string Pcf(const std::vector<std::string>& ids) {
    auto& model = session_->GetModel();
    ORNListValORNBaseUnknown_var objects;
    for (const std::string& id : ids) objects.Append(model.FindObject(id));
    EXPECT_EQ(generator_->SetInputObjects(model.Root().Get(), objects, nullptr, nullptr), S_OK);
    bool split = false;
    ORNUnicodeString key;
    const fs::path pcf = dir_ / "order.pcf";
    EXPECT_EQ(generator_->GeneratePCF(pcf.string(), (dir_ / "order.log").string(), key, &split), S_OK);
    return ReadFile(pcf);
  }

  // The records after the header (which names the first part's pipeline),
  // each a line at column 0 with the indented lines under it, sorted.
  static std::vector<std::string> Records(const std::string& pcf) {
    const std::size_t body = pcf.find('\n', pcf.find("    OUTPUT-FILE-NAME")) + 1;
    std::vector<std::string> records;
    for (std::size_t at = body; at < pcf.size();) {
      std::size_t end = pcf.find('\n', at) + 1;
      while (end < pcf.size() && pcf[end] == ' ') end = pcf.find('\n', end) + 1;
      records.push_back(pcf.substr(at, end - at));
      at = end;
    }
    std::sort(records.begin(), records.end());
    return records;
  }

  // Every order of `ids` writes the records of the first; returns those.
  std::vector<std::string> SameInEveryOrder(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    const std::vector<std::string> first = Records(Pcf(ids));
    int orders = 0;
    while (std::next_permutation(ids.begin(), ids.end())) {
      const std::vector<std::string> records = Records(Pcf(ids));
      std::string order;
      for (const std::string& id : ids) order += id + " ";
      EXPECT_EQ(records, first) << order;
      if (records != first) break;
      ++orders;
    }
    EXPECT_GE(orders, 1);
    return first;
  }

  static std::size_t Holding(const std::vector<std::string>& records, const std::string& record) {
    return static_cast<std::size_t>(std::count(records.begin(), records.end(), record));
  }

  fs::path dir_;
  std::unique_ptr<filehost::Session> session_;
  ORNPtr<ORNIL3dISOGenCreate> generator_;
};

// The valve between its two gaskets and the flanges beyond, with every component
// having bolts: one bolt set per gasket joint, at the gasket's end 1 (the
// valve side of GK-1001-02 at y = 1671.5, of GK-1001-03 at y = 1877.7), DN80.
TEST_F(WritingOrder, AroundAValve) {
  BoltsForEveryPart();
  Open();
  const auto records = SameInEveryOrder({"FL-1001-02", "GK-1001-02", "VLV-1001-01", "GK-1001-03", "FL-1001-03"});
  const std::string bolt_tail =
      "    BOLT-QUANTITY 4\n"
      "    BOLT-DIA 16\n"
      "    BOLT-LENGTH 100\n"
      "    ITEM-CODE SB-16-100\n"
      "    ITEM-DESCRIPTION STUD BOLT M16 X 100 WITH 2 NUTS\n"
      "    MATERIAL ASTM A193 B7 / A194 2H\n";
  EXPECT_EQ(Holding(records, "BOLT\n    CO-ORDS 1152.40 1671.50 0.00 80\n" + bolt_tail), 1u);
  EXPECT_EQ(Holding(records, "BOLT\n    CO-ORDS 1152.40 1877.70 0.00 80\n" + bolt_tail), 1u);
  std::size_t bolts = 0;
  for (const std::string& r : records) bolts += r.rfind("BOLT\n", 0) == 0 ? 1 : 0;
  EXPECT_EQ(bolts, 2u);
}

// The reducing tee with the welds of its three ends.
TEST_F(WritingOrder, AroundATee) {
  Open();
  const auto records = SameInEveryOrder({"W-1001-04", "TEE-1001-01", "W-1001-05", "W-1002-01"});
  EXPECT_EQ(Holding(records, "WELD \n"
                             "    END-POINT 1152.40 904.80 95.30 50  \n"
                             "    END-POINT 1152.40 904.80 95.30 50  \n"
                             "    SKEY WWBW \n"
                             "    ITEM-CODE BW\n"
                             "    COMPONENT-ATTRIBUTE3  WELD  \n"
                             "    NAME W-1002-01  \n"
                             "    SPOOL-IDENTIFIER P-1002-SP01\n"),
            1u);
}

// The shoe on PIPE-1001-02 is written by the pipe at its route point 2,
// (1152.4, 476.2, 0), with the pipe's DN100, whether the shoe or the pipe is
// selected first; its one item code is its own, which MATERIALS lists once,
// with its description.
TEST_F(WritingOrder, AroundASupport) {
  Open();
  const auto records = SameInEveryOrder({"SUP-1001-01", "PIPE-1001-02", "W-1001-03"});
  EXPECT_EQ(Holding(records, "SUPPORT\n"
                             "    CO-ORDS 1152.40 476.20 0.00 100 \n"
                             "    SKEY 01HG \n"
                             "    ITEM-CODE PS-SHOE-100\n"
                             "    COMPONENT-ATTRIBUTE3  SUPPORT  \n"
                             "    TAG PS-1001-01  \n"
                             "    DIRECTION EAST\n"),
            1u);
  std::size_t supports = 0;
  for (const std::string& r : records) supports += r.rfind("SUPPORT", 0) == 0 ? 1 : 0;
  EXPECT_EQ(supports, 1u);
  EXPECT_EQ(Holding(records, "ITEM-CODE PS-SHOE-100 \n    DESCRIPTION Pipe shoe, welded, 100 mm high, DN100 \n"), 1u);
  for (const std::string& r : records) EXPECT_EQ(r.find("SHOE-DN100"), std::string::npos) << r;
}

// The weld part between PIPE-1001-03 and the reducer, with the reducer's
// other weld: each butt-welded joint of the reducer gets its FIELD WELD
// message once, at its point.
TEST_F(WritingOrder, AroundAWeldPart) {
  Open();
  const auto records = SameInEveryOrder({"PIPE-1001-03", "W-1001-06", "RED-1001-01", "W-1001-07"});
  for (const char* y : {"1500.00", "1601.60"})
    EXPECT_EQ(Holding(records, std::string("MESSAGE-SQUARE\n    CO-ORDS 1152.40 ") + y +
                                   " 0.00\n    STATUS UNDIMENSIONED\n    TEXT FIELD WELD\n"),
              1u)
        << y;
}

}  // namespace
