// Byte-for-byte text comparison for golden files.
#include "text_compare.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace pcfgen::test {
namespace {

// A line with its trailing blanks (one middle dot each) and line end shown.
std::string Visible(std::string_view line) {
  // Works from the back: end stops before the line end, blanks before the trailing blanks. For "ab
  // \r\n" end is 3 and blanks is 2, so the b is followed by one dot, then \r and \n spelled out.
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
  std::size_t blanks = end;
  while (blanks > 0 && (line[blanks - 1] == ' ' || line[blanks - 1] == '\t')) --blanks;
  std::string shown = "\"" + std::string(line.substr(0, blanks));
  // The two bytes are the middle dot in UTF-8. Blanks inside the line are left alone.
  for (std::size_t i = blanks; i < end; ++i) shown += line[i] == ' ' ? "\xC2\xB7" : "\\t";
  for (std::size_t i = end; i < line.size(); ++i) shown += line[i] == '\n' ? "\\n" : "\\r";
  return shown + "\"";
}

// Lines with their line ends, so a lost or extra line end shows too.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    // The LF stays with its line: "a\n\nb" gives "a\n", "\n" and "b". The pieces are views into
    // text, which must outlive them.
    const std::size_t n = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(0, n));
    text.remove_prefix(n);
  }
  return lines;
}

}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

testing::AssertionResult SameText(std::string_view actual, std::string_view expected) {
  if (actual == expected) return testing::AssertionSuccess();
  const auto a = SplitLines(actual), e = SplitLines(expected);
  for (std::size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
    // Stands in for a line that the shorter text does not have.
    const std::string_view al = i < a.size() ? a[i] : "<missing>";
    const std::string_view el = i < e.size() ? e[i] : "<missing>";
    if (al != el)
      return testing::AssertionFailure() << "line " << i + 1 << " differs\n  actual:   " << Visible(al)
                                         << "\n  expected: " << Visible(el);
  }
  // Reached when the only difference is an extra line that itself reads "<missing>".
  return testing::AssertionFailure() << "texts differ";
}

std::string GoldenText(const std::filesystem::path& golden, std::string_view actual) {
  if (const char* update = std::getenv("UPDATE_GOLDEN"); update != nullptr && std::string_view(update) == "1")
    std::ofstream(golden, std::ios::binary) << actual;
  // After an update this reads back what was just written, so the comparison then passes.
  return ReadFile(golden);
}

}  // namespace pcfgen::test
