#include "pcfimport/pcf_compare.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "vocabulary/vocabulary.h"

namespace pcfimport {
namespace {

using pcfread::PcfDocument;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;
using pcfread::RecordKind;

const char* PointName(PointKind kind) {
  switch (kind) {
    case PointKind::End: return "END-POINT";
    case PointKind::Centre: return "CENTRE-POINT";
    case PointKind::Branch1: return "BRANCH1-POINT";
    case PointKind::Branch2: return "BRANCH2-POINT";
    case PointKind::CoOrds: return "CO-ORDS";
  }
  return "POINT";
}

// Lines of the header that every run writes afresh: its date and file name.
bool RunsOwn(const Record& r, const std::string& label) {
  return r.keyword == "PIPELINE-REFERENCE" && (label.rfind("DATE-", 0) == 0 || label == "OUTPUT-FILE-NAME");
}

// A value as compared: blanks between words count once, a number by its value.
std::string Normal(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  double number = 0;
  const char* end = out.data() + out.size();
  if (!out.empty() && out.front() != '+') {
    const auto [ptr, ec] = std::from_chars(out.data(), end, number);
    if (ec == std::errc() && ptr == end && std::isfinite(number)) {
      char text[40];
      std::snprintf(text, sizeof text, "%.12g", number == 0 ? 0.0 : number);
      return text;
    }
  }
  return out;
}

// The keyword a writer of the record's type writes: spellings of one type
// ("VALVE-4WAY", "VALVE-4 WAY") are one keyword, written otherwise.
std::string Canonical(const std::string& keyword) {
  const vocabulary::Term* term = vocabulary::FindKeyword(keyword);
  if (term == nullptr || term->code == 0) return keyword;
  const vocabulary::Term* type = vocabulary::FindType(term->code);
  return type == nullptr || type->keyword.empty() ? keyword : std::string(type->keyword);
}

// What is compared of a record besides its points.
struct Facts {
  const Record* record = nullptr;
  std::string keyword;  // canonical
  // Its points by kind, in file order within a kind: writers order the
  // kinds of a record's point lines differently.
  std::vector<PointLine> points;
  std::string value;  // a header's or a materials item's value
  std::string skey;
  int skey_line = 0;
  std::vector<std::pair<std::string, std::string>> lines;  // label, value; sorted
  std::vector<int> line_numbers;                           // of `lines`, as read
};

Facts FactsOf(const Record& r) {
  Facts f;
  f.record = &r;
  f.keyword = Canonical(r.keyword);
  f.points = r.points;
  std::stable_sort(f.points.begin(), f.points.end(),
                   [](const PointLine& a, const PointLine& b) { return a.kind < b.kind; });
  f.value = Normal(r.value);
  std::vector<std::pair<std::pair<std::string, std::string>, int>> lines;
  for (const auto& l : r.lines) {
    if (RunsOwn(r, l.label)) continue;
    if (l.label == "SKEY") {
      f.skey = Normal(l.value);
      f.skey_line = l.line;
      continue;
    }
    lines.push_back({{l.label, Normal(l.value)}, l.line});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, number] : lines) {
    f.lines.push_back(std::move(line));
    f.line_numbers.push_back(number);
  }
  return f;
}

bool SamePlace(const PointLine& a, const PointLine& b) {
  const double t = PointTolerance(a.decimals, b.decimals);
  return std::fabs(a.at.x - b.at.x) <= t && std::fabs(a.at.y - b.at.y) <= t && std::fabs(a.at.z - b.at.z) <= t;
}

bool SameSize(const PointLine& a, const PointLine& b) {
  if (a.size.has_value() != b.size.has_value()) return false;
  return !a.size || std::fabs(*a.size - *b.size) <= 1e-9 * std::max(1.0, std::fabs(*a.size));
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

bool Same(const Facts& a, const Facts& b) {
  if (a.points.size() != b.points.size() || a.value != b.value || a.skey != b.skey || a.lines != b.lines ||
      a.record->keyword != b.record->keyword)
    return false;
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const PointLine& p = a.points[i];
    const PointLine& q = b.points[i];
    if (p.kind != q.kind || !SamePlace(p, q) || !SameSize(p, q) || Trimmed(p.end_text) != Trimmed(q.end_text))
      return false;
  }
  return true;
}

std::string Coordinates(const PointLine& p) {
  char text[200];
  std::snprintf(text, sizeof text, "%.*f %.*f %.*f", p.decimals, p.at.x, p.decimals, p.at.y, p.decimals, p.at.z);
  return text;
}

std::string SizeText(const std::optional<double>& size) {
  if (!size) return "none";
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", *size);
  return text;
}

std::string OrNone(const std::string& s) { return s.empty() ? "none" : s; }

// One difference: its kind (what the tally groups by) and what it is.
struct Change {
  std::string kind, text;
  int line = 0;  // the PCF line it is about, for its reason
  std::string added = {};  // the label of a line the run adds, for its reason
};

std::vector<Change> Differences(const Facts& a, const Facts& b) {
  std::vector<Change> changes;
  const Record& ra = *a.record;
  const Record& rb = *b.record;
  if (ra.keyword != rb.keyword) changes.push_back({"keyword", "keyword " + ra.keyword + " written as " + rb.keyword, ra.line});
  if (a.value != b.value) changes.push_back({"value", "value " + OrNone(a.value) + " written as " + OrNone(b.value), ra.line});
  bool same_kinds = a.points.size() == b.points.size();
  for (std::size_t i = 0; same_kinds && i < a.points.size(); ++i) same_kinds = a.points[i].kind == b.points[i].kind;
  if (!same_kinds) {
    const auto names = [](const Facts& f) {
      std::string s;
      for (const auto& p : f.points) s += (s.empty() ? "" : ", ") + std::string(PointName(p.kind));
      return s.empty() ? std::string("none") : s;
    };
    changes.push_back({"points", "points " + names(a) + " written as " + names(b), ra.line});
  } else {
    int nth[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < a.points.size(); ++i) {
      const PointLine& p = a.points[i];
      const PointLine& q = b.points[i];
      const std::string name = std::string(PointName(p.kind)) + " " + std::to_string(++nth[static_cast<int>(p.kind)]);
      // A point's reasons stand at its line, else at its record's.
      const int line = p.line ? p.line : ra.line;
      if (!SamePlace(p, q))
        changes.push_back({name + " at", name + " " + Coordinates(p) + " written at " + Coordinates(q), line});
      if (!SameSize(p, q))
        changes.push_back({name + " bore", name + " bore " + SizeText(p.size) + " written as " + SizeText(q.size), line});
      if (Trimmed(p.end_text) != Trimmed(q.end_text))
        changes.push_back({name + " end text", name + " end text " + OrNone(Trimmed(p.end_text)) + " written as " +
                                                   OrNone(Trimmed(q.end_text)),
                           line});
    }
  }
  if (a.skey != b.skey)
    changes.push_back({"SKEY", "SKEY " + OrNone(a.skey) + " written as " + OrNone(b.skey), a.skey_line ? a.skey_line : -ra.line});
  // The lines by label: those only one side has, and values written otherwise.
  std::size_t i = 0, j = 0;
  while (i < a.lines.size() || j < b.lines.size()) {
    std::string label = i < a.lines.size() ? a.lines[i].first : b.lines[j].first;
    if (j < b.lines.size() && b.lines[j].first < label) label = b.lines[j].first;
    std::vector<std::string> mine, theirs;
    int first_line = ra.line;
    for (; i < a.lines.size() && a.lines[i].first == label; ++i) {
      if (mine.empty() && theirs.empty()) first_line = a.line_numbers[i];
      mine.push_back(a.lines[i].second);
    }
    for (; j < b.lines.size() && b.lines[j].first == label; ++j) theirs.push_back(b.lines[j].second);
    // Values both sides have are no change.
    std::vector<std::string> lost, added;
    std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(lost));
    std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(added));
    if (lost.empty() && added.empty()) continue;
    for (std::size_t k = 0; k < a.lines.size(); ++k)
      if (a.lines[k].first == label && !lost.empty() && a.lines[k].second == lost.front()) first_line = a.line_numbers[k];
    if (!lost.empty() && !added.empty()) {
      changes.push_back({label + " changed", label + " " + OrNone(lost.front()) + " written as " + OrNone(added.front()),
                         first_line});
    } else if (!lost.empty()) {
      changes.push_back({label + " lost", label + " line not written again", first_line});
    } else {
      // What the record has not says its reason at the record's line, negative.
      changes.push_back({label + " added", label + " " + OrNone(added.front()) + " added", -ra.line, label});
    }
  }
  return changes;
}

