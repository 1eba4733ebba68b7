// The rows of the PCF vocabulary and the sorted indices its look-ups search.
#include "vocabulary/vocabulary.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace vocabulary {
namespace {

using enum RecordKind;
using enum Family;
using enum Writer;

// Point rules: two END-POINTs and nothing else unless a row says otherwise.
constexpr PointRule kTwoEnds{};
constexpr PointRule kCentred{2, 2, Need::Yes};
constexpr PointRule kTeed{2, 2, Need::Yes, Need::Yes};
// Set onto a run: a centre on it and a branch off it.
constexpr PointRule kSetOn{0, 0, Need::Yes, Need::Yes};
constexpr PointRule kOneOrTwoEnds{1, 2};
constexpr PointRule kOneEnd{1, 1};
// Header, section and marker records carry no END-POINT; the markers and
// bolts pcfgen writes stand at their CO-ORDS.
constexpr PointRule kNoEnds{0, 0};
constexpr PointRule kPlaced{0, 0, Need::No, Need::No, Need::Yes};
constexpr bool kSecondary = false;
constexpr bool kPrefix = true;

// A keyword other writers also spell without the blank pcfgen writes.
constexpr Term Also(Term t, std::string_view spelling) {
  t.also = spelling;
  return t;
}

// A marker pcfgen does not write: known to a reader, its points not judged.
constexpr Term Foreign(std::string_view keyword, bool prefix = false) {
  return {0, "", keyword, Marker, Other, None, kNoEnds, true, prefix};
}

// An attribute line: indented under a record, no record of its own. Those
// of the pipeline header are `HeaderLine`s; `Numbered` ones a family.
constexpr Term Line(std::string_view label, Writer writer = None) {
  return {0, "", label, Attribute, Other, writer, kNoEnds};
}
constexpr Term HeaderLine(std::string_view label, Writer writer = None) {
  Term t = Line(label, writer);
  t.header = true;
  return t;
}
constexpr Term Numbered(Term t) {
  t.prefix = true;
  return t;
}

// code, ISO type, keyword, kind, family, writer, points, primary, prefix
// (the ISO types and keywords of the public PCF format, as every writer
// uses them, and the spellings pcfgen writes)
constexpr Term kTerms[] = {
    {10, "ANGLE_BEND", "BEND", Component, Bend, ComponentRecord, kCentred},
    {11, "RETURN_BEND", "BEND", Component, Bend, ComponentRecord, kCentred, kSecondary},
    {12, "FABRICATED_BEND", "BEND-TEED", Component, Bend, ComponentRecord, kTeed, kSecondary},
    {13, "FLANGED_BEND", "BEND-TEED", Component, Bend, ComponentRecord, kTeed},
    {30, "CAP", "CAP", Component, Other, ComponentRecord, kOneOrTwoEnds},
    {40, "CLAMP", "CLAMP", Component, Other, ComponentRecord, kOneOrTwoEnds},
    // A connector states its ends only when it has exactly two ports.
    {50, "EXPANDED_CONNECTOR", "CONNECTOR", Component, Other, ComponentRecord, {0, 2}, kSecondary},
    {51, "WELDED_CONNECTOR", "CONNECTOR", Component, Other, ComponentRecord, {0, 2}},
    {60, "COUPLING", "COUPLING", Component, Other, ComponentRecord, kTwoEnds},
    {70, "CROSS", "CROSS", Component, Tee, ComponentRecord, kTeed},
    // Types without keyword: nothing writes them, no reader meets them.
    {71, "CROSS-SET-ON", "", Component, Other, None, kTwoEnds},
    {72, "CROSS-STUB", "", Component, Other, None, kTwoEnds},
    // pcfgen writes an elbolet as a part with two ends, others as a set-on.
    {80, "ELBOLET", "ELBOLET", Component, Tee, ComponentRecord, {0, 2, Need::WithoutEnds, Need::WithoutEnds}},
    {81, "ANGLE_ELBOW", "ELBOW", Component, Bend, ComponentRecord, kCentred},
    {82, "RETURN_ELBOW", "", Component, Other, None, kTwoEnds},
    {83, "REDUCING_ANGLE_ELBOW", "ELBOW-REDUCING", Component, Bend, ComponentRecord, kCentred},
    {84, "FABRICATED_ELBOW", "ELBOW-TEED", Component, Bend, ComponentRecord, kTeed},
    {85, "ELBOW_TEED", "ELBOW-TEED", Component, Bend, ComponentRecord, kTeed, kSecondary},
    {90, "FILTER", "FILTER", Component, Other, ComponentRecord, kTwoEnds},
    {91, "FILTER-ANGLE", "FILTER-ANGLE", Component, Other, ComponentRecord, kTwoEnds},
    {92, "FILTER-OFFSET", "FILTER-OFFSET", Component, Other, ComponentRecord, kTwoEnds},
    // Types pcfgen does not write but other writers do: read, never written.
    {94, "FILTER-RETURN", "FILTER-RETURN", Component, Other, None, kTwoEnds},
    {100, "FLANGE", "FLANGE", Component, Flange, ComponentRecord, kTwoEnds},
    {101, "FLANGE-BLIND", "FLANGE-BLIND", Component, Flange, ComponentRecord, kOneOrTwoEnds},
    {102, "FLANGE-REDUCING-CONCENTRIC", "FLANGE-REDUCING-CONCENTRIC", Component, Flange, ComponentRecord, kTwoEnds},
    {103, "FLANGE-REDUCING-ECCENTRIC", "FLANGE-REDUCING-ECCENTRIC", Component, Flange, ComponentRecord, kTwoEnds},
    {120, "GASKET", "GASKET", Component, Gasket, ComponentRecord, kTwoEnds},
    {130, "INSTRUMENT", "INSTRUMENT", Component, Other, ComponentRecord, kTwoEnds},
    // pcfgen writes each port of a three- or four-way as an END-POINT;
    // others write the run's two and the rest as branches. The keywords of
    // the three- and four-way instruments have a blank before "WAY".
    Also({131, "INSTRUMENT-3WAY", "INSTRUMENT-3 WAY", Component, Other, ComponentRecord, {2, 3}}, "INSTRUMENT-3WAY"),
    Also({132, "INSTRUMENT-4WAY", "INSTRUMENT-4 WAY", Component, Other, ComponentRecord, {2, 4}}, "INSTRUMENT-4WAY"),
    {133, "INSTRUMENT-ANGLE", "INSTRUMENT-ANGLE", Component, Other, ComponentRecord, kTwoEnds},
    {135, "INSTRUMENT-DIAL", "INSTRUMENT-DIAL", Component, Other, ComponentRecord, kOneEnd},
    {136, "INSTRUMENT-OFFSET", "INSTRUMENT-OFFSET", Component, Other, ComponentRecord, kTwoEnds},
    {138, "INSTRUMENT-RETURN", "INSTRUMENT-RETURN", Component, Other, None, kTwoEnds},
    {139, "INSTRUMENT-TEE", "", Component, Other, None, kTwoEnds},
    {140, "INSTRUMENT-EXTERNAL", "INSTRUMENT-EXTERNAL", Component, Other, ComponentRecord, kOneEnd},
    {160, "LAPJOINT-STUBEND", "LAPJOINT-STUBEND", Component, Flange, ComponentRecord, kTwoEnds},
    {161, "LAPJOINT-RING", "LAPJOINT-RING", Component, Flange, ComponentRecord, kTwoEnds},
    {170, "MISC-COMPONENT", "MISC-COMPONENT", Component, Other, ComponentRecord, kTwoEnds},
    // Written exactly as MISC-HYGENIC (code 175).
    {171, "MISC-COMPONENT-ANGLE", "MISC-COMPONENT-HYGENIC", Component, Other, ComponentRecord, kTwoEnds, kSecondary},
    {172, "MISC-COMPONENT-OFFSET", "MISC-COMPONENT-OFFSET", Component, Other, ComponentRecord, kTwoEnds},
    {174, "MISC-COMPONENT-RETURN", "MISC-COMPONENT-RETURN", Component, Other, ComponentRecord, kTwoEnds},
    {175, "MISC-HYGENIC", "MISC-COMPONENT-HYGENIC", Component, Other, ComponentRecord, kTwoEnds},
    {176, "MULTI-PORT-COMPONENT", "", Component, Other, None, kTwoEnds},
    {180, "NOZZLE", "NOZZLE", Component, Other, ComponentRecord, kOneOrTwoEnds},
    {190, "NUT", "NUT", Component, Other, ComponentRecord, kOneEnd},
    {200, "OLET", "OLET", Component, Tee, OletRecord, kSetOn},
    {210, "PIPE", "PIPE", Component, Pipe, PipeRecord, kTwoEnds},
    {211, "PIPE-BLOCK-FIXED", "PIPE-BLOCK-FIXED", Component, Pipe, ComponentRecord, kTwoEnds},
    {212, "PIPE-BLOCK-VARIABLE", "PIPE-BLOCK-VARIABLE", Component, Pipe, ComponentRecord, kTwoEnds},
    {213, "PIPE-FIXED", "PIPE-FIXED", Component, Pipe, ComponentRecord, kTwoEnds},
    {220, "REDUCER-CONCENTRIC", "REDUCER-CONCENTRIC", Component, Reducer, ComponentRecord, kTwoEnds},
    {221, "REDUCER-CONCENTRIC-TEED", "REDUCER-CONCENTRIC-TEED", Component, Reducer, ComponentRecord, kTwoEnds},
    {222, "REDUCER-ECCENTRIC", "REDUCER-ECCENTRIC", Component, Reducer, ComponentRecord, kTwoEnds},
    {223, "REDUCER-ECCENTRIC-TEED", "REDUCER-ECCENTRIC-TEED", Component, Reducer, ComponentRecord, kTwoEnds},
    {240, "SAFETY-DISC", "SAFETY-DISC", Component, Other, ComponentRecord, kTwoEnds},
    {250, "SUPPORT", "SUPPORT", Component, Support, SupportRecord, kPlaced},
    {260, "TEE", "TEE", Component, Tee, ComponentRecord, kTeed},
    {261, "TEE-SET-ON", "TEE-SET-ON", Component, Tee, SetOnRecord, kSetOn},
    {262, "TEE-STUB", "TEE-STUB", Component, Tee, SetOnRecord, kSetOn},
    {270, "TRAP", "TRAP", Component, Other, ComponentRecord, kTwoEnds},
    {271, "TRAP-ANGLE", "TRAP-ANGLE", Component, Other, ComponentRecord, kTwoEnds},
    {272, "TRAP-OFFSET", "TRAP-OFFSET", Component, Other, ComponentRecord, kTwoEnds},
    {274, "TRAP-RETURN", "TRAP-RETURN", Component, Other, ComponentRecord, kTwoEnds},
    {280, "UNION", "UNION", Component, Other, ComponentRecord, kTwoEnds},
    {290, "VALVE", "VALVE", Component, Valve, ComponentRecord, kTwoEnds},
    {291, "VALVE-3WAY", "VALVE-3WAY", Component, Valve, ComponentRecord, {2, 3, Need::Yes}},
    // The keyword pcfgen writes has a blank before "WAY", the ISO type none.
    Also({292, "VALVE-4WAY", "VALVE-4 WAY", Component, Valve, ComponentRecord, {2, 4}}, "VALVE-4WAY"),
    {293, "VALVE-ANGLE", "VALVE-ANGLE", Component, Valve, ComponentRecord, kCentred},
    {294, "VALVE-MULTIWAY", "VALVE-MULTIWAY", Component, Valve, None, {2, 4}},
    // A joint's weld stands at its CO-ORDS, a weld part between two ends.
    {300, "WELD", "WELD", Component, Weld, WeldComponent, {0, 2, Need::No, Need::No, Need::WithoutEnds}},
    {320, "Y-PIECE-FABRICATED", "", Component, Other, None, kTwoEnds},

    // Words without type code: header and section records.
    {0, "", "ISOGEN-FILES", Header, Other, PcfHeader, kNoEnds},
    {0, "", "UNITS-BORE", Header, Other, PcfHeader, kNoEnds},
    {0, "", "UNITS-CO-ORDS", Header, Other, PcfHeader, kNoEnds},
    {0, "", "UNITS-WEIGHT", Header, Other, PcfHeader, kNoEnds},
    {0, "", "UNITS-BOLT-DIA", Header, Other, PcfHeader, kNoEnds},
    {0, "", "UNITS-BOLT-LENGTH", Header, Other, PcfHeader, kNoEnds},
    {0, "", "UNITS-WEIGHT-LENGTH", Header, Other, None, kNoEnds},
    {0, "", "PIPELINE-REFERENCE", Header, Other, PcfHeader, kNoEnds},
    {0, "", "MATERIALS", Section, Other, Materials, kNoEnds},
    {0, "", "ITEM-CODE", Section, Other, Materials, kNoEnds},

    // Markers and connections.
    {0, "", "ISO-SPLIT-POINT", Marker, Other, SplitPoints, kPlaced},
    {0, "", "INSULATION-SYMBOL", Marker, Other, PipeRecord, kPlaced},
    {0, "", "END-CONNECTION-EQUIPMENT", Marker, Other, EndConnections, kPlaced},
    {0, "", "END-CONNECTION-PIPELINE", Marker, Other, EndConnections, kPlaced},
    Foreign("END-CONNECTION-", kPrefix),
    Foreign("END-POSITION-OPEN"),
    Foreign("END-POSITION-CLOSED"),
    Foreign("END-POSITION-NULL"),
    Foreign("END-POSITION-", kPrefix),
    Foreign("FLOW-ARROW"),
    Foreign("LOCATION-POINT"),
    Foreign("REFERENCE-DIMENSION"),
    {0, "", "BOLT", Bolt, Other, BoltRecords, kPlaced},
    // The message keyword comes from the "ISOMessageMapping" table: MESSAGE-SQUARE, -ROUND, ...
    {0, "", "MESSAGE-", Marker, Other, MessageRecord, kPlaced, true, kPrefix},

    // Attribute lines of the pipeline header.
    HeaderLine("PROJECT-IDENTIFIER"),
    HeaderLine("AREA"),
    HeaderLine("DATE-DMY", PcfHeader),
    HeaderLine("DATE-MDY"),
    HeaderLine("REVISION"),
    HeaderLine("PIPING-SPEC", ComponentAttributes),
    HeaderLine("INSULATION-SPEC", ComponentAttributes),
    HeaderLine("PAINTING-SPEC", ComponentAttributes),
    HeaderLine("TRACING-SPEC", ComponentAttributes),
    HeaderLine("JACKET-SPEC"),
    Numbered(HeaderLine("MISC-SPEC", ComponentAttributes)),
    HeaderLine("SPEC-WALL-THICKNESS"),
    HeaderLine("NOMINAL-CLASS"),
    HeaderLine("PIPELINE-TEMP"),
    HeaderLine("PIPELINE-TYPE"),
    HeaderLine("SPOOL-PREFIX"),
    HeaderLine("START-CO-ORDS"),
    HeaderLine("OUTPUT-FILE-NAME", PcfHeader),
    Numbered(HeaderLine("ATTRIBUTE", PcfHeader)),

    // Attribute lines of component, marker and MATERIALS records.
    Line("ITEM-CODE", ComponentAttributes),
    Line("ITEM-DESCRIPTION", Materials),
    Line("DESCRIPTION", Materials),
    Line("UID"),
    Line("UCI", ComponentAttributes),
    Line("MATERIAL-IDENTIFIER"),
    Numbered(Line("MATERIAL-")),
    Line("WEIGHT", ComponentAttributes),
    Numbered(Line("COMPONENT-ATTRIBUTE", ComponentAttributes)),
    Line("FABRICATION-ITEM"),
    Line("ERECTION-ITEM"),
    Line("SKEY", ComponentAttributes),
    Line("ANGLE", ComponentAttributes),
    Line("BEND-RADIUS", ComponentAttributes),
    Line("SPINDLE-DIRECTION", ComponentAttributes),
    Line("FLAT-DIRECTION", ComponentAttributes),
    Line("SUPPORT-DIRECTION"),
    Line("DIRECTION", ComponentAttributes),
    Line("NAME", ComponentAttributes),
    Line("TAG", ComponentAttributes),
    Line("SPOOL-IDENTIFIER", ComponentAttributes),
    Line("PIECE-MARK"),
    Line("WELD-NUMBER"),
    Line("WELD-SPEC", ComponentAttributes),
    Line("BOLT-DIA", BoltRecords),
    Line("BOLT-LENGTH", BoltRecords),
    Line("BOLT-QUANTITY", BoltRecords),
    Line("CONNECTION-REFERENCE", EndConnections),
    Line("PIPELINE-REFERENCE", EndConnections),
    Line("CONTINUATION", ComponentAttributes),
    Line("TEXT", MessageRecord),
};

constexpr std::size_t kCount = std::size(kTerms);
constexpr std::uint8_t kNoRow = 0xFF;
static_assert(kCount < kNoRow, "the indices hold row numbers in a byte");

// Rows by code: a direct index.
constexpr int MaxCode() {
  int most = 0;
  for (const Term& t : kTerms) most = std::max(most, t.code);
  return most;
}
constexpr int kMaxCode = MaxCode();

constexpr auto kByCode = [] {
  std::array<std::uint8_t, kMaxCode + 1> rows{};
  rows.fill(kNoRow);
  for (std::size_t i = 0; i < kCount; ++i)
    if (kTerms[i].code > 0) rows[static_cast<std::size_t>(kTerms[i].code)] = static_cast<std::uint8_t>(i);
  return rows;
}();

// Rows by a text key: an open-addressing hash table laid out at compile
// time, so a look-up costs a few instructions and one comparison.
constexpr int kSlotBits = 8;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
static_assert(kCount < kSlots, "a free slot ends every probe sequence");

// Cheap and good enough for these keys (they differ in length, at their
// ends or in their middles): the three characters and the length, mixed by
// a Fibonacci multiplication whose top byte is the slot.
constexpr std::size_t Slot(std::string_view key) {
  if (key.empty()) return 0;
  std::uint32_t h = static_cast<std::uint32_t>(key.size());
  for (const char c : {key.front(), key[key.size() / 2], key.back()}) h = h * 31u + static_cast<unsigned char>(c);
  return (h * 2654435761u) >> (32 - kSlotBits);
}

struct HashIndex {
  std::array<std::uint8_t, kSlots> rows{};
  int longest_probe = 0;
};

// The keys a row is found by in an index: one, or a keyword and its other
// spelling; an empty key is none.
using Keys = std::array<std::string_view, 2>;
constexpr Keys IsoTypeOf(const Term& t) { return {t.iso_type, {}}; }
constexpr Keys KeywordOf(const Term& t) { return {t.keyword, t.also}; }
constexpr Keys LabelOf(const Term& t) { return {t.keyword, {}}; }
constexpr bool HasIsoType(const Term& t) { return !t.iso_type.empty(); }
constexpr bool IsReadKeyword(const Term& t) {
  return !t.keyword.empty() && t.primary && !t.prefix && t.kind != Attribute;
}
constexpr bool IsLine(const Term& t) { return t.kind == Attribute && !t.prefix; }

template <auto Has, auto KeysOf>
constexpr HashIndex HashedIndex() {
  HashIndex index;
  index.rows.fill(kNoRow);
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!Has(kTerms[i])) continue;
    for (const std::string_view key : KeysOf(kTerms[i])) {
      if (key.empty()) continue;
      std::size_t slot = Slot(key);
      int probe = 1;
      for (; index.rows[slot] != kNoRow; slot = (slot + 1) % kSlots) ++probe;
      index.rows[slot] = static_cast<std::uint8_t>(i);
      index.longest_probe = std::max(index.longest_probe, probe);
    }
  }
  return index;
}

