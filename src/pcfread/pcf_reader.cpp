// PCF reading: one pass, line by line; the first error ends it, or, for a
// lint, every error is kept and the reading goes on with the next line.
#include "pcfread/pcf_reader.h"

#include "pcfread/input_file.h"
#include "pcfread/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace pcfread {
namespace {

const std::unordered_map<std::string_view, PointKind>& PointLabels() {
  static const std::unordered_map<std::string_view, PointKind> table = {
      {"END-POINT", PointKind::End},         {"CENTRE-POINT", PointKind::Centre},
      {"BRANCH1-POINT", PointKind::Branch1}, {"BRANCH2-POINT", PointKind::Branch2},
      {"CO-ORDS", PointKind::CoOrds},
  };
  return table;
}

constexpr double kMaxCoordinate = 1e12;

// Space and tab part the words of a line; CR and LF are blanks only at its ends.
bool IsSeparator(char c) { return c == ' ' || c == '\t'; }
bool IsBlank(char c) { return IsSeparator(c) || c == '\r' || c == '\n'; }

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view SkipSeparators(std::string_view s) {
  while (!s.empty() && IsSeparator(s.front())) s.remove_prefix(1);
  return s;
}

// Splits off the first blank-separated token.
std::string_view NextToken(std::string_view& rest) {
  rest = SkipSeparators(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsSeparator(rest[end])) ++end;
  std::string_view token = rest.substr(0, end);
  rest = SkipSeparators(rest.substr(end));
  return token;
}

// A finite number; "," is taken as the decimal point of a comma locale.
bool ParseNumber(std::string_view token, double& value) {
  if (token.empty() || token.size() > 64) return false;
  char buffer[65];
  std::size_t n = 0;
  for (char c : token) buffer[n++] = c == ',' ? '.' : c;
  if (buffer[0] == '+') return false;
  const auto [end, ec] = std::from_chars(buffer, buffer + n, value);
  return ec == std::errc() && end == buffer + n && std::isfinite(value);
}

// Digits after the decimal point (or comma) of a number, before any exponent.
int DecimalsOf(std::string_view token) {
  const std::size_t point = token.find_first_of(".,");
  if (point == std::string_view::npos) return 0;
  int n = 0;
  for (std::size_t i = point + 1; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) ++n;
  return n;
}

constexpr const char* kEmpty = "the PCF file is empty (no records)";

bool InLineOrder(const PcfError& a, const PcfError& b) { return a.line < b.line; }

class Reader {
 public:
  // With `kept`, every problem goes there and Line() goes on.
  Reader(std::string file, PcfReading* kept) : kept_(kept) { error_.file = std::move(file); }

  // False when the reading must stop.
  bool Line(std::string_view text, int number) {
    line_ = number;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // A CR alone would hide the records after it in one long line.
    if (text.find('\r') != std::string_view::npos) {
      SkipLine("", "a line break of CR alone inside it");
      return Problem("a line break of CR alone; PCF lines end in LF or CR LF");
    }
    // Editors on Windows put one before the first keyword, where it would
    // read as part of an unknown keyword.
    if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") {
      if (!Problem("a UTF-8 byte order mark before the first keyword; a PCF is plain text")) return false;
      text.remove_prefix(3);
    }
    // Older writers write Latin-1 or its Windows form: kept, re-encoded.
    if (!IsUtf8(text)) {
      decoded_.clear();
      AppendWindows1252AsUtf8(text, decoded_);
      text = decoded_;
      if (decoded_lines_++ == 0) first_decoded_ = number;
    }
    text = TrimEnd(text);
    if (text.empty()) return true;
    if (IsSeparator(text.front())) return Indented(SkipSeparators(text));
    return Keyword(text);
  }

  // Notes that wait for the whole text.
  void Close() {
    if (decoded_lines_ == 0) return;
    std::string message = "text that is not valid UTF-8, read as Windows-1252";
    if (decoded_lines_ > 1) message += ": " + std::to_string(decoded_lines_) + " lines, the first here";
    const PcfError note{error_.file, first_decoded_, std::move(message), Severity::Note};
    doc_.notes.insert(std::upper_bound(doc_.notes.begin(), doc_.notes.end(), note, InLineOrder), note);
  }