// Records by keyword, value and the unit cell of their first point, so
// that the match of a record is found among a few.
class RecordIndex {
 public:
  struct Key {
    int keyword, value;
    long long x, y, z;
    bool operator==(const Key& o) const {
      return keyword == o.keyword && value == o.value && x == o.x && y == o.y && z == o.z;
    }
  };

  int Intern(const std::string& text) { return ids_.emplace(text, static_cast<int>(ids_.size())).first->second; }

  Key KeyOf(const Record& r, const Facts& f) {
    // A materials item is found by its item code; a header by its keyword alone.
    const std::string value = r.kind == RecordKind::Section ? f.value : std::string();
    Key k{Intern(f.keyword), Intern(value), 0, 0, 0};
    if (!f.points.empty()) {
      const auto& at = f.points.front().at;
      k.x = static_cast<long long>(std::floor(at.x));
      k.y = static_cast<long long>(std::floor(at.y));
      k.z = static_cast<long long>(std::floor(at.z));
    }
    return k;
  }

  void Add(const Key& k, std::size_t record) { buckets_[k].items.push_back(record); }

  // The first record, in file order, that `take` accepts, of the cells the
  // points within `reach` of `facts`' first point fall in.
  template <typename Take>
  std::optional<std::size_t> Find(const Key& k, const Facts& facts, double reach, const std::vector<bool>& used,
                                  Take take) {
    std::optional<std::size_t> best;
    long long low[3] = {k.x, k.y, k.z}, high[3] = {k.x, k.y, k.z};
    if (!facts.points.empty()) {
      const auto& at = facts.points.front().at;
      const double v[3] = {at.x, at.y, at.z};
      for (int a = 0; a < 3; ++a) {
        low[a] = static_cast<long long>(std::floor(v[a] - reach));
        high[a] = static_cast<long long>(std::floor(v[a] + reach));
      }
    }
    for (long long x = low[0]; x <= high[0]; ++x)
      for (long long y = low[1]; y <= high[1]; ++y)
        for (long long z = low[2]; z <= high[2]; ++z) {
          const auto it = buckets_.find({k.keyword, k.value, x, y, z});
          if (it == buckets_.end()) continue;
          Bucket& bucket = it->second;
          // Matched records leave the front of their cell for good.
          while (bucket.start < bucket.items.size() && used[bucket.items[bucket.start]]) ++bucket.start;
          for (std::size_t n = bucket.start; n < bucket.items.size(); ++n) {
            const std::size_t candidate = bucket.items[n];
            if (used[candidate] || (best && candidate >= *best)) continue;
            if (take(candidate)) {
              best = candidate;
              break;
            }
          }
        }
    return best;
  }

