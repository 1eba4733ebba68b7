#include "filehost/project/session.h"

#include <gtest/gtest.h>

namespace {

// Opens one project twice and checks that the second attempt yields null with exactly one error,
// and that Current() follows the first session until its owner resets it.
TEST(Session, OnlyOneProjectIsOpenAtATime) {
  filehost::LoadErrors errors;
  auto first = filehost::Session::Open(PCFGEN_FIXTURES "/minimal", errors);
  ASSERT_TRUE(first) << (errors.empty() ? "" : errors[0].Render());
  EXPECT_EQ(filehost::Session::Current(), first.get());
  auto second = filehost::Session::Open(PCFGEN_FIXTURES "/minimal", errors);
  EXPECT_FALSE(second);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Render().find("already open"), std::string::npos);
  first.reset();
  EXPECT_EQ(filehost::Session::Current(), nullptr);
}

}  // namespace
