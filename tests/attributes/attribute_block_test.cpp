// The parts of the attribute block that are plain text rules: the insulation
// specification and its 128-byte cut.
#include "attributes/attribute_block.h"

#include <gtest/gtest.h>

namespace {

using mapping::ComposeInsulationSpec;
using mapping::CutUtf8;
using mapping::InsulationLayer;

TEST(InsulationSpec, PartsJoinedByCommaAndBlank) {
  struct Case {
    const char* spec;
    const char* thickness;
    std::vector<InsulationLayer> layers;
    const char* expected;
  } const cases[] = {
      {"A", "50", {{"M1", "T1"}}, "A, 50, M1, T1"},
      {"", "50", {}, "50"},
      {"A", "", {}, "A, "},
      {"", "", {}, ""},
      {"", "", {{"M1", ""}}, "M1, "},
      {"", "50", {{"", "T1"}, {"", ""}, {"M2", "T2"}}, "50, T1, M2, T2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeInsulationSpec(c.spec, c.thickness, c.layers), c.expected);
}

// The cut keeps at most 128 bytes and never leaves half a character.
TEST(InsulationSpec, CutNeverSplitsACharacter) {
  const std::string a127(127, 'a');
  struct Case {
    std::string text;
    std::string expected;
  } const cases[] = {
      {std::string(128, 'a'), std::string(128, 'a')},
      {std::string(129, 'a'), std::string(128, 'a')},
      {a127 + "\xC3\xA9", a127},               // é would end at byte 129
      {a127 + "b\xC3\xA9", a127 + "b"},        // é starts at byte 129
      {a127 + "\xE2\x82\xAC", a127},           // € of three bytes
      {std::string(126, 'a') + "\xC3\xA9x", std::string(126, 'a') + "\xC3\xA9"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutUtf8(c.text, mapping::kInsulationSpecMax), c.expected) << c.text.size();
  // A composed specification whose 128th byte starts an é ends before it.
  EXPECT_EQ(ComposeInsulationSpec(std::string(121, 'x'), "50", {{"\xC3\xA9", "T"}}), std::string(121, 'x') + ", 50, ");
}

}  // namespace
