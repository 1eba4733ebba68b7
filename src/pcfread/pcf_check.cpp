// Strict checks of a PCF that has been read.
#include "pcfread/pcf_check.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "pcfread/input_file.h"
#include "vocabulary/vocabulary.h"

namespace pcfread {
namespace {

using vocabulary::Need;
using vocabulary::PointRule;

// The point lines of a keyword (or its family's); an unknown one has two
// END-POINTs and needs nothing else.
PointRule RuleOf(const std::string& keyword) {
  const vocabulary::Term* term = vocabulary::FindKeyword(keyword);
  if (term == nullptr) term = vocabulary::FindKeywordFamily(keyword);
  return term == nullptr ? PointRule{} : term->points;
}

int CountOf(const Record& r, PointKind kind) {
  return static_cast<int>(
      std::count_if(r.points.begin(), r.points.end(), [&](const PointLine& p) { return p.kind == kind; }));
}

bool Fits(const PointRule& rule, int ends) { return ends >= rule.low && ends <= rule.high; }

bool Needed(Need need, const Record& r) {
  return need == Need::Yes || (need == Need::WithoutEnds && CountOf(r, PointKind::End) == 0);
}

// The point lines a record of its kind cannot do without; empty when it has them.
std::string MissingPoint(const Record& r, const PointRule& rule) {
  if (Needed(rule.centre, r) && CountOf(r, PointKind::Centre) == 0) return "CENTRE-POINT";
  if (Needed(rule.branch, r) && CountOf(r, PointKind::Branch1) == 0) return "BRANCH1-POINT";
  // Any point line will do to stand at; one that may have END-POINTs instead
  // (a weld) is named with them.
  if (Needed(rule.coords, r) && r.points.empty()) return rule.high > 0 ? "CO-ORDS or END-POINT" : "CO-ORDS";
  return {};
}

class Checker {
 public:
  Checker(const std::string& file, std::vector<PcfError>& problems) : file_(file), problems_(problems) {}

  void Text(std::string_view text) {
    for (int number = 1; !text.empty(); ++number) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (line.find('\t') != std::string_view::npos) Add(number, "a tab; PCF fields are separated by blanks");
      std::string_view rest(line);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      const std::string_view label = rest.substr(0, rest.find(' '));
      const bool point = label == "END-POINT" || label == "CENTRE-POINT" || label == "BRANCH1-POINT" ||
                         label == "BRANCH2-POINT" || label == "CO-ORDS";
      if (point && rest.find(',') != std::string_view::npos)
        Add(number, "a decimal comma in " + std::string(label) + "; PCF numbers use \".\"");
    }
  }

  void Records(const PcfDocument& doc, const std::set<std::size_t>& damaged) {
    std::set<std::string> materials;
    for (const Record& r : doc.records) {
      if (r.keyword == "MATERIALS") has_materials_ = true;
      if (has_materials_ && r.keyword == "ITEM-CODE") materials.insert(std::string(TrimBlanks(r.value)));
    }
    for (std::size_t i = 0; i < doc.records.size(); ++i) {
      const Record& r = doc.records[i];
      if (r.kind == RecordKind::Header || r.kind == RecordKind::Section || damaged.count(i)) continue;
      for (const PointLine& p : r.points) {
        if ((p.kind == PointKind::End || p.kind == PointKind::Branch1) && !p.size)
          Add(r.line,
              r.keyword + ": " + (p.kind == PointKind::End ? "END-POINT" : "BRANCH1-POINT") + " without a bore");
      }
      const PointRule rule = RuleOf(r.keyword);
      if (const std::string missing = MissingPoint(r, rule); !missing.empty()) {
        // Other writers put a message without a place before the component it describes.
        if (const Record* described = DescribedBy(doc, i))
          Add(r.line, r.keyword + " without CO-ORDS, read as the message of the " + described->keyword + " after it",
              Severity::Note);
        else
          Add(r.line, r.keyword + " without " + missing);
      }
      if (r.kind == RecordKind::Component) CheckEndPoints(r, rule);
      // MATERIALS lists the selected parts; a bolt and a joint's weld state
      // their own description and material.
      const bool listed = r.kind == RecordKind::Component && !(r.keyword == "WELD" && CountOf(r, PointKind::End) == 0);
      if (listed) ItemListed(r, materials);
    }
    if (unlisted_ == nullptr) return;
    // Without a section to list them, one line says so for all of them.
    const std::string item = ItemCodeOf(*unlisted_);
    Add(unlisted_->line,
        unlisted_->keyword + ": ITEM-CODE " + item +
            (unlisted_count_ == 1 ? " is"
                                  : " and those of " + std::to_string(unlisted_count_ - 1) + " more components are") +
            " listed nowhere: the file has no MATERIALS section",
        Severity::Note);
  }

