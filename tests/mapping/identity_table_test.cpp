// The flat identity tables the run keeps its per-component look-ups in.
#include "mapping/identity_table.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using mapping::IdentityTable;
using mapping::NoValue;
using Pair = std::pair<const void*, const void*>;

// Addresses as objects of a run have them: one array, a slot apart.
std::vector<long> g_objects(100000);
const void* At(std::size_t i) { return &g_objects[i]; }

TEST(IdentityTable, FindsWhatWasKeptAndNothingElse) {
  for (const std::size_t reserved : {std::size_t{0}, std::size_t{10}, g_objects.size()}) {
    SCOPED_TRACE(reserved);
    IdentityTable<const void*, int> table;
    table.Reserve(reserved);
    EXPECT_EQ(table.Find(At(0)), nullptr) << "an empty table holds nothing";
    // Every other object, so that half the look-ups miss while the table grows.
    for (std::size_t i = 0; i < g_objects.size(); i += 2) EXPECT_TRUE(table.Insert(At(i), static_cast<int>(i)));
    EXPECT_EQ(table.Size(), g_objects.size() / 2);
    for (std::size_t i = 0; i < g_objects.size(); ++i) {
      const int* found = table.Find(At(i));
      if (i % 2 == 0) {
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, static_cast<int>(i));
      } else {
        EXPECT_EQ(found, nullptr) << i;
      }
    }
  }
}

TEST(IdentityTable, TheFirstValueOfAKeyStays) {
  IdentityTable<const void*, std::string> table;
  EXPECT_TRUE(table.Insert(At(3), "first"));
  EXPECT_FALSE(table.Insert(At(3), "second"));
  ASSERT_NE(table.Find(At(3)), nullptr);
  EXPECT_EQ(*table.Find(At(3)), "first");
  EXPECT_EQ(table.Size(), 1u);
}

// A null identity is a key like any other: the empty slots are told apart by a flag.
TEST(IdentityTable, NullAndPairKeys) {
  IdentityTable<Pair, NoValue> joints;
  const Pair cases[] = {{nullptr, nullptr}, {nullptr, At(1)}, {At(1), At(1)}, {At(1), At(2)}, {At(2), At(1)}};
  for (const Pair& key : cases) EXPECT_FALSE(joints.Holds(key));
  for (const Pair& key : cases) EXPECT_TRUE(joints.Insert(key, {}));
  for (const Pair& key : cases) EXPECT_TRUE(joints.Holds(key));
  EXPECT_FALSE(joints.Holds(Pair(At(2), At(2))));
  EXPECT_EQ(joints.Size(), std::size(cases));
}

TEST(IdentityTable, ClearEmptiesIt) {
  IdentityTable<const void*, NoValue> table;
  for (std::size_t i = 0; i < 1000; ++i) (void)table.Insert(At(i), {});
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_FALSE(table.Holds(At(0)));
  EXPECT_TRUE(table.Insert(At(0), {}));
  EXPECT_TRUE(table.Holds(At(0)));
}

}  // namespace