  PcfResult Finish() {
    Close();
    if (failed_) return error_;
    if (doc_.records.empty()) {
      error_.line = 0;
      error_.message = kEmpty;
      return error_;
    }
    return std::move(doc_);
  }
  PcfDocument& Document() { return doc_; }
  PcfError Error() const { return error_; }

 private:
  // Returns whether to go on: only when the problems are kept.
  bool Problem(std::string message) {
    error_.line = line_;
    error_.message = std::move(message);
    if (kept_ == nullptr) {
      failed_ = true;
      return false;
    }
    kept_->problems.push_back(error_);
    return true;
  }

  void Note(std::string message) { doc_.notes.push_back({error_.file, line_, std::move(message), Severity::Note}); }

  // A record is counted at its keyword's line, a line at its own.
  void Skip(std::string what, bool records, std::string why, int line) {
    const auto [at, added] = skip_index_.try_emplace(what + '\n' + why, doc_.skipped.size());
    if (added) doc_.skipped.push_back({std::move(what), records, std::move(why), 0, line});
    ++doc_.skipped[at->second].count;
  }
  void SkipLine(std::string label, std::string why) { Skip(std::move(label), false, std::move(why), line_); }

  // The reading ends at kMaxRecords, also when problems are kept.
  bool TooMany() {
    if (doc_.records.size() < kMaxRecords) return false;
    const bool kept = kept_ != nullptr;
    Problem("more than " + std::to_string(kMaxRecords) + " records; pcfgen reads at most that many (split the PCF)");
    failed_ = true;
    if (kept) kept_->stopped = true;
    return true;
  }

  // The record being read lost a line: it cannot be used.
  void Damage() {
    if (doc_.records.empty()) return;
    Record& r = doc_.records.back();
    if (kept_ != nullptr) kept_->damaged.insert(doc_.records.size() - 1);
    if (r.unread) return;
    r.unread = true;
    Skip(r.keyword, true, "a point line that could not be read", r.line);
  }

  bool Keyword(std::string_view text) {
    // The whole line first: a keyword may have a blank ("VALVE-4 WAY").
    std::string_view keyword = text;
    std::string_view value;
    const vocabulary::Term* term = vocabulary::FindKeyword(keyword);
    if (term == nullptr) {
      value = text;
      keyword = NextToken(value);
      term = vocabulary::FindKeyword(keyword);
      if (term == nullptr) term = vocabulary::FindKeywordFamily(keyword);
    }
    if (term == nullptr) {
      if (const vocabulary::Term* line = vocabulary::FindAttributeLine(keyword); line != nullptr && line->header)
        return MisplacedHeaderLine(keyword, value);
      return Unknown(keyword);
    }
    in_unknown_ = false;
    if (TooMany()) return false;
    Record r;
    r.keyword = std::string(keyword);
    r.value = std::string(value);
    r.kind = term->kind;
    r.family = term->family;
    r.line = line_;
    if (keyword == "PIPELINE-REFERENCE") {
      doc_.pipelines.push_back(r.value);
      pipeline_ = doc_.records.size();
    }
    if (keyword == "UNITS-BORE") doc_.bore_unit = r.value;
    if (keyword == "UNITS-CO-ORDS") doc_.coords_unit = r.value;
    if (r.kind == RecordKind::Component) ++doc_.component_count;
    doc_.records.push_back(std::move(r));
    return true;
  }

  // Some writers put the lines of the pipeline header at the margin: read
  // as lines of the PIPELINE-REFERENCE before them or, before any, as a
  // header record of their own.
  bool MisplacedHeaderLine(std::string_view label, std::string_view value) {
    in_unknown_ = false;
    std::string where;
    if (pipeline_ < doc_.records.size()) {
      Record& header = doc_.records[pipeline_];
      header.attributes[std::string(label)] = std::string(value);
      header.lines.push_back({std::string(label), std::string(value), line_});
      where = "a line of PIPELINE-REFERENCE " + std::string(TrimEnd(header.value));
    } else {
      if (TooMany()) return false;
      Record r;
      r.keyword = std::string(label);
      r.value = std::string(value);
      r.kind = RecordKind::Header;
      r.line = line_;
      doc_.records.push_back(std::move(r));
      where = "a header record, as no PIPELINE-REFERENCE comes before it";
    }
    Note("header line " + std::string(label) + " misplaced at the left margin; read as " + where);
    return true;
  }

