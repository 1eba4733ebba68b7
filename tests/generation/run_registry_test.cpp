// The run registry finds components by identity, first match; the support
// index answers as the list it follows.
#include "mapping/run_registry.h"

#include <gtest/gtest.h>

#include "generator_project.h"

namespace {

using mapping::RunRegistry;
using mapping::SupportIdIndex;

// Only the registry tests need this fixture: they look up real model objects, while the support
// index test below works on a bare list of strings.
class RunRegistryTest : public GeneratorProject {};

TEST_F(RunRegistryTest, FindsTheFirstComponentOfAReference) {
  OpenProject();
  auto& model = session_->GetModel();
  const auto flange = model.FindObject("FL-1"), valve = model.FindObject("GV-1");
  ASSERT_TRUE(flange && valve);
  ORNListValORNBaseUnknown_var objects;
  // The null sits between the two parts and the flange comes twice, so the order shows both rules:
  // nulls take up no position, and a repeated object is found at its first one.
  for (const auto& o : {flange, ORNPtr<ORNBaseUnknown>(), valve, flange}) objects.Append(o);

  RunRegistry registry;
  registry.Rebuild(objects, ORN_SELECTION_SPOOL);
  // Flange, valve and the second flange: a duplicate is kept as an entry of its own.
  EXPECT_EQ(registry.Size(), 3) << "null entries are left out";
  EXPECT_EQ(registry.Find(flange.Get()), 0);
  // The valve is third in the list but at index 1, because positions count only the entries kept.
  EXPECT_EQ(registry.Find(valve.Get()), 1);
  EXPECT_EQ(registry.Find(model.Root().Get()), -1);
  EXPECT_EQ(registry.Find(nullptr), -1);
  EXPECT_EQ(registry.SelectionKind(), 3);
  registry.Clear();
  EXPECT_EQ(registry.Find(flange.Get()), -1);
  EXPECT_EQ(registry.SelectionKind(), mapping::kNoRunActive);
}

TEST_F(RunRegistryTest, AJointIsTheSameWhicheverPartComesFirstAndTheRunClearsIt) {
  OpenProject();
  auto& model = session_->GetModel();
  const auto flange = model.FindObject("FL-1"), valve = model.FindObject("GV-1");
  ASSERT_TRUE(flange && valve);
  ORNListValORNBaseUnknown_var objects;
  objects.Append(flange);
  RunRegistry registry;
  registry.Rebuild(objects, ORN_SELECTION_SPOOL);
  // The valve is not in the list given to Rebuild; a joint can name a part that is not registered.
  registry.WeldedJoints().Add(flange.Get(), valve.Get());
  EXPECT_TRUE(registry.WeldedJoints().Holds(valve.Get(), flange.Get()));
  EXPECT_FALSE(registry.BoltedJoints().Holds(valve.Get(), flange.Get())) << "welds and bolts are kept apart";
  // With one part on both sides, a lookup that matched only one of the two would wrongly find
  // valve and flange on the next check.
  registry.BoltedJoints().Add(valve.Get(), valve.Get());
  EXPECT_TRUE(registry.BoltedJoints().Holds(valve.Get(), valve.Get()));
  EXPECT_FALSE(registry.BoltedJoints().Holds(valve.Get(), flange.Get()));
  // Same objects and no Clear in between, so it is Rebuild itself that drops the joints.
  registry.Rebuild(objects, ORN_SELECTION_SPOOL);
  EXPECT_FALSE(registry.WeldedJoints().Holds(flange.Get(), valve.Get())) << "a new run starts with no joints";
  EXPECT_FALSE(registry.BoltedJoints().Holds(valve.Get(), valve.Get()));
}

TEST(SupportIdIndex, FollowsTheListItIndexes) {
  ORNListValORNUnicodeString ids;
  SupportIdIndex index(ids);
  EXPECT_FALSE(index.Holds(ORNUnicodeString("SUP-1")));
  ids.Append(ORNUnicodeString("SUP-1"));
  ids.Append(ORNUnicodeString("SUP-2"));
  EXPECT_TRUE(index.Holds(ORNUnicodeString("SUP-1")));
  EXPECT_FALSE(index.Holds(ORNUnicodeString("sup-1"))) << "identical texts only, as Locate";
  // The list grows after lookups have been made, so an answer must not rest on what the index saw
  // earlier.
  ids.Append(ORNUnicodeString("SUP-3"));
  EXPECT_TRUE(index.Holds(ORNUnicodeString("SUP-3")));
  ids.RemoveAll();
  EXPECT_FALSE(index.Holds(ORNUnicodeString("SUP-2")));
  // SUP-4 takes the place SUP-1 had before the list was emptied; the old text must not be found
  // there.
  ids.Append(ORNUnicodeString("SUP-4"));
  EXPECT_TRUE(index.Holds(ORNUnicodeString("SUP-4")));
  EXPECT_FALSE(index.Holds(ORNUnicodeString("SUP-1")));
}

}  // namespace
