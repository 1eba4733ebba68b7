// Edit distance between names, ignoring letter case, with swaps of two
// neighbouring letters counted once (the commonest typing mistake).
#include "filehost/text/suggest.h"

#include <algorithm>

namespace filehost {
namespace {

// Suggests a known name for a mistyped one. WithSuggestion asks ClosestName, which runs Distance
// against each known name and keeps the nearest within a limit that depends on the typed length.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t Distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  // d[i][j] is the distance between the first i letters of a and the first j of b; row and column
  // 0 are pure insertions or deletions.
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap costs 1: "ab" and "ba" would otherwise be 2 apart.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

}  // namespace

std::optional<std::string> ClosestName(std::string_view typed, const std::vector<std::string>& known) {
  // This comparison respects case, so "Help" still gets "help" suggested, at distance 0.
  if (typed.empty() || std::find(known.begin(), known.end(), typed) != known.end()) return std::nullopt;
  // Short names tolerate one mistake, longer ones one more per six letters.
  const std::size_t allowed = std::min<std::size_t>(3, 1 + typed.size() / 6);
  std::optional<std::string> best;
  // Starting one above the limit lets the strict comparison below enforce it; on a tie the earlier
  // name stays.
  std::size_t best_distance = allowed + 1;
  for (const auto& name : known) {
    const std::size_t d = Distance(typed, name);
    if (d < best_distance) {
      best_distance = d;
      best = name;
    }
  }
  return best;
}

std::string WithSuggestion(std::string message, std::string_view typed, const std::vector<std::string>& known) {
  if (auto name = ClosestName(typed, known)) message += "; did you mean \"" + *name + "\"?";
  return message;
}

}  // namespace filehost
