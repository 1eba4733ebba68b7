// The line-keeping JSON tree: nesting is bounded, and duplicate member names
// are found in objects of any size.
#include "filehost/model/json_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using filehost::json::kMaxDepth;
using filehost::json::Parse;
using filehost::json::ProblemKind;

// Feeds generated texts to the JSON parser and checks its two kinds of answer: a fatal problem,
// which ends the parse, and a list of problems beside a tree that was still built. Too deep a
// nesting is fatal and names the line and path of the first level too many; a repeated member name
// goes into the list.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTree, NestingUpToTheLimitIsRead) {
  const auto parsed = Parse(Nested(kMaxDepth));
  EXPECT_FALSE(parsed.fatal) << parsed.fatal->message;
}

TEST(JsonTree, DeeperNestingIsRefusedWithItsPath) {
  struct Case {
    std::string text;
    int line;
    std::string path;
  };
  // The object takes one of the 256 levels, so the array too many is the 256th: "/pipelines"
  // followed by 255 times "/0". Bare arrays fail at the 257th, which has 256 steps above it.
  std::string under_key = "/pipelines";
  for (std::size_t i = 0; i + 1 < kMaxDepth; ++i) under_key += "/0";
  std::string bare;
  for (std::size_t i = 0; i < kMaxDepth; ++i) bare += "/0";
  const Case cases[] = {
      {Nested(kMaxDepth + 1), 1, bare},
      // The size that once overflowed the stack in the tree's destructor.
      {Nested(400'000), 1, bare},
      {"{\n\"pipelines\":\n" + Nested(kMaxDepth) + "}", 3, under_key},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.text);
    ASSERT_TRUE(parsed.fatal) << c.text.size();
    EXPECT_EQ(parsed.fatal->kind, ProblemKind::Depth);
    EXPECT_EQ(parsed.fatal->line, c.line);
    EXPECT_EQ(parsed.fatal->path, c.path);
    EXPECT_NE(parsed.fatal->message.find("nested more than 256 levels deep"), std::string::npos)
        << parsed.fatal->message;
  }
}

TEST(JsonTree, DuplicateNamesFoundInSmallAndLargeObjects) {
  for (const int members : {3, 15, 16, 17, 5000}) {
    std::string text = "{\"a\": {";
    for (int i = 0; i < members; ++i) text += "\n\"k" + std::to_string(i) + "\": 1,";
    text += "\n\"k1\": 2,\n\"k" + std::to_string(members - 1) + "\": 3}}";
    const auto parsed = Parse(text);
    ASSERT_FALSE(parsed.fatal) << parsed.fatal->message;
    ASSERT_EQ(parsed.problems.size(), 2u) << members;
    EXPECT_EQ(parsed.problems[0].path, "/a/k1");
    EXPECT_EQ(parsed.problems[0].line, members + 2);
    EXPECT_EQ(parsed.problems[1].path, "/a/k" + std::to_string(members - 1));
    // Repeated members stay in the tree, so both extra keys are counted.
    EXPECT_EQ(parsed.root.items[0].keys.size(), static_cast<std::size_t>(members + 2));
  }
}

}  // namespace
