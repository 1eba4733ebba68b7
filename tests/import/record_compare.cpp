/*
 * Turns each PCF record into short texts, its facts, and compares two PCFs by these and not by
 * their raw lines. Both public functions read the two texts, give a read error as their result,
 * and use the same facts. SameRecords goes through the records by position and stops at the first
 * difference, while RecordDiff aligns the whole lists and gives every record outside the common
 * part. A fact added for one of them therefore counts for the other too.
 */
#include "record_compare.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <variant>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace import_test {
namespace {

using pcfread::Record;

// Numbers are printed anew from their values, so 100.00 and 100 give one text. The stream keeps
// six significant digits: 1234.567 becomes 1234.57, and a finer difference does not count.
std::string PointText(const pcfread::PointLine& p) {
  // Indexed by the point's kind, so the names must stand in the order of that enum's values.
  static const char* kNames[] = {"END-POINT", "CENTRE-POINT", "BRANCH1-POINT", "BRANCH2-POINT", "CO-ORDS"};
  std::ostringstream out;
  out << kNames[static_cast<int>(p.kind)] << ' ' << p.at.x << ' ' << p.at.y << ' ' << p.at.z;
  if (p.size) out << ' ' << *p.size;
  if (!p.end_text.empty()) out << " [" << p.end_text << ']';
  return out.str();
}

// Blanks at a code's end are cut off. For a value of blanks only, find_last_not_of gives npos, and
// npos + 1 is 0, so the code is empty.
std::vector<std::string> ItemCodes(const Record& r) {
  std::vector<std::string> codes;
  for (const auto& l : r.lines)
    if (l.label == "ITEM-CODE") codes.push_back(l.value.substr(0, l.value.find_last_not_of(' ') + 1));
  return codes;
}

// What is compared of a record, one text per part, in order.
std::vector<std::string> Facts(const Record& r) {
  std::vector<std::string> facts;
  std::string head = r.keyword;
  // For other kinds of record the value is left out, so a difference there is not seen.
  if (r.kind == pcfread::RecordKind::Header || r.kind == pcfread::RecordKind::Section) head += " " + r.value;
  facts.push_back(head);
  for (const auto& p : r.points) facts.push_back(PointText(p));
  for (const auto& code : ItemCodes(r)) facts.push_back("ITEM-CODE " + code);
  return facts;
}

// Each record's facts as one text.
std::vector<std::string> RecordTexts(const std::vector<Record>& records) {
  std::vector<std::string> texts;
  for (const Record& r : records) {
    std::string text;
    for (const auto& fact : Facts(r)) text += (text.empty() ? "" : " | ") + fact;
    texts.push_back(text);
  }
  return texts;
}

}  // namespace

std::vector<std::string> RecordDiff(const std::string& actual, const std::string& expected) {
  // Each read whole, as import-pcf reads a file: what the reader passes over
  // is in the import's report, not here.
  auto a = pcfread::ReadPcfWhole(actual, "actual");
  auto e = pcfread::ReadPcfWhole(expected, "expected");
  // An unreadable text gives a list with one line, since an empty list would mean that the records
  // agree.
  if (const auto* error = std::get_if<pcfread::PcfError>(&a)) return {"unreadable: " + error->Render()};
  if (const auto* error = std::get_if<pcfread::PcfError>(&e)) return {"unreadable: " + error->Render()};
  const std::vector<std::string> got = RecordTexts(std::get<pcfread::PcfDocument>(a).records);
  const std::vector<std::string> want = RecordTexts(std::get<pcfread::PcfDocument>(e).records);
  // Longest common subsequence of whole records; what is outside it differs.
  const std::size_t n = want.size(), m = got.size();
  // common[i][k] is the number of records that want from i on and got from k on have in common, in
  // order. The extra row and column stay 0 for a list that has run out, and the table is filled
  // from the end because each cell needs its later neighbours.
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t k = m; k-- > 0;)
      common[i][k] = want[i] == got[k] ? common[i + 1][k + 1] + 1 : std::max(common[i + 1][k], common[i][k + 1]);
  std::vector<std::string> diff;
  std::size_t i = 0, k = 0;
  // Takes equal records together and otherwise drops the one that leaves more in common. With A, B
  // expected and B, C got, it writes "- A", passes B and writes "+ C". On a tie the expected
  // record goes first.
  while (i < n || k < m) {
    if (i < n && k < m && want[i] == got[k]) {
      ++i, ++k;
    } else if (k == m || (i < n && common[i + 1][k] >= common[i][k + 1])) {
      diff.push_back("- " + want[i++]);
    } else {
      diff.push_back("+ " + got[k++]);
    }
  }
  return diff;
}

testing::AssertionResult SameRecords(const std::string& actual, const std::string& expected) {
  std::istringstream a_in(actual), e_in(expected);
  auto a = pcfread::ReadPcf(a_in, "actual");
  auto e = pcfread::ReadPcf(e_in, "expected");
  if (const auto* error = std::get_if<pcfread::PcfError>(&a)) return testing::AssertionFailure() << error->Render();
  if (const auto* error = std::get_if<pcfread::PcfError>(&e)) return testing::AssertionFailure() << error->Render();
  const auto& ar = std::get<pcfread::PcfDocument>(a).records;
  const auto& er = std::get<pcfread::PcfDocument>(e).records;
  // Runs to the longer list so that a surplus record is found. The two size checks come before any
  // access, as one of the lists may have ended.
  for (std::size_t i = 0; i < std::max(ar.size(), er.size()); ++i) {
    if (i >= ar.size())
      return testing::AssertionFailure() << "record " << i + 1 << " (expected line " << er[i].line << ", "
                                         << er[i].keyword << ") is missing: the actual PCF ends after "
                                         << ar.size() << " records";
    if (i >= er.size())
      return testing::AssertionFailure() << "record " << i + 1 << " (actual line " << ar[i].line << ", "
                                         << ar[i].keyword << ") is one too many: " << er.size()
                                         << " records expected";
    const auto af = Facts(ar[i]), ef = Facts(er[i]);
    // The shorter record is filled up with "(nothing)", so a point or item code too few or too
    // many is reported like a changed one.
    for (std::size_t k = 0; k < std::max(af.size(), ef.size()); ++k) {
      const std::string got = k < af.size() ? af[k] : "(nothing)";
      const std::string want = k < ef.size() ? ef[k] : "(nothing)";
      if (got != want)
        return testing::AssertionFailure() << "record " << i + 1 << " (" << er[i].keyword << ", expected line "
                                           << er[i].line << ", actual line " << ar[i].line << "): expected \""
                                           << want << "\", got \"" << got << "\"";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace import_test
