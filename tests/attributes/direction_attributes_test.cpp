// The direction attributes' failure note: the spindle direction is named in
// the block's failure trail when the host cannot give the part's larger size
// classification (old method) or its connection ports (new method).
#include "attributes/direction_attributes.h"

#include <gtest/gtest.h>

#include <memory>

#include "filehost/model/model.h"
#include "filehost/project/faults.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"

namespace {

class DirectionAttributes : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/records/attributes", errors);
    ASSERT_TRUE(session_);
    // The old method: neither of the newer switches.
    session_->GetSettings().switches["LA_3DF_PCFGeneStep2"] = false;
    session_->GetSettings().switches["LA_3DF_PCFExtraStep3"] = false;
  }
  void TearDown() override { session_.reset(); }

  mapping::DirectionTexts Of(const char* id) {
    return mapping::ComputeDirectionAttributes(session_->GetModel().FindObject(id).Get(), false);
  }

  std::unique_ptr<filehost::Session> session_;
};

// The valve's last port points east on unrotated axes; the valve states a
// size, so nothing failed. Without the host's answer the texts stay and
// the trail notes the spindle direction.
TEST_F(DirectionAttributes, TheOldMethodNotesAMissingLargerSize) {
  const mapping::DirectionTexts read = Of("VLV-1");
  EXPECT_EQ(read.direction.value_or(""), "EAST");
  EXPECT_FALSE(read.failed);
  session_->GetFaults().FailOperation("ORNFluAttributeServices::GetLargerSizeClassificationAttribute");
  const mapping::DirectionTexts unread = Of("VLV-1");
  EXPECT_EQ(unread.direction.value_or(""), "EAST");
  EXPECT_TRUE(unread.failed);
}

// The new method lists the connection ports by kind; a failing list notes
// the spindle direction and computes nothing.
TEST_F(DirectionAttributes, TheNewMethodNotesAnUnlistedPort) {
  session_->GetSettings().switches["LA_3DF_PCFGeneStep2"] = true;
  const mapping::DirectionTexts read = Of("VLV-1");
  EXPECT_FALSE(read.failed);
  EXPECT_TRUE(read.direction.has_value());
  session_->GetFaults().FailOperation("ORNIEnsPorts::ListPortsOfKind");
  const mapping::DirectionTexts unread = Of("VLV-1");
  EXPECT_TRUE(unread.failed);
  EXPECT_FALSE(unread.direction.has_value());
}

}  // namespace
