#include "pcfimport/pcf_compare.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <span>
#include <sstream>
#include <string_view>
#include <tuple>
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

// Texts of the facts that are not a record's own as it stands (values
// written otherwise than they compare): kept for the comparison, in one
// place, so that most facts only point into the records.
class Texts {
 public:
  std::string_view Keep(std::string text) { return kept_.emplace_back(std::move(text)); }

 private:
  std::deque<std::string> kept_;
};

// A value as compared: blanks between words count once, a number by its value.
std::string_view Normal(std::string_view value, Texts& texts) {
  bool plain = !value.empty() && value.front() != ' ' && value.back() != ' ';
  for (std::size_t i = 0; plain && i < value.size(); ++i)
    plain = value[i] != '\t' && !(value[i] == ' ' && value[i + 1] == ' ');
  std::string out;
  if (!plain) {
    for (char c : value) {
      if (c == ' ' || c == '\t') {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  const std::string_view text = plain ? value : std::string_view(out);
  double number = 0;
  const char* end = text.data() + text.size();
  if (!text.empty() && text.front() != '+') {
    const auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (ec == std::errc() && ptr == end && std::isfinite(number)) {
      char written[40];
      std::snprintf(written, sizeof written, "%.12g", number == 0 ? 0.0 : number);
      return written == value ? value : texts.Keep(written);
    }
  }
  if (plain) return value;
  return out.empty() ? std::string_view() : texts.Keep(std::move(out));
}

// The keyword a writer of the record's type writes: spellings of one type
// ("VALVE-4WAY", "VALVE-4 WAY") are one keyword, written otherwise.
std::string_view Canonical(const std::string& keyword) {
  const vocabulary::Term* term = vocabulary::FindKeyword(keyword);
  if (term == nullptr || term->code == 0) return keyword;
  const vocabulary::Term* type = vocabulary::FindType(term->code);
  return type == nullptr || type->keyword.empty() ? std::string_view(keyword) : type->keyword;
}

struct Line {
  std::string_view label, value;
  int line = 0;  // as read
};

// What is compared of a record besides its points. It points into the
// record (and the comparison's own texts); its points and lines are spans
// of the comparison's flat lists, so that a record costs no allocation.
struct Facts {
  const Record* record = nullptr;
  std::string_view keyword;  // canonical
  // Its points by kind, in file order within a kind: writers order the
  // kinds of a record's point lines differently.
  std::span<const PointLine* const> points;
  std::string_view value;  // a header's or a materials item's value
  std::string_view skey;
  int skey_line = 0;
  std::span<const Line> lines;  // sorted by label and value
};

// The flat lists the facts' spans are of, sized before they are filled.
struct FactLists {
  std::vector<const PointLine*> points;
  std::vector<Line> lines;
  Texts texts;
};

Facts FactsOf(const Record& r, FactLists& lists) {
  Facts f;
  f.record = &r;
  f.keyword = Canonical(r.keyword);
  const std::size_t first_point = lists.points.size();
  for (const PointLine& p : r.points) lists.points.push_back(&p);
  const auto points = lists.points.begin() + static_cast<std::ptrdiff_t>(first_point);
  std::stable_sort(points, lists.points.end(), [](const PointLine* a, const PointLine* b) { return a->kind < b->kind; });
  f.points = {lists.points.data() + first_point, r.points.size()};
  f.value = Normal(r.value, lists.texts);
  const std::size_t first_line = lists.lines.size();
  for (const auto& l : r.lines) {
    if (RunsOwn(r, l.label)) continue;
    if (l.label == "SKEY") {
      f.skey = Normal(l.value, lists.texts);
      f.skey_line = l.line;
      continue;
    }
    lists.lines.push_back({l.label, Normal(l.value, lists.texts), l.line});
  }
  const auto lines = lists.lines.begin() + static_cast<std::ptrdiff_t>(first_line);
  std::stable_sort(lines, lists.lines.end(), [](const Line& a, const Line& b) {
    return a.label != b.label ? a.label < b.label : a.value < b.value;
  });
  f.lines = {lists.lines.data() + first_line, lists.lines.size() - first_line};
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

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameLines(std::span<const Line> a, std::span<const Line> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].label != b[i].label || a[i].value != b[i].value) return false;
  return true;
}

bool Same(const Facts& a, const Facts& b) {
  if (a.points.size() != b.points.size() || a.value != b.value || a.skey != b.skey || !SameLines(a.lines, b.lines) ||
      a.record->keyword != b.record->keyword)
    return false;
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const PointLine& p = *a.points[i];
    const PointLine& q = *b.points[i];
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

std::string OrNone(std::string_view s) { return s.empty() ? std::string("none") : std::string(s); }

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
  for (std::size_t i = 0; same_kinds && i < a.points.size(); ++i) same_kinds = a.points[i]->kind == b.points[i]->kind;
  if (!same_kinds) {
    const auto names = [](const Facts& f) {
      std::string s;
      for (const PointLine* p : f.points) s += (s.empty() ? "" : ", ") + std::string(PointName(p->kind));
      return s.empty() ? std::string("none") : s;
    };
    changes.push_back({"points", "points " + names(a) + " written as " + names(b), ra.line});
  } else {
    int nth[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < a.points.size(); ++i) {
      const PointLine& p = *a.points[i];
      const PointLine& q = *b.points[i];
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
    const std::string label(i < a.lines.size() && (j >= b.lines.size() || !(b.lines[j].label < a.lines[i].label))
                                ? a.lines[i].label
                                : b.lines[j].label);
    std::vector<std::string_view> mine, theirs;
    int first_line = ra.line;
    for (; i < a.lines.size() && a.lines[i].label == label; ++i) {
      if (mine.empty() && theirs.empty()) first_line = a.lines[i].line;
      mine.push_back(a.lines[i].value);
    }
    for (; j < b.lines.size() && b.lines[j].label == label; ++j) theirs.push_back(b.lines[j].value);
    // Values both sides have are no change.
    std::vector<std::string_view> lost, added;
    std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(lost));
    std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(added));
    if (lost.empty() && added.empty()) continue;
    for (std::size_t k = 0; k < a.lines.size(); ++k)
      if (a.lines[k].label == label && !lost.empty() && a.lines[k].value == lost.front()) first_line = a.lines[k].line;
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
// that the match of a record is found among a few. Flat: the records sorted
// by key, and an open-addressed table of the keys, so that a look-up touches
// a few cache lines however many records the files have.
class RecordIndex {
 public:
  struct Key {
    int keyword, value;
    long long x, y, z;
    bool operator==(const Key& o) const {
      return keyword == o.keyword && value == o.value && x == o.x && y == o.y && z == o.z;
    }
    bool operator<(const Key& o) const {
      return std::tie(keyword, value, x, y, z) < std::tie(o.keyword, o.value, o.x, o.y, o.z);
    }
  };

  int Intern(std::string_view text) { return ids_.emplace(text, static_cast<int>(ids_.size())).first->second; }

  Key KeyOf(const Record& r, const Facts& f) {
    // A materials item is found by its item code; a header by its keyword alone.
    const std::string_view value = r.kind == RecordKind::Section ? f.value : std::string_view();
    Key k{Intern(f.keyword), Intern(value), 0, 0, 0};
    if (!f.points.empty()) {
      const auto& at = f.points.front()->at;
      k.x = static_cast<long long>(std::floor(at.x));
      k.y = static_cast<long long>(std::floor(at.y));
      k.z = static_cast<long long>(std::floor(at.z));
    }
    return k;
  }

  // Records are added in file order, then the index is sealed.
  void Add(const Key& k, std::size_t record) { entries_.push_back({k, record}); }
  void Seal() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t keys = 0;
    for (std::size_t e = 0; e < entries_.size(); ++e) keys += e == 0 || !(entries_[e].first == entries_[e - 1].first);
    // At most two thirds full.
    std::size_t capacity = 16;
    while (capacity * 2 < keys * 3) capacity *= 2;
    slots_.assign(capacity, Slot{});
    // Eight bits a key or more: most cells looked in hold no record, and the
    // filter, unlike the slots, stays in the caches.
    std::size_t bits = 64;
    while (bits < 8 * keys) bits *= 2;
    filter_.assign(bits / 64, 0);
    items_.reserve(entries_.size());
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      const std::size_t bit = FilterBit(Hash(entries_[e].first));
      filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
      Slot& slot = Probe(entries_[e].first);
      const auto at = static_cast<std::uint32_t>(e);
      if (!slot.used) slot = Slot{entries_[e].first, at, at, at, true};
      slot.end = at + 1;
      items_.push_back(static_cast<std::uint32_t>(entries_[e].second));
    }
    entries_ = {};
  }

  // Starts fetching what a look-up of `k`'s own cell reads: the look-ups
  // are of random cells of a table larger than the caches.
  void Prefetch(const Key& k) const {
    const std::uint64_t hash = Hash(k);
    const std::size_t bit = FilterBit(hash);
    __builtin_prefetch(&filter_[bit / 64]);
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }

  // The first record, in file order, that `take` accepts, of the cells the
  // points within `reach` of `facts`' first point fall in.
  template <typename Take>
  std::optional<std::size_t> Find(const Key& k, const Facts& facts, double reach, const std::vector<bool>& used,
                                  Take take) {
    std::optional<std::size_t> best;
    long long low[3] = {k.x, k.y, k.z}, high[3] = {k.x, k.y, k.z};
    if (!facts.points.empty()) {
      const auto& at = facts.points.front()->at;
      const double v[3] = {at.x, at.y, at.z};
      for (int a = 0; a < 3; ++a) {
        low[a] = static_cast<long long>(std::floor(v[a] - reach));
        high[a] = static_cast<long long>(std::floor(v[a] + reach));
      }
    }
    for (long long x = low[0]; x <= high[0]; ++x)
      for (long long y = low[1]; y <= high[1]; ++y)
        for (long long z = low[2]; z <= high[2]; ++z) {
          const Key cell{k.keyword, k.value, x, y, z};
          const std::uint64_t hash = Hash(cell);
          if (const std::size_t bit = FilterBit(hash); (filter_[bit / 64] >> (bit % 64) & 1) == 0) continue;
          Slot& slot = Probe(cell, hash);
          if (!slot.used) continue;
          // Matched records leave the front of their cell for good.
          while (slot.start < slot.end && used[items_[slot.start]]) ++slot.start;
          for (std::size_t n = slot.start; n < slot.end; ++n) {
            const std::size_t candidate = items_[n];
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
  // splitmix64 over the key's fields: neighbouring cells land far apart.
  static std::uint64_t Mix(std::uint64_t h) {
    h += 0x9e3779b97f4a7c15ull;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
  }
  static std::uint64_t Hash(const Key& k) {
    std::uint64_t h = Mix(static_cast<std::uint64_t>(k.keyword) << 32 | static_cast<std::uint32_t>(k.value));
    for (long long v : {k.x, k.y, k.z}) h = Mix(h ^ static_cast<std::uint64_t>(v));
    return h;
  }
  struct Slot {
    Key key{};
    std::uint32_t begin = 0, start = 0, end = 0;  // its items; those before `start` are matched
    bool used = false;
  };
  // The key's slot, or the free one where it would go.
  Slot& Probe(const Key& k) { return Probe(k, Hash(k)); }
  Slot& Probe(const Key& k, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask)
      if (!slots_[s].used || slots_[s].key == k) return slots_[s];
  }
  // The filter's bit of a key: other bits of its hash than its slot's.
  std::size_t FilterBit(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> 32) & (filter_.size() * 64 - 1); }

  std::unordered_map<std::string_view, int> ids_;
  std::vector<std::pair<Key, std::size_t>> entries_;  // until sealed
  std::vector<Slot> slots_;                           // a third empty at least
  std::vector<std::uint64_t> filter_;                 // a bit set for each key, of the keys' hashes
  std::vector<std::uint32_t> items_;                  // records by key, in file order within one (fewer than kMaxRecords)
};

class Tallies {
 public:
  // `keyword` stays for the comparison: it points into a record or the vocabulary.
  KeywordTally& Of(std::string_view keyword) {
    const auto [it, added] = index_.emplace(keyword, tallies_.size());
    if (added) tallies_.push_back({std::string(keyword), 0, {}, {}, {}});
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
  std::unordered_map<std::string_view, std::size_t> index_;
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
  // The flat lists are sized first: the facts' spans point into them.
  FactLists lists;
  std::size_t points = header.points.size(), lines = header.lines.size();
  for (const auto* doc : {&original, &again})
    for (const Record& r : doc->records) {
      points += r.points.size();
      lines += r.lines.size();
    }
  lists.points.reserve(points);
  lists.lines.reserve(lines);
  for (const Record& r : original.records) {
    if (pipeline != original.records.end() && at_margin(r)) continue;
    mine.push_back(FactsOf(&r == &*pipeline ? header : r, lists));
  }
  for (const Record& r : again.records) theirs.push_back(FactsOf(r, lists));
  RecordIndex index;
  std::vector<RecordIndex::Key> keys;
  keys.reserve(mine.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) index.Add(index.KeyOf(*theirs[i].record, theirs[i]), i);
  index.Seal();
  for (const Facts& f : mine) keys.push_back(index.KeyOf(*f.record, f));

  Tallies tallies;
  for (const Facts& f : mine) tallies.Of(f.keyword);
  // The farthest two points of the files may be and be the same: the coarsest lines'.
  int coarsest = 15;
  for (const auto* facts : {&mine, &theirs})
    for (const Facts& f : *facts)
      for (const PointLine* p : f.points) coarsest = std::min(coarsest, p->decimals);
  const double reach = PointTolerance(coarsest, coarsest);
  std::vector<bool> used(theirs.size(), false);
  std::vector<std::optional<std::size_t>> match(mine.size());
  std::unordered_map<std::string, std::size_t> change_groups;
  // The same records first, then records of the same keyword where they
  // stood, written otherwise.
  constexpr std::size_t kAhead = 16;  // records whose cells are fetched while one is matched
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (i + kAhead < mine.size()) index.Prefetch(keys[i + kAhead]);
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
    const auto [group, added] = change_groups.emplace(std::string(mine[i].keyword) + '\n' + kind, tally.changed.size());
    if (added) {
      tally.changed.push_back({text, 1, r.line});
    } else {
      ++tally.changed[group->second].count;
    }
  }
  for (std::size_t j = 0; j < theirs.size(); ++j) {
    if (used[j]) continue;
    const std::string_view keyword = theirs[j].keyword;
    const auto why = reasons.added.find(std::string(keyword));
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
