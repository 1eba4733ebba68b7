// The services as the module's clients reach them: by query on a transient
// "ORNPiping" object, answered by the registered extension classes.
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;

// Puts a fixture table into the open project, obtains a mapping service by interface query on a
// transient object and checks its answer, so that registration and look-up are tested together.
// The table goes in before the service is asked. A refused query must give an empty pointer
// instead of a service.
class ReachedByQuery : public MappingTest {};

TEST_F(ReachedByQuery, AttributeMappingAnswersThroughTheExtension) {
  UseTable("ISOAttributeMapping", "attribute/lookup.csv");
  SetSwitch(orn::sw::kISOGenInstanceAttribute, true);
  auto service = QueryOnTransient<ORNICluISOAttributeMapping>(ORN_PIPING_LATE_TYPE);
  ASSERT_TRUE(service);
  const ORNUnicodeString type("Component"), keyword("ITEM-CODE");
  std::optional<ORNUnicodeString> name;
  // Starts false, so the true expected below can only have been written by the call.
  bool instance = false;
  EXPECT_EQ(service->GetAttributeName(&type, &keyword, &name, &instance), S_OK);
  EXPECT_EQ(Shown(name), "V_PartNumber");
  EXPECT_TRUE(instance);
}

TEST_F(ReachedByQuery, EndStyleMappingAnswersThroughTheExtension) {
  UseTable("ISOEndStyleMapping", "end_style/main.csv");
  auto service = QueryOnTransient<ORNICluISOEndStyleMapping>(ORN_PIPING_LATE_TYPE);
  ASSERT_TRUE(service);
  const ORNUnicodeString style("SC");
  std::optional<ORNUnicodeString> iso;
  EXPECT_EQ(service->GetISOEndStyle(&style, &iso), S_OK);
  EXPECT_EQ(Shown(iso), "SCR");
}

TEST_F(ReachedByQuery, RefusedQueryGivesNoService) {
  // The refusal names the same interface and late type as the query that follows.
  Faults().RefuseInterface("ORNICluISOAttributeMapping", ORN_PIPING_LATE_TYPE);
  EXPECT_FALSE(QueryOnTransient<ORNICluISOAttributeMapping>(ORN_PIPING_LATE_TYPE));
}

}  // namespace
