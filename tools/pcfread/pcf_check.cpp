// Strict checks of a PCF that has been read.
#include "pcf_check.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string_view>

#include "input_file.h"

namespace pcfread {
namespace {

// How many END-POINT lines a record of the keyword has; kinds not listed
// have two.
struct EndPointRule {
  std::string_view keyword;
  // Both bounds are inclusive. Equal bounds ask for an exact count, and EndPointsFit then prints
  // one number instead of a range.
  int low, high;
};
constexpr EndPointRule kEndPoints[] = {
    // Set onto a run: a centre on it and a branch off it.
    {"OLET", 0, 0},
    {"ELBOLET", 0, 0},
    {"TEE-SET-ON", 0, 0},
    {"TEE-STUB", 0, 0},
    {"SUPPORT", 0, 0},
    {"FLANGE-BLIND", 1, 2},
    {"CAP", 1, 2},
    // A joint's weld stands at its CO-ORDS, a weld part between two ends.
    {"WELD", 0, 2},
    {"NOZZLE", 1, 2},
    {"INSTRUMENT-DIAL", 1, 1},
};

int CountOf(const Record& r, PointKind kind) {
  return static_cast<int>(
      std::count_if(r.points.begin(), r.points.end(), [&](const PointLine& p) { return p.kind == kind; }));
}

// Whole keywords are compared, case included, so "BEND" does not match "BEND-TEED"; a kind must be
// listed under each of its names.
bool IsOneOf(const std::string& keyword, std::initializer_list<std::string_view> keywords) {
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// The point lines a record of its kind cannot do without; empty when it has them.
std::string MissingPoint(const Record& r) {
  // The tests run in order and the first gap is the one named: an OLET with neither point is
  // reported for its CENTRE-POINT alone.
  const bool centred = IsOneOf(r.keyword, {"ELBOW", "ELBOW-REDUCING", "BEND", "BEND-TEED", "TEE", "TEE-SET-ON",
                                           "TEE-STUB", "CROSS", "OLET", "ELBOLET", "VALVE-ANGLE", "VALVE-3WAY"});
  if (centred && CountOf(r, PointKind::Centre) == 0) return "CENTRE-POINT";
  const bool branched = IsOneOf(r.keyword, {"TEE", "TEE-SET-ON", "TEE-STUB", "CROSS", "OLET", "ELBOLET", "BEND-TEED"});
  if (branched && CountOf(r, PointKind::Branch1) == 0) return "BRANCH1-POINT";
  // rfind with position 0 can match only at the start, so this is a prefix test for the MESSAGE-
  // family.
  const bool placed = r.kind == RecordKind::Marker || r.kind == RecordKind::Bolt || r.keyword == "SUPPORT" ||
                      r.keyword.rfind("MESSAGE-", 0) == 0;
  // One point line of whatever kind is enough here; the text names CO-ORDS, but the test is only
  // that the list is not empty.
  if (placed && r.points.empty()) return "CO-ORDS";
  if (r.keyword == "WELD" && r.points.empty()) return "CO-ORDS or END-POINT";
  return {};
}

// Text and Records stop at their first fault, leave it in error_ and return false, so one Checker
// reports one fault.
class Checker {
 public:
  Checker(const std::string& file) { error_.file = file; }

  bool Text(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // Counting starts at 1 so that the reported line is the one an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
      if (line.find('\t') != std::string::npos) return Fail(number, "a tab; PCF fields are separated by blanks");
      std::string_view rest(line);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      // Without a blank, find gives npos and substr takes the whole rest, so a bare keyword is
      // still recognised.
      const std::string_view label = rest.substr(0, rest.find(' '));
      const bool point = label == "END-POINT" || label == "CENTRE-POINT" || label == "BRANCH1-POINT" ||
                         label == "BRANCH2-POINT" || label == "CO-ORDS";
      // Only coordinate lines are searched, since a comma is ordinary in descriptions: "END-POINT
      // 10,5 0 0 80" fails, while the same comma on another line passes.
      if (point && rest.find(',') != std::string_view::npos)
        return Fail(number, "a decimal comma in " + std::string(label) + "; PCF numbers use \".\"");
    }
    return true;
  }

  bool Records(const PcfDocument& doc) {
    // The codes are collected in a pass of their own because a component may stand before the
    // MATERIALS section that lists its part. The flag is not cleared again, so ITEM-CODE records
    // count from the first MATERIALS to the end.
    std::set<std::string> materials;
    bool in_materials = false;
    for (const Record& r : doc.records) {
      if (r.keyword == "MATERIALS") in_materials = true;
      if (in_materials && r.keyword == "ITEM-CODE") materials.insert(std::string(Trimmed(r.value)));
    }
    for (const Record& r : doc.records) {
      if (r.kind == RecordKind::Header || r.kind == RecordKind::Section) continue;
      for (const PointLine& p : r.points) {
        // Only a missing size fails; a bore given as 0 passes this test.
        if ((p.kind == PointKind::End || p.kind == PointKind::Branch1) && !p.size)
          return Fail(r.line, r.keyword + ": " + (p.kind == PointKind::End ? "END-POINT" : "BRANCH1-POINT") +
                                  " without a bore");
      }
      if (const std::string missing = MissingPoint(r); !missing.empty())
        return Fail(r.line, r.keyword + " without " + missing);
      // EndPointsFit has already filled in error_ through Fail, so false is simply passed on.
      if (r.kind == RecordKind::Component && !EndPointsFit(r)) return false;
      // MATERIALS lists the selected parts; a bolt and a joint's weld state
      // their own description and material.
      const bool listed = r.kind == RecordKind::Component && !(r.keyword == "WELD" && CountOf(r, PointKind::End) == 0);
      const std::string item = listed ? AttributeValue(r, "ITEM-CODE") : std::string();
      // A component without an ITEM-CODE passes; only a code that is given must be found in the
      // list.
      if (!item.empty() && materials.count(item) == 0)
        return Fail(r.line, r.keyword + ": ITEM-CODE " + item + " is not listed under MATERIALS");
    }
    return true;
  }

  // Meaningful only after Text or Records has returned false; until then it carries no more than
  // the file name.
  PcfError Error() const { return error_; }

 private:
  static std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }

