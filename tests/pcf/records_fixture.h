// A session on the record writers' fixture (one part of each record shape)
// with the run's units in millimetres and its error log caught in a string.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "filehost/model.h"
#include "filehost/session.h"
#include "filehost/settings.h"
#include "pcf/pcf_output.h"
#include "pcf/pcf_units.h"

namespace records_test {

// Units per metre, as the unit set-up stores them.
inline constexpr double kMillimetres = 1000.0;
inline constexpr double kInches = 39.37007874015748;

class RecordsFixture : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/records/shapes", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Render();
    ASSERT_TRUE(session_);
    saved_units_ = pcf::PcfUnits();
    ResetOutput();
    UseUnits("mm", kMillimetres);
    pcf::ThePcfOutput().error_log_stream = &log_;
  }
  void TearDown() override {
    ResetOutput();
    pcf::PcfUnits() = saved_units_;
    session_.reset();
  }
  static void ResetOutput() {
    auto& out = pcf::ThePcfOutput();
    out.Reset();
    out.old_write_method = false;
    out.locale_decimal_point = ORNUnicodeString(".");
    out.locale_uses_point = true;
  }
  static void UseUnits(const char* bore_unit, double factor) {
    pcf::PcfUnits().CoOrdsFactor = factor;
    pcf::PcfUnits().BoreFactor = factor;
    pcf::ThePcfOutput().bore_unit = ORNUnicodeString(bore_unit);
  }
  void SetSwitch(const char* name, bool on) { session_->GetSettings().switches[name] = on; }
  ORNPtr<ORNBaseUnknown> Part(const char* id) {
    auto part = session_->GetModel().FindObject(id);
    EXPECT_TRUE(part) << id;
    return part;
  }
  std::string Log() const { return log_.str(); }

  std::unique_ptr<filehost::Session> session_;

 private:
  pcf::PcfUnitsRecord saved_units_;
  std::ostringstream log_;
};

}  // namespace records_test