 private:
  struct KeyHash {
    // splitmix64 over the key's fields: neighbouring cells land far apart.
    static std::uint64_t Mix(std::uint64_t h) {
      h += 0x9e3779b97f4a7c15ull;
      h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
      h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
      return h ^ (h >> 31);
    }
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = Mix(static_cast<std::uint64_t>(k.keyword) << 32 | static_cast<std::uint32_t>(k.value));
      for (long long v : {k.x, k.y, k.z}) h = Mix(h ^ static_cast<std::uint64_t>(v));
      return static_cast<std::size_t>(h);
    }
  };
  struct Bucket {
    std::vector<std::size_t> items;
    std::size_t start = 0;  // the items before it are matched
  };
  std::unordered_map<std::string, int> ids_;
  std::unordered_map<Key, Bucket, KeyHash> buckets_;
};

class Tallies {
 public:
  KeywordTally& Of(const std::string& keyword) {
    const auto [it, added] = index_.emplace(keyword, tallies_.size());
    if (added) tallies_.push_back({keyword, 0, {}, {}, {}});
    return tallies_[it->second];
  }
  static void Count(std::vector<Difference>& list, const std::string& what, int line) {
    for (auto& d : list)
      if (d.what == what) {
        ++d.count;
        return;
      }
    list.push_back({what, 1, line});
  }
  std::vector<KeywordTally> Take() { return std::move(tallies_); }

