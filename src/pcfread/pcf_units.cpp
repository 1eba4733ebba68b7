// Unit checks, one table row per UNITS- keyword of the header.
#include "pcfread/pcf_units.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace pcfread {
namespace {

// Checks the units a PCF declares against fixed tables and converts its length units to
// millimetres. A table row ties a UNITS- keyword to the values it takes; both the conversion and
// the checker look a keyword up there, then its value. The checker walks the records once in file
// order, remembering which keywords it has met, so a quantity is judged only by the declarations
// above it. Problems collect in one list that the checker borrows from its caller.
struct UnitValue {
  std::string_view name;
  double mm;  // 0 for weights
};

constexpr UnitValue kLengths[] = {{"MM", 1.0}, {"CM", 10.0}, {"M", 1000.0}, {"INCH", 25.4}};
// Bores may also be counted in sixteenths of an inch.
constexpr UnitValue kBores[] = {
    {"MM", 1.0}, {"CM", 10.0}, {"M", 1000.0}, {"INCH", 25.4}, {"INCH-SIXTEENTH", 25.4 / 16}};
// KGS and LBS are the format's; pcfgen also writes KG and POUND.
constexpr UnitValue kWeights[] = {{"KGS", 0}, {"KG", 0}, {"LBS", 0}, {"POUND", 0}};

struct UnitRule {
  std::string_view keyword;
  std::string_view of;  // what the unit measures
  // Points into one of the constant tables above, so pointers handed out by the lookups stay valid
  // for the whole run.
  const UnitValue* values;
  std::size_t count;
};
constexpr UnitRule kUnitRules[] = {
    {"UNITS-BORE", "bores", kBores, std::size(kBores)},
    {"UNITS-CO-ORDS", "co-ordinates", kLengths, std::size(kLengths)},
    {"UNITS-WEIGHT", "weights", kWeights, std::size(kWeights)},
    {"UNITS-BOLT-DIA", "bolt diameters", kBores, std::size(kBores)},
    {"UNITS-BOLT-LENGTH", "bolt lengths", kLengths, std::size(kLengths)},
};

// Attribute lines that give a quantity, with the keyword of its unit.
struct Quantity {
  std::string_view label;
  std::string_view unit;
};
constexpr Quantity kQuantities[] = {
    {"WEIGHT", "UNITS-WEIGHT"},
    {"BOLT-DIA", "UNITS-BOLT-DIA"},
    {"BOLT-LENGTH", "UNITS-BOLT-LENGTH"},
};

// Keywords must match exactly, letter case included; only unit values are compared without regard
// to case.
const UnitRule* RuleOf(std::string_view keyword) {
  for (const UnitRule& rule : kUnitRules)
    if (rule.keyword == keyword) return &rule;
  return nullptr;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is undefined for a negative char, which a byte from 0x80 up can be, hence the
           // casts.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

const UnitValue* ValueOf(const UnitRule& rule, std::string_view value) {
  for (std::size_t i = 0; i < rule.count; ++i)
    if (SameIgnoringCase(rule.values[i].name, value)) return &rule.values[i];
  return nullptr;
}

const char* PointLabel(PointKind kind) {
  switch (kind) {
    case PointKind::End:
      return "END-POINT";
    case PointKind::Centre:
      return "CENTRE-POINT";
    case PointKind::Branch1:
      return "BRANCH1-POINT";
    case PointKind::Branch2:
      return "BRANCH2-POINT";
    case PointKind::CoOrds:
      return "CO-ORDS";
  }
  return "CO-ORDS";
}

class UnitChecker {
 public:
  UnitChecker(const std::string& file, std::vector<PcfError>& problems) : file_(file), problems_(problems) {}

  void Declare(const Record& r) {
    const UnitRule* rule = RuleOf(r.keyword);
    if (rule == nullptr) return;
    // Noted before the value is checked, so a line with a bad unit gives one problem here and not
    // a second one at the first quantity that uses it.
    declared_.insert(r.keyword);
    const std::string_view value = TrimBlanks(r.value);
    if (ValueOf(*rule, value) != nullptr) return;
    std::string known;
    for (std::size_t i = 0; i < rule->count; ++i) known += (i ? ", " : "") + std::string(rule->values[i].name);
    Add(r.line, value.empty() ? r.keyword + " without a unit; the units of " + std::string(rule->of) + " are " + known
                              : r.keyword + " " + Excerpt(value) + " is not a unit of " + std::string(rule->of) +
                                    "; they are " + known);
  }

  void Uses(const Record& r) {
    for (const PointLine& p : r.points) {
      // Point problems carry the line of the record's keyword, while attribute problems below
      // carry their own line.
      Need(r.line, "UNITS-CO-ORDS", r.keyword + ": " + PointLabel(p.kind) + " gives co-ordinates");
      if (p.size) Need(r.line, "UNITS-BORE", r.keyword + ": " + PointLabel(p.kind) + " gives a bore");
    }
    for (const AttributeLine& a : r.lines)
      for (const Quantity& q : kQuantities)
        if (a.label == q.label)
          Need(a.line, q.unit, r.keyword + ": " + a.label + " " + std::string(TrimBlanks(a.value)));
  }

 private:
  // Once a file: the first line that needs an undeclared unit.
  void Need(int line, std::string_view unit, const std::string& what) {
    const std::string key(unit);
    // Ten records with co-ordinates and no UNITS-CO-ORDS line give one problem, at the first of
    // them.
    if (declared_.count(key) || reported_.count(key)) return;
    reported_.insert(key);
    Add(line, what + ", but no " + key + " line comes before it");
  }

  void Add(int line, std::string message) { problems_.push_back({file_, line, std::move(message)}); }

  const std::string& file_;
  std::vector<PcfError>& problems_;
  std::set<std::string> declared_, reported_;
};

}  // namespace

std::optional<double> MillimetresPerUnit(std::string_view keyword, std::string_view value) {
  const UnitRule* rule = RuleOf(keyword);
  const UnitValue* unit = rule ? ValueOf(*rule, TrimBlanks(value)) : nullptr;
  // Weights hold 0 in the table and so give no factor, like an unknown keyword or value.
  // "inch-sixteenth" under UNITS-BORE gives 25.4 / 16 = 1.5875.
  if (unit == nullptr || unit->mm == 0) return std::nullopt;
  return unit->mm;
}

std::vector<PcfError> CheckPcfUnits(const PcfDocument& doc, const std::string& file,
                                    const std::set<std::size_t>& damaged) {
  std::vector<PcfError> problems;
  UnitChecker checker(file, problems);
  for (std::size_t i = 0; i < doc.records.size(); ++i) {
    const Record& r = doc.records[i];
    // Declarations are taken in as the walk reaches them, so a UNITS- line further down does not
    // withdraw a problem already reported.
    if (r.kind == RecordKind::Header) checker.Declare(r);
    // A damaged record's quantities are not checked, but if it is a header its declaration still
    // counts. The set holds indices into doc.records, not line numbers.
    if (!damaged.count(i)) checker.Uses(r);
  }
  return problems;
}

}  // namespace pcfread
