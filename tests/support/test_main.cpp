// Test entry point shared by every test program: a test that leaves host
// objects alive fails.
#include <gtest/gtest.h>

#include "host/unknown.h"

namespace {

class LeakCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { before_ = orn::LiveObjectCount(); }
  void OnTestEnd(const testing::TestInfo& info) override {
    const std::size_t after = orn::LiveObjectCount();
    if (after != 0) {
      ADD_FAILURE_AT(info.file(), info.line())
          << after << " host object(s) still alive after the test (" << before_ << " before it)";
    }
  }
  std::size_t before_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck);
  return RUN_ALL_TESTS();
}