  bool EndPointsFit(const Record& r) {
    // The default for kinds missing from the table. A PIPE with 3 ends is reported as having 2, a
    // CAP with 0 as having "1 to 2".
    int low = 2, high = 2;
    for (const EndPointRule& rule : kEndPoints) {
      if (rule.keyword == r.keyword) low = rule.low, high = rule.high;
    }
    const int ends = CountOf(r, PointKind::End);
    if (ends >= low && ends <= high) return true;
    return Fail(r.line, r.keyword + " with " + std::to_string(ends) + " END-POINT lines; its kind has " +
                            (low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high)));
  }

  // Returns false so that a check can record its fault and leave in one statement; the file name
  // set by the constructor stays.
  bool Fail(int line, std::string message) {
    error_.line = line;
    error_.message = std::move(message);
    return false;
  }

  PcfError error_;
};

}  // namespace

std::optional<PcfError> CheckPcfStrictly(const std::string& text, const PcfDocument& doc, const std::string& file) {
  Checker checker(file);
  // The raw text goes first, and a fault there keeps the records from being checked at all.
  if (!checker.Text(text) || !checker.Records(doc)) return checker.Error();
  return std::nullopt;
}

PcfResult ReadPcfFileStrictly(const std::string& path) {
  std::string text, problem;
  if (!ReadInputFile(path, "the PCF file", kPcfLimitMb, text, problem)) return PcfError{path, 0, problem};
  std::istringstream in(text);
  PcfResult read = ReadPcf(in, path);
  // A reading error is returned as it came; the strict checks run only on a document. Both work
  // from the same text, so line numbers agree.
  if (const auto* doc = std::get_if<PcfDocument>(&read)) {
    if (auto problem_found = CheckPcfStrictly(text, *doc, path)) return *problem_found;
  }
  return read;
}

}  // namespace pcfread
