// The module's classes as the host sees them after static initialisation.
#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"

namespace {

TEST(Registration, ClassesAreRegisteredInTableOrderUnderTheFramework) {
  const auto entries = orn::ListDictionary();
  std::vector<std::string> classes;
  for (const auto& e : entries) {
    if (e.framework != "ORNEns3DLayout") continue;  // the host's own extensions
    classes.push_back(e.class_name);
    EXPECT_EQ(e.late_type, e.class_name == "ORNL3dISOGenCreate" || e.class_name == "ORNL3dISOGenCreateComponent"
                               ? "WPXOccurrence"
                               : "ORNPiping")
        << e.class_name;
  }
  // The documented order of the class table; classes not built yet are absent.
  const std::vector<std::string> order = {
      "ORNEPipISOAttributeMapping", "ORNEPipISOBoltAttributeValues", "ORNEPipISOBoltMapping",
      "ORNEPipISOEndStyleMapping",  "ORNEPipISOMessageMapping",      "ORNEPipISOUnitMapping",
      "ORNEPipISOWeldAttributeValues", "ORNEPipISOWeldMapping",      "ORNEPipSpecificationValues",
      "ORNEPipeDimensionRule",      "ORNL3dISOGenCreate",            "ORNL3dISOGenCreateComponent"};
  std::size_t at = 0;
  for (const auto& c : classes) {
    while (at < order.size() && order[at] != c) ++at;
    ASSERT_LT(at, order.size()) << c << " is out of order or unknown";
  }
  EXPECT_EQ(classes, order);
}

TEST(Registration, AnExtensionKnowsTheObjectItExtends) {
  auto occurrence = MakeObject<ORNObject>(ORN_OCCURRENCE_LATE_TYPE);
  auto geometry = Query<ORNIL3dISOGenCreateComponent>(occurrence);
  ASSERT_TRUE(geometry);
  // Interfaces the service does not have are asked of the object it extends.
  EXPECT_TRUE(Query<ORNIL3dISOGenCreate>(geometry));
}

TEST(Registration, MappingServiceIsReachedByQueryOnATransientObject) {
  auto mapping = QueryOnTransient<ORNICluISOAttributeMapping>(ORN_PIPING_LATE_TYPE);
  EXPECT_TRUE(mapping);
  EXPECT_TRUE(QueryOnTransient<ORNICluISOUnitMapping>(ORN_PIPING_LATE_TYPE));
  // Only the late type the class extends answers.
  EXPECT_FALSE(QueryOnTransient<ORNICluISOAttributeMapping>(ORN_OCCURRENCE_LATE_TYPE));
  EXPECT_TRUE(QueryOnTransient<ORNIL3dISOGenCreate>(ORN_OCCURRENCE_LATE_TYPE));
}

TEST(Registration, EachQueryMakesAFreshInstance) {
  auto a = QueryOnTransient<ORNIL3dISOGenCreate>(ORN_OCCURRENCE_LATE_TYPE);
  auto b = QueryOnTransient<ORNIL3dISOGenCreate>(ORN_OCCURRENCE_LATE_TYPE);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
}

TEST(Registration, ConcurrentFirstQueriesShareOneMetaObject) {
  std::vector<std::thread> threads;
  // One byte a thread: the bits of a std::vector<bool> share bytes, and
  // threads setting neighbouring bits would race.
  std::vector<char> ok(8, 0);
  for (std::size_t i = 0; i < ok.size(); ++i)
    threads.emplace_back([&ok, i] { ok[i] = QueryOnTransient<ORNICluISOEndStyleMapping>(ORN_PIPING_LATE_TYPE) ? 1 : 0; });
  for (auto& t : threads) t.join();
  for (char b : ok) EXPECT_TRUE(b);
  std::size_t end_style_entries = 0;
  for (const auto& e : orn::ListDictionary()) end_style_entries += e.class_name == "ORNEPipISOEndStyleMapping";
  EXPECT_EQ(end_style_entries, 1u);
}

}  // namespace