 private:
  std::vector<KeywordTally> tallies_;
  std::unordered_map<std::string, std::size_t> index_;
};

std::string Reason(const Reasons& reasons, int line) {
  const auto it = reasons.at_line.find(line);
  return it == reasons.at_line.end() ? std::string() : it->second;
}

}  // namespace

double PointTolerance(int decimals_a, int decimals_b) {
  // Half the last decimal of lines of 0 to 15 decimals, worked out once: every point pair asks.
  static const auto kHalf = [] {
    std::array<double, 16> half{};
    for (std::size_t d = 0; d < half.size(); ++d) half[d] = 0.5 * std::pow(10.0, -static_cast<double>(d));
    return half;
  }();
  const auto half = [](int d) { return kHalf[static_cast<std::size_t>(std::clamp(d, 0, 15))]; };
  // Each line is within half its last decimal of the point: two lines as far
  // apart as both halves may stand for one point (9.125 written 9.12 and 9.13).
  return half(decimals_a) + half(decimals_b) + 1e-9;
}

bool Comparison::Whole() const {
  for (const auto& k : keywords)
    if (!k.changed.empty() || !k.lost.empty() || !k.added.empty()) return false;
  return true;
}

Comparison ComparePcfs(const PcfDocument& original, const PcfDocument& again, const Reasons& reasons) {
  std::vector<Facts> mine, theirs;
  mine.reserve(original.records.size());
  theirs.reserve(again.records.size());
  // Header lines at the margin before the first PIPELINE-REFERENCE are its
  // lines, where a run writes them.
  const auto pipeline = std::find_if(original.records.begin(), original.records.end(),
                                     [](const Record& r) { return r.keyword == "PIPELINE-REFERENCE"; });
  const auto at_margin = [&](const Record& r) {
    const vocabulary::Term* term = vocabulary::FindKeyword(r.keyword);
    return &r < &*pipeline && r.kind == RecordKind::Header && (term == nullptr || term->kind != RecordKind::Header);
  };
  Record header;
  if (pipeline != original.records.end()) {
    header = *pipeline;
    for (const Record& r : original.records)
      if (at_margin(r)) header.lines.push_back({r.keyword, r.value, r.line});
  }
  for (const Record& r : original.records) {
    if (pipeline != original.records.end() && at_margin(r)) continue;
    mine.push_back(FactsOf(&r == &*pipeline ? header : r));
  }
  for (const Record& r : again.records) theirs.push_back(FactsOf(r));
  RecordIndex index;
  std::vector<RecordIndex::Key> keys;
  keys.reserve(mine.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) index.Add(index.KeyOf(*theirs[i].record, theirs[i]), i);
  for (const Facts& f : mine) keys.push_back(index.KeyOf(*f.record, f));

  Tallies tallies;
  for (const Facts& f : mine) tallies.Of(f.keyword);
  // The farthest two points of the files may be and be the same: the coarsest lines'.
  int coarsest = 15;
  for (const auto* facts : {&mine, &theirs})
    for (const Facts& f : *facts)
      for (const PointLine& p : f.points) coarsest = std::min(coarsest, p.decimals);
  const double reach = PointTolerance(coarsest, coarsest);
  std::vector<bool> used(theirs.size(), false);
  std::vector<std::optional<std::size_t>> match(mine.size());
  std::unordered_map<std::string, std::size_t> change_groups;
  // The same records first, then records of the same keyword where they
  // stood, written otherwise.
  for (std::size_t i = 0; i < mine.size(); ++i) {
    match[i] = index.Find(keys[i], mine[i], reach, used, [&](std::size_t j) { return Same(mine[i], theirs[j]); });
    if (match[i]) {
      used[*match[i]] = true;
      ++tallies.Of(mine[i].keyword).kept;
    }
  }
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (match[i]) continue;
    const Record& r = *mine[i].record;
    KeywordTally& tally = tallies.Of(mine[i].keyword);
    // Written otherwise: a record of its keyword where it stood, within a unit of its first point.
    const auto other = index.Find(keys[i], mine[i], std::max(reach, 1.0), used, [](std::size_t) { return true; });
    if (!other) {
      std::string why = Reason(reasons, r.line);
      if (why.empty()) why = "the project's run does not write it";
      Tallies::Count(tally.lost, why, r.line);
      continue;
    }
    used[*other] = true;
    std::vector<Change> changes = Differences(mine[i], theirs[*other]);
    std::string kind, text;
    for (std::size_t c = 0; c < changes.size(); ++c) {
      kind += (c ? "; " : "") + changes[c].kind;
      if (c == 3) {
        text += "; and " + std::to_string(changes.size() - 3) + " more";
        break;
      }
      text += (c ? "; " : "") + changes[c].text;
      std::string why = Reason(reasons, changes[c].line);
      if (const auto it = reasons.added_lines.find(changes[c].added); !changes[c].added.empty() && it != reasons.added_lines.end())
        why = it->second;
      if (const auto it = reasons.added_line_at.find({r.line, changes[c].added});
          !changes[c].added.empty() && it != reasons.added_line_at.end())
        why = it->second;
      if (!why.empty()) text += ": " + why;
    }
    // Records changed alike count together; the first one's values are said.
    const auto [group, added] = change_groups.emplace(mine[i].keyword + '\n' + kind, tally.changed.size());
    if (added) {
      tally.changed.push_back({text, 1, r.line});
    } else {
      ++tally.changed[group->second].count;
    }
  }
  for (std::size_t j = 0; j < theirs.size(); ++j) {
    if (used[j]) continue;
    const std::string& keyword = theirs[j].keyword;
    const auto why = reasons.added.find(keyword);
    Tallies::Count(tallies.Of(keyword).added,
                   why != reasons.added.end() ? why->second : "the project's run writes a record the PCF does not have",
                   theirs[j].record->line);
  }
  Comparison result;
  result.keywords = tallies.Take();
  return result;
}

std::string RenderComparison(const Comparison& comparison, const std::string& file, const std::string& again_file) {
  std::ostringstream out;
  for (const KeywordTally& k : comparison.keywords)
    if (k.kept > 0) out << "kept: " << k.kept << ' ' << k.keyword << '\n';
  const auto list = [&](const char* heading, const KeywordTally& k, const std::vector<Difference>& differences,
                        const std::string& where) {
    for (const Difference& d : differences)
      out << heading << d.count << ' ' << k.keyword << " (" << d.what << "; first at " << where << ':' << d.first_line
          << ")\n";
  };
  for (const KeywordTally& k : comparison.keywords) list("changed: ", k, k.changed, file);
  for (const KeywordTally& k : comparison.keywords) list("lost: ", k, k.lost, file);
  for (const KeywordTally& k : comparison.keywords) list("added: ", k, k.added, again_file);
  return out.str();
}

}  // namespace pcfimport