  // A reading that stops at its first problem stops here; one that reads on
  // keeps the record in place, unread, so that its own lines go with it and
  // the records on either side are not taken for neighbours.
  bool Unknown(std::string_view keyword) {
    if (kept_ == nullptr) return Problem("unknown keyword \"" + Excerpt(keyword) + "\"");
    if (TooMany()) return false;
    Note("unknown keyword \"" + Excerpt(keyword) + "\": the record is not read");
    Record unknown;
    unknown.keyword = std::string(keyword);
    unknown.kind = RecordKind::Marker;
    unknown.line = line_;
    unknown.unread = true;
    doc_.records.push_back(std::move(unknown));
    kept_->damaged.insert(doc_.records.size() - 1);
    ++kept_->unknown;
    Skip(Excerpt(keyword), true, "a keyword the reader does not know", line_);
    in_unknown_ = true;
    return true;
  }

  bool Indented(std::string_view text) {
    if (doc_.records.empty()) {
      SkipLine("indented", "before the first keyword");
      return Problem("indented line before the first keyword");
    }
    Record& r = doc_.records.back();
    std::string_view rest = text;
    const std::string_view label = NextToken(rest);
    const auto point = PointLabels().find(label);
    if (point == PointLabels().end()) {
      r.attributes[std::string(label)] = std::string(rest);
      r.lines.push_back({std::string(label), std::string(rest), line_});
      return true;
    }
    if (in_unknown_) return true;
    if (r.kind == RecordKind::Header || r.kind == RecordKind::Section) {
      SkipLine(std::string(label), "in " + r.keyword + ", which has no points");
      return Problem(std::string(label) + " line in " + r.keyword + ", which has no points");
    }
    PointLine p;
    p.kind = point->second;
    p.line = line_;
    double* xyz[3] = {&p.at.x, &p.at.y, &p.at.z};
    for (double* v : xyz) {
      const std::string_view token = NextToken(rest);
      if (!ParseNumber(token, *v)) {
        Damage();
        return Problem("malformed " + std::string(label) + " line: expected three numbers, found \"" +
                       Excerpt(token) + "\"");
      }
      // Projecting and fitting a point further out would overflow into
      // infinities and NaN in the drawing.
      if (std::fabs(*v) > kMaxCoordinate) {
        Damage();
        return Problem(std::string(label) + " co-ordinate " + Excerpt(token) +
                       " is too far out to draw (at most 1e12 either way)");
      }
      p.decimals = std::max(p.decimals, DecimalsOf(token));
    }
    std::string_view after = rest;
    double size = 0;
    if (const std::string_view token = NextToken(after); !token.empty() && ParseNumber(token, size)) {
      p.size = size;
      rest = after;
    }
    p.end_text = std::string(rest);
    r.points.push_back(std::move(p));
    return true;
  }

  PcfDocument doc_;
  PcfError error_;
  PcfReading* kept_;
  bool failed_ = false;
  bool in_unknown_ = false;  // the lines of an unknown keyword are passed over
  int line_ = 0;
  std::unordered_map<std::string, std::size_t> skip_index_;  // what and why -> entry of doc_.skipped
  std::size_t pipeline_ = static_cast<std::size_t>(-1);        // the last PIPELINE-REFERENCE record
  std::string decoded_;                                        // the line being read, re-encoded
  int decoded_lines_ = 0, first_decoded_ = 0;
};

}  // namespace

std::string PcfError::Render() const {
  const std::string text = severity == Severity::Note ? "note: " + message : message;
  if (line <= 0) return file + ": " + text;
  return file + ":" + std::to_string(line) + ": " + text;
}

std::string Skipped::Render() const {
  std::string text = std::to_string(count) + " ";
  if (!what.empty()) text += what + " ";
  text += records ? (count == 1 ? "record" : "records") : (count == 1 ? "line" : "lines");
  text += count == 1 ? " not read, at line " : " not read, the first at line ";
  return text + std::to_string(first_line) + ": " + why;
}

