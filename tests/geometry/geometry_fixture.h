// A session on the geometry fixture with the run's units set as a test
// chooses, and the run's error log captured in a string.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "geometry/geometry_client.h"
#include "output/pcf_output.h"
#include "output/run_units.h"

namespace geometry_test {

// Units per metre, as the unit set-up stores them.
inline constexpr double kMillimetres = 1000.0;
// 1000 / 25.4, the number of inches in a metre.
inline constexpr double kInches = 39.37007874015748;

class GeometryTest : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/geometry", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Render();
    ASSERT_TRUE(session_);
    saved_units_ = pcf::LatestRunUnits();
    saved_log_ = pcf::ThePcfOutput().error_log_stream;
    pcf::ThePcfOutput().error_log_stream = &log_;
    SetUnits(kMillimetres, kMillimetres);
  }
  void TearDown() override {
    pcf::LatestRunUnits() = saved_units_;
    pcf::ThePcfOutput().error_log_stream = saved_log_;
    session_.reset();
  }

  // The units the service answers in (those of the latest set-up), and the
  // scale the free functions are handed.
  static void SetUnits(double co_ords, double bore) {
    pcf::LatestRunUnits().co_ords_factor = co_ords;
    pcf::LatestRunUnits().bore_factor = bore;
  }
  static double CoOrdsScale() { return pcf::LatestRunUnits().CoOrdsScale(); }

  ORNPtr<ORNBaseUnknown> Part(const char* id) { return session_->GetModel().FindObject(id); }
  ORNPtr<ORNIL3dISOGenCreateComponent> Service(const char* id) {
    auto service = Query<ORNIL3dISOGenCreateComponent>(Part(id));
    // This check does not stop the test, so an unknown id is reported by name but the empty
    // pointer is still returned.
    EXPECT_TRUE(service) << id;
    return service;
  }
  geometry::ComponentGeometry Client(const char* id) {
    auto made = geometry::ComponentGeometry::Of(Part(id).Get());
    EXPECT_TRUE(made) << id;
    return made.Value();
  }
  // Returns what has been logged since the test began; reading it does not clear it.
  std::string Log() const { return log_.str(); }
  filehost::Faults& Faults() { return session_->GetFaults(); }

  std::unique_ptr<filehost::Session> session_;

 private:
  pcf::RunUnits saved_units_;
  std::ostream* saved_log_ = nullptr;
  std::ostringstream log_;
};

// The tolerance is absolute and applies to each coordinate separately.
inline void ExpectPoint(const ORNMathPoint& p, double x, double y, double z, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x(), x, tolerance);
  EXPECT_NEAR(p.y(), y, tolerance);
  EXPECT_NEAR(p.z(), z, tolerance);
}

}  // namespace geometry_test