 private:
  static bool IsMessage(const Record& r) { return r.keyword.rfind("MESSAGE-", 0) == 0; }

  // The component a message record at `i` without CO-ORDS stands before
  // (past other messages); null when it stands before none.
  static const Record* DescribedBy(const PcfDocument& doc, std::size_t i) {
    if (!IsMessage(doc.records[i]) || !doc.records[i].points.empty()) return nullptr;
    std::size_t next = i + 1;
    while (next < doc.records.size() && IsMessage(doc.records[next])) ++next;
    if (next == doc.records.size() || doc.records[next].kind != RecordKind::Component) return nullptr;
    return &doc.records[next];
  }

  // The last ITEM-CODE line of `r`; empty when it has none.
  static std::string ItemCodeOf(const Record& r) {
    std::string item;
    for (const AttributeLine& line : r.lines)
      if (line.label == "ITEM-CODE") item = std::string(TrimBlanks(line.value));
    return item;
  }

  // A support written by its pipe has two ITEM-CODE lines, its reference's
  // (which MATERIALS lists) and the mapped one: one listed will do.
  void ItemListed(const Record& r, const std::set<std::string>& materials) {
    std::string item;
    for (const AttributeLine& line : r.lines) {
      if (line.label != "ITEM-CODE") continue;
      item = std::string(TrimBlanks(line.value));
      if (item.empty() || materials.count(item)) return;
    }
    if (item.empty()) return;
    if (!has_materials_) {
      if (unlisted_ == nullptr) unlisted_ = &r;
      ++unlisted_count_;
      return;
    }
    Add(r.line, r.keyword + ": ITEM-CODE " + Excerpt(item) + " is not listed under MATERIALS");
  }

  void CheckEndPoints(const Record& r, const PointRule& rule) {
    const int ends = CountOf(r, PointKind::End);
    if (Fits(rule, ends)) return;
    Add(r.line, r.keyword + " with " + std::to_string(ends) + (ends == 1 ? " END-POINT line" : " END-POINT lines") +
                    "; its kind has " +
                    (rule.low == rule.high ? std::to_string(rule.low)
                                           : std::to_string(rule.low) + " to " + std::to_string(rule.high)));
  }

  void Add(int line, std::string message, Severity severity = Severity::Problem) {
    problems_.push_back({file_, line, std::move(message), severity});
  }

  const std::string& file_;
  std::vector<PcfError>& problems_;
  bool has_materials_ = false;
  const Record* unlisted_ = nullptr;  // the first component whose item code no MATERIALS lists
  std::size_t unlisted_count_ = 0;
};

}  // namespace

bool EndPointsFit(const Record& r) { return Fits(RuleOf(r.keyword), CountOf(r, PointKind::End)); }

std::vector<PcfError> CheckPcfRecords(const std::string& text, const PcfDocument& doc, const std::string& file,
                                      const std::set<std::size_t>& damaged) {
  std::vector<PcfError> problems;
  Checker checker(file, problems);
  checker.Text(text);
  checker.Records(doc, damaged);
  return problems;
}

std::optional<PcfError> CheckPcfStrictly(const std::string& text, const PcfDocument& doc, const std::string& file) {
  // Read strictly, every note is a problem, the reading's before the checks'.
  std::vector<PcfError> problems = doc.notes;
  if (problems.empty()) problems = CheckPcfRecords(text, doc, file);
  if (problems.empty()) return std::nullopt;
  PcfError first = problems.front();
  first.severity = Severity::Problem;
  return first;
}

PcfResult ReadPcfFileStrictly(const std::string& path) {
  std::string text, problem;
  if (!ReadInputFile(path, "the PCF file", kPcfLimitMb, text, problem)) return PcfError{path, 0, problem};
  std::istringstream in(text);
  PcfResult read = ReadPcf(in, path);
  if (const auto* doc = std::get_if<PcfDocument>(&read)) {
    if (auto problem_found = CheckPcfStrictly(text, *doc, path)) return *problem_found;
  }
  return read;
}

}  // namespace pcfread
