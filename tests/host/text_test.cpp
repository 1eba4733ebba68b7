/*
 * Checks the host's text class and lists against fixed answers: comparing, searching, editing,
 * trimming and number formatting, then how two kinds of list are indexed. Comparison and trimming
 * run from tables of cases, the rest are single calls. The tests share no state, but the locale
 * test changes a process-wide setting and has to put it back before it ends.
 */
#include "host/text.h"

#include <clocale>

#include <gtest/gtest.h>

#include "host/lists.h"

namespace {

struct CompareCase {
  const char* a;
  const char* b;
  int expected;
};

TEST(ORNUnicodeString, CompareAnswersZeroPositiveOrTwo) {
  const CompareCase cases[] = {
      {"PIPE", "PIPE", ORN_TEXT_IDENTICAL},
      {"Pipe", "PIPE", ORN_TEXT_EQUAL_IGNORING_CASE},
      {"pipe", "PIPE", ORN_TEXT_EQUAL_IGNORING_CASE},
      {"PIPE", "PIPE ", ORN_TEXT_DIFFERENT},  // blanks count
      {"PIPE", "PIP", ORN_TEXT_DIFFERENT},
      {"", "", ORN_TEXT_IDENTICAL},
      {"", "A", ORN_TEXT_DIFFERENT},
      {"Ärger", "äRGER", ORN_TEXT_EQUAL_IGNORING_CASE},
      {"DN50", "dn50", ORN_TEXT_EQUAL_IGNORING_CASE},
      {"a\xff", "A\xff", ORN_TEXT_EQUAL_IGNORING_CASE},  // invalid byte compared as itself
  };
  for (const auto& c : cases) {
    // Both orders must give the same answer: the result tells how far two texts agree, not which
    // sorts first, so it cannot serve to sort texts.
    EXPECT_EQ(ORNUnicodeString(c.a).Compare(ORNUnicodeString(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(ORNUnicodeString(c.b).Compare(ORNUnicodeString(c.a)), c.expected) << c.b << " vs " << c.a;
  }
}

TEST(ORNUnicodeString, SearchSubStringGivesZeroBasedPositionOrMinusOne) {
  const ORNUnicodeString s("FLANGE-BLIND");
  EXPECT_EQ(s.SearchSubString("FLANGE"), 0);
  EXPECT_EQ(s.SearchSubString("BLIND"), 7);
  EXPECT_EQ(s.SearchSubString("blind"), -1);
  // The search starts at 5 and so passes over the N at 3, yet the answer 10 is counted from the
  // start of the text, not from 5.
  EXPECT_EQ(s.SearchSubString("N", 5), 10);
  EXPECT_EQ(s.SearchSubString("X"), -1);
  EXPECT_EQ(s.SearchSubString("F", 100), -1);
}

TEST(ORNUnicodeString, EditingOperations) {
  ORNUnicodeString s("a-b-c");
  EXPECT_EQ(s.ReplaceSubString("-", "--"), 2);
  EXPECT_EQ(s.Utf8(), "a--b--c");
  EXPECT_EQ(ORNUnicodeString("  x y \t\r\n").Strip().Utf8(), "x y");
  // Characters are counted, not bytes: ö and ß take two bytes each in UTF-8, so these 5 characters
  // are 7 bytes.
  EXPECT_EQ(ORNUnicodeString("größe").GetLengthInChar(), 5);
  EXPECT_EQ(ORNUnicodeString("abcdef").SubString(2, 3).Utf8(), "cde");
  EXPECT_EQ(ORNUnicodeString("abc").SubString(5, 1).Utf8(), "");
}

TEST(TrimBlanks, BlankTabCrAndLfAtEitherEnd) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"", ""}, {" \t\r\n", ""}, {"x", "x"}, {"  x y \t\r\n", "x y"}, {"\r\nx\t", "x"}, {"a \t b", "a \t b"},
      {"\vx\f", "\vx\f"},  // vertical tab and form feed are not blanks of a host text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orn::TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
    // Strip has to agree with TrimBlanks on what a blank is, so one table drives both.
    EXPECT_EQ(ORNUnicodeString(c.text).Strip().Utf8(), c.trimmed) << '"' << c.text << '"';
  }
}

TEST(ORNUnicodeString, NumbersIgnoreTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because the text setlocale points to may be overwritten by the next call.
  const std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // may be missing; the result must not depend on it
  EXPECT_EQ(ORNUnicodeString::BuildFromNum(1000.0, 2).Utf8(), "1000.00");
  EXPECT_EQ(ORNUnicodeString::BuildFromNum(-0.125, 4).Utf8(), "-0.1250");
  EXPECT_EQ(ORNUnicodeString::BuildFromNum(42LL).Utf8(), "42");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(HostLists, ValueListsAreOneBasedStringListIsZeroBased) {
  ORNListValORNUnicodeString list;
  list.Append("A");
  list.Append("B");
  EXPECT_EQ(list.Size(), 2);
  EXPECT_EQ(list.At1(1).Utf8(), "A");
  EXPECT_EQ(list.Locate("B"), 2);
  // Positions start at 1, which leaves 0 free to mean not found.
  EXPECT_EQ(list.Locate("C"), 0);

  auto sl = orn::MakeStringList({"X", "Y"});
  unsigned int n = 0;
  ASSERT_EQ(sl->Count(&n), S_OK);
  EXPECT_EQ(n, 2u);
  ORNUnicodeString t;
  EXPECT_EQ(sl->Item(0, &t), S_OK);
  EXPECT_EQ(t.Utf8(), "X");
  EXPECT_EQ(sl->Item(2, &t), E_INVALIDARG);
}

}  // namespace