// The families of keywords and of attribute lines, few enough to try in turn.
template <bool Lines>
constexpr auto FamilyRows() {
  std::array<std::uint8_t, kCount> rows{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kCount; ++i)
    if (kTerms[i].prefix && (kTerms[i].kind == Attribute) == Lines) rows[n++] = static_cast<std::uint8_t>(i);
  rows[n] = kNoRow;
  return rows;
}
constexpr auto kKeywordFamilies = FamilyRows<false>();
constexpr auto kLineFamilies = FamilyRows<true>();

constexpr HashIndex kByIsoType = HashedIndex<HasIsoType, IsoTypeOf>();
constexpr HashIndex kByKeyword = HashedIndex<IsReadKeyword, KeywordOf>();
constexpr HashIndex kByLabel = HashedIndex<IsLine, LabelOf>();
static_assert(kByKeyword.longest_probe > 0 && kByLabel.longest_probe > 0);
// More rows may want another slot function (or more slots).
static_assert(kByIsoType.longest_probe <= 4 && kByKeyword.longest_probe <= 4 && kByLabel.longest_probe <= 4,
              "the slot function spreads the keys");

template <auto KeysOf>
constexpr const Term* Find(const HashIndex& index, std::string_view key) {
  if (key.empty()) return nullptr;
  for (std::size_t slot = Slot(key);; slot = (slot + 1) % kSlots) {
    const std::uint8_t row = index.rows[slot];
    if (row == kNoRow) return nullptr;
    for (const std::string_view k : KeysOf(kTerms[row]))
      if (k == key) return &kTerms[row];
  }
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A family whose keyword ends in "-" takes any rest, another a number.
constexpr bool InFamily(const Term& family, std::string_view word) {
  const std::string_view stem = family.keyword;
  if (word.size() <= stem.size() || word.substr(0, stem.size()) != stem) return false;
  if (stem.back() == '-') return true;
  for (const char c : word.substr(stem.size()))
    if (!IsDigit(c)) return false;
  return true;
}

template <std::size_t N>
constexpr const Term* FindFamily(const std::array<std::uint8_t, N>& families, std::string_view word) {
  for (std::size_t i = 0; families[i] != kNoRow; ++i)
    if (InFamily(kTerms[families[i]], word)) return &kTerms[families[i]];
  return nullptr;
}

// Each key once among the rows that have it.
template <auto Has, auto KeysOf>
constexpr bool Unique() {
  for (std::size_t i = 0; i < kCount; ++i)
    for (std::size_t j = i; j < kCount; ++j) {
      if (!Has(kTerms[i]) || !Has(kTerms[j])) continue;
      const Keys a = KeysOf(kTerms[i]), b = KeysOf(kTerms[j]);
      for (std::size_t x = 0; x < a.size(); ++x)
        for (std::size_t y = 0; y < b.size(); ++y)
          if ((i != j || x < y) && !a[x].empty() && a[x] == b[y]) return false;
    }
  return true;
}
static_assert(Unique<HasIsoType, IsoTypeOf>(), "an ISO type has one row");
static_assert(Unique<IsReadKeyword, KeywordOf>(), "a keyword (or other spelling) has one primary row");
static_assert(Unique<IsLine, LabelOf>(), "an attribute line has one row");

constexpr bool CodesAreUnique() {
  for (std::size_t i = 0; i < kCount; ++i)
    for (std::size_t j = i + 1; j < kCount; ++j)
      if (kTerms[i].code != 0 && kTerms[i].code == kTerms[j].code) return false;
  return true;
}
static_assert(CodesAreUnique(), "a type code has one row");

// A type has its code and ISO type together and is a component written by
// one of the writers the run dispatches to, or by none; a word without code
// is a keyword or attribute line of its own and no component.
constexpr bool TypesAreComponents() {
  for (const Term& t : kTerms) {
    if (t.code < 0 || (t.code != 0) != !t.iso_type.empty()) return false;
    if ((t.code != 0) != (t.kind == Component)) return false;
    if (t.code != 0 && t.writer != None && !WritesTypes(t.writer)) return false;
    if (t.code == 0 && t.keyword.empty()) return false;
  }
  return true;
}
static_assert(TypesAreComponents());

// A type something writes has a keyword; one nothing writes may have one
// that other writers use, which readers take. Another spelling is of a
// keyword, and only header lines are taken at the margin.
constexpr bool WrittenTypesHaveKeywords() {
  for (const Term& t : kTerms) {
    if (t.code != 0 && t.writer != None && t.keyword.empty()) return false;
    if (!t.also.empty() && (t.keyword.empty() || t.kind == Attribute)) return false;
    if (t.header && t.kind != Attribute) return false;
  }
  return true;
}
static_assert(WrittenTypesHaveKeywords());

// An attribute line opens no record: it has no points to be judged by.
constexpr bool LinesHaveNoPoints() {
  for (const Term& t : kTerms) {
    if (t.kind != Attribute) continue;
    const PointRule& p = t.points;
    if (p.low != 0 || p.high != 0 || p.centre != Need::No || p.branch != Need::No || p.coords != Need::No)
      return false;
  }
  return true;
}
static_assert(LinesHaveNoPoints());

// Rows that share a keyword read the same way, and one of them is primary.
constexpr bool SharedKeywordsAgree() {
  for (const Term& t : kTerms) {
    if (t.keyword.empty() || t.kind == Attribute) continue;
    const Term* primary = t.prefix ? &t : Find<KeywordOf>(kByKeyword, t.keyword);
    if (primary == nullptr) return false;
    const PointRule& a = t.points;
    const PointRule& b = primary->points;
    if (t.kind != primary->kind || t.family != primary->family || t.prefix != primary->prefix || a.low != b.low ||
        a.high != b.high || a.centre != b.centre || a.branch != b.branch || a.coords != b.coords)
      return false;
  }
  return true;
}
static_assert(SharedKeywordsAgree());

constexpr bool RulesAreRanges() {
  for (const Term& t : kTerms)
    if (t.points.low < 0 || t.points.low > t.points.high) return false;
  return true;
}
static_assert(RulesAreRanges());

}  // namespace

std::span<const Term> AllTerms() { return kTerms; }

const Term* FindType(int code) {
  if (code <= 0 || code > kMaxCode) return nullptr;
  const std::uint8_t row = kByCode[static_cast<std::size_t>(code)];
  return row == kNoRow ? nullptr : &kTerms[row];
}

const Term* FindIsoType(std::string_view iso_type) { return Find<IsoTypeOf>(kByIsoType, iso_type); }

const Term* FindKeyword(std::string_view keyword) { return Find<KeywordOf>(kByKeyword, keyword); }

const Term* FindKeywordFamily(std::string_view keyword) { return FindFamily(kKeywordFamilies, keyword); }

const Term* FindAttributeLine(std::string_view label) {
  if (const Term* t = Find<LabelOf>(kByLabel, label)) return t;
  return FindFamily(kLineFamilies, label);
}

}  // namespace vocabulary