bool ClassifyKeyword(const std::string& keyword, RecordKind& kind, Family& family) {
  const vocabulary::Term* term = vocabulary::FindKeyword(keyword);
  if (term == nullptr) return false;
  kind = term->kind;
  family = term->family;
  return true;
}

const char* FamilyName(Family family) {
  switch (family) {
    case Family::Pipe: return "pipe";
    case Family::Bend: return "bend";
    case Family::Tee: return "tee";
    case Family::Flange: return "flange";
    case Family::Valve: return "valve";
    case Family::Reducer: return "reducer";
    case Family::Support: return "support";
    case Family::Gasket: return "gasket";
    case Family::Weld: return "weld";
    case Family::Other: return "other";
  }
  return "other";
}

std::string_view TrimBlanks(std::string_view s) {
  s = TrimEnd(s);
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string Excerpt(std::string_view text) {
  constexpr std::size_t kShown = 64;
  if (text.size() <= kShown) return std::string(text);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

std::string AttributeValue(const Record& r, const std::string& label) {
  const auto it = r.attributes.find(label);
  if (it == r.attributes.end()) return {};
  return std::string(TrimBlanks(it->second));
}

PcfResult ReadPcf(std::istream& in, const std::string& file) {
  Reader reader(file, nullptr);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    if (!reader.Line(line, ++number)) return reader.Error();
  }
  if (in.bad()) {
    PcfError e{file, number, "read error"};
    return e;
  }
  return reader.Finish();
}

PcfReading ReadPcfKeepingOn(const std::string& text, const std::string& file) {
  PcfReading reading;
  Reader reader(file, &reading);
  // A line at the margin opens a record (most do): room for them all at
  // once, rather than moving every record each time the vector grows.
  std::size_t margin_lines = !text.empty() && !IsSeparator(text.front());
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    margin_lines += at + 1 < text.size() && !IsBlank(text[at + 1]);
  reader.Document().records.reserve(std::min(margin_lines, kMaxRecords));
  std::string_view rest(text);
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    if (!reader.Line(rest.substr(0, end), number) && reading.stopped) break;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  reader.Close();
  reading.doc = std::move(reader.Document());
  return reading;
}

std::optional<PcfError> NoPcf(const std::string& text, const PcfReading& reading, const std::string& file) {
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n'));
    return PcfError{file, line, "a NUL byte: a binary file, not a PCF"};
  }
  if (reading.doc.records.size() > reading.unknown) return std::nullopt;
  if (text.find_first_not_of(" \r\n") == std::string::npos) return PcfError{file, 0, kEmpty};
  if (!reading.problems.empty()) return reading.problems.front();
  return PcfError{file, 0, "no PCF records: no line begins with a PCF keyword"};
}

PcfResult ReadPcfWhole(const std::string& text, const std::string& file) {
  PcfReading reading = ReadPcfKeepingOn(text, file);
  if (reading.stopped) return reading.problems.back();
  if (auto no = NoPcf(text, reading, file)) return *no;
  PcfDocument doc = std::move(reading.doc);
  // To a reader that does not stop at them, the problems are notes.
  for (PcfError& e : reading.problems) {
    e.severity = Severity::Note;
    doc.notes.push_back(std::move(e));
  }
  std::stable_sort(doc.notes.begin(), doc.notes.end(), InLineOrder);
  std::erase_if(doc.records, [](const Record& r) { return r.unread; });
  doc.component_count = static_cast<int>(
      std::count_if(doc.records.begin(), doc.records.end(), [](const Record& r) { return r.kind == RecordKind::Component; }));
  return doc;
}

PcfResult ReadPcfFile(const std::string& path) {
  std::string text, problem;
  if (!ReadInputFile(path, "the PCF file", kPcfLimitMb, text, problem)) return PcfError{path, 0, problem};
  std::istringstream in(std::move(text));
  return ReadPcf(in, path);
}

PcfResult ReadPcfFileWhole(const std::string& path) {
  std::string text, problem;
  if (!ReadInputFile(path, "the PCF file", kPcfLimitMb, text, problem)) return PcfError{path, 0, problem};
  return ReadPcfWhole(text, path);
}

}  // namespace pcfread
