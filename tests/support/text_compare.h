// Reading files and comparing texts byte for byte in tests, with the first
// differing line reported and its trailing blanks and line end made visible.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace pcfgen::test {

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Success when the texts are identical; otherwise names the first line that differs.
testing::AssertionResult SameText(std::string_view actual, std::string_view expected);

// The golden file's text. With UPDATE_GOLDEN=1 the file is first rewritten
// from `actual`, so a golden file changes only on purpose.
std::string GoldenText(const std::filesystem::path& golden, std::string_view actual);

// How often `what` stands in `text`, the places not overlapping.
inline std::size_t CountOf(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace pcfgen::test
