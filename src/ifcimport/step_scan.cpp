// The STEP scan: statements split at ';' outside strings and comments, the
// header's FILE_SCHEMA, and each DATA instance's number and type.
#include "ifcimport/step_scan.h"

#include <algorithm>
#include <map>

namespace ifcimport {
namespace {

// Checks a STEP text in one pass and indexes it by byte offset, then writes a reduced copy from
// that index. ScanStep runs a fresh Scanner, whose cursor walks the sections statement by
// statement and fills a StepFile; the first error ends the scan with a line number or a plain
// message. The id table is sorted only after the last statement, and StepFile::Find depends on
// that order. KeptText reads the offsets back, so it must be given the very text that was scanned.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Takes lower case too, since Instance turns the type name into capitals as it collects it.
bool Upper(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9'); }

// Good for one Run: the cursor, line count and tables are never reset, and Run moves the result
// out at its end.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::variant<StepFile, StepError> Run() {
    // A UTF-8 byte order mark may stand before the opening keyword.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
    SkipBlanks();
    if (text_.substr(at_, 13) != "ISO-10303-21;")
      return StepError{"not an IFC file in STEP form: it does not begin with ISO-10303-21;"};
    at_ += 13;
    // Sections must come in order: HEADER once, then one or more DATA, each closed by ENDSEC
    // before the next begins. The end mark counts only between sections.
    enum { Before, Header, BetweenSections, Data } where = Before;
    bool ended = false;
    while (!ended) {
      SkipBlanks();
      if (!error_.empty()) return StepError{error_};
      if (at_ >= text_.size()) break;
      const std::size_t begin = at_;
      const std::size_t end = StatementEnd();
      if (!error_.empty()) return StepError{error_};
      const std::string_view statement = Trimmed(text_.substr(begin, end - begin));
      at_ = end + 1;
      // Instances are taken before the keywords are compared, and only inside DATA; a '#'
      // statement elsewhere falls through to the section checks.
      if (where == Data && !statement.empty() && statement[0] == '#') {
        if (!Instance(begin, end)) return StepError{error_};
        continue;
      }
      if (statement == "HEADER" && where == Before) {
        where = Header;
      } else if (statement == "ENDSEC" && (where == Header || where == Data)) {
        where = BetweenSections;
      } else if (statement == "DATA" || statement.substr(0, 5) == "DATA(") {
        if (where != BetweenSections) return Fail(begin, "a DATA section outside the sections");
        // Zero can mean "no DATA yet" because the opening keyword always lies before any section.
        // With several DATA sections the first one sets it.
        if (file_.header_end == 0) file_.header_end = begin;
        where = Data;
      } else if (statement == "END-ISO-10303-21" && where == BetweenSections) {
        ended = true;
      } else if (where == Header) {
        // Other header statements are passed over without a check.
        if (statement.substr(0, 11) == "FILE_SCHEMA") Schemas(statement);
      } else {
        return Fail(begin, where == Data
                               ? "expected an entity instance (#123=IFC...(...);), not \"" + Shortened(statement) + "\""
                               : "expected a section, not \"" + Shortened(statement) + "\"");
      }
    }
    if (file_.header_end == 0) return StepError{"the file has no DATA section"};
    if (!ended) return StepError{"the file ends without END-ISO-10303-21;"};
    file_.by_id.reserve(file_.instances.size());
    for (std::size_t i = 0; i < file_.instances.size(); ++i) file_.by_id.emplace_back(file_.instances[i].id, i);
    std::sort(file_.by_id.begin(), file_.by_id.end());
    // Sorting puts equal numbers side by side, so comparing neighbours finds every duplicate. The
    // larger index is the later instance, and the error points at that one.
    for (std::size_t i = 1; i < file_.by_id.size(); ++i)
      if (file_.by_id[i].first == file_.by_id[i - 1].first) {
        const StepInstance& twice = file_.instances[std::max(file_.by_id[i].second, file_.by_id[i - 1].second)];
        return Fail(twice.begin, "#" + std::to_string(twice.id) + " is given a second time");
      }
    return std::move(file_);
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size()) {
      if (Blank(text_[at_])) {
        ++at_;
      } else if (text_.substr(at_, 2) == "/*") {
        const std::size_t close = text_.find("*/", at_ + 2);
        if (close == std::string_view::npos) {
          error_ = LineOf(at_) + ": a comment that is never closed";
          return;
        }
        at_ = close + 2;
      } else {
        return;
      }
    }
  }

  // The ';' that ends the statement at at_, outside strings and comments.
  std::size_t StatementEnd() {
    for (std::size_t i = at_; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == ';') return i;
      if (c == '\'') {
        const std::size_t from = i;
        for (++i;; ++i) {
          if (i >= text_.size()) {
            error_ = LineOf(from) + ": a string that is never closed";
            return text_.size();
          }
          if (text_[i] == '\'') {
            // A doubled quote is a quote inside the string: 'a'';b' is one string, and its ';'
            // ends nothing.
            if (i + 1 < text_.size() && text_[i + 1] == '\'') {
              ++i;
              continue;
            }
            break;
          }
        }
      } else if (c == '/' && i + 1 < text_.size() && text_[i + 1] == '*') {
        const std::size_t close = text_.find("*/", i + 2);
        if (close == std::string_view::npos) {
          error_ = LineOf(i) + ": a comment that is never closed";
          return text_.size();
        }
        // Lands on the closing '/', which the loop's own step then passes.
        i = close + 1;
      }
    }
    error_ = LineOf(at_) + ": the statement is never ended by ';'";
    return text_.size();
  }

  // Reads one "#id=TYPE(...)" between begin and the ';' at end, and records it by offsets. For
  // "#12=IFCWALL(#3);" args is begin + 11, the '(', and the stored end is one past the ';'.
  // Returns false with error_ set when the form is broken.
  bool Instance(std::size_t begin, std::size_t end) {
    std::size_t i = begin + 1;
    long long id = 0;
    std::size_t digits = 0;
    while (i < end && text_[i] >= '0' && text_[i] <= '9') {
      // Eighteen digits always fit a long long, so the sum below cannot overflow. Leading zeros
      // count as digits too.
      if (++digits > 18) return Failed(begin, "an instance number too long to read");
      id = id * 10 + (text_[i++] - '0');
    }
    if (digits == 0) return Failed(begin, "'#' without an instance number");
    while (i < end && Blank(text_[i])) ++i;
    if (i >= end || text_[i] != '=') return Failed(begin, "#" + std::to_string(id) + " without '='");
    ++i;
    while (i < end && Blank(text_[i])) ++i;
    std::string type;
    if (i < end && text_[i] == '(') {
      type.clear();  // a complex instance: several types in one
    } else {
      while (i < end && Upper(text_[i]))
        type += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[i++])));
      if (type.empty()) return Failed(begin, "#" + std::to_string(id) + " has no entity type");
      while (i < end && Blank(text_[i])) ++i;
      if (i >= end || text_[i] != '(') return Failed(begin, "#" + std::to_string(id) + "=" + type + " has no '('");
    }
    // The attributes end with the last ')' before ';'.
    std::size_t close = end;
    while (close > i && Blank(text_[close - 1])) --close;
    if (close <= i || text_[close - 1] != ')')
      return Failed(begin, "#" + std::to_string(id) + " does not end with ')'");
    // No IFC entity nests its lists more than a few deep; a file that does
    // would only drive the IFC reader's recursion.
    int depth = 0;
    // Brackets inside a string are text and must not change the depth.
    bool in_string = false;
    for (std::size_t at = i; at < close; ++at) {
      const char c = text_[at];
      if (c == '\'') in_string = !in_string;  // '' toggles twice
      if (in_string) continue;
      if (c == '(' && ++depth > kMostNesting)
        return Failed(
            begin, "#" + std::to_string(id) + " nests its lists more than " + std::to_string(kMostNesting) + " deep");
      if (c == ')') --depth;
    }
    if (file_.instances.size() >= kMostInstances)
      return Failed(begin, "more than " + std::to_string(kMostInstances) + " entity instances");
    // The next free index is offered with the name; if the type is already known, emplace leaves
    // the map alone and the old index is used. This keeps types and type_index_ in step, with each
    // name stored once.
    const auto [it, added] = type_index_.emplace(type, static_cast<std::uint32_t>(file_.types.size()));
    if (added) file_.types.push_back(type);
    file_.instances.push_back({id, it->second, begin, end + 1, i});
    return true;
  }

  // The count only moves forward, so it suits one error per scan; an earlier offset asked for
  // afterwards would get the later line.
  std::string LineOf(std::size_t offset) {
    // Lines are counted once up to the furthest offset asked for.
    for (; counted_ < offset && counted_ < text_.size(); ++counted_)
      if (text_[counted_] == '\n') ++line_;
    return "line " + std::to_string(line_);
  }
  std::variant<StepFile, StepError> Fail(std::size_t offset, const std::string& what) {
    return StepError{LineOf(offset) + ": " + what};
  }
  bool Failed(std::size_t offset, const std::string& what) {
    error_ = LineOf(offset) + ": " + what;
    return false;
  }
  static std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
  }
  // Works on bytes: line breaks and each byte of a non-ASCII letter become '?', which keeps the
  // message on one line of plain ASCII.
  static std::string Shortened(std::string_view s) {
    std::string out(s.substr(0, 40));
    for (char& c : out)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return s.size() > 40 ? out + "..." : out;
  }
  // Collects each quoted name in capitals, so FILE_SCHEMA(('ifc4')) gives IFC4.
  void Schemas(std::string_view statement) {
    for (std::size_t i = 0; i < statement.size(); ++i) {
      if (statement[i] != '\'') continue;
      const std::size_t close = statement.find('\'', i + 1);
      if (close == std::string_view::npos) return;
      std::string name(statement.substr(i + 1, close - i - 1));
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      file_.schemas.push_back(name);
      i = close;
    }
  }

  // A view only: the caller's text must outlive the scan.
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t counted_ = 0;
  int line_ = 1;
  std::string error_;
  StepFile file_;
  std::map<std::string, std::uint32_t> type_index_;
};

}  // namespace

const StepInstance* StepFile::Find(long long id) const {
  // Index 0 is the lowest second value, so the search lands on the entry for this id if there is
  // one.
  const auto it = std::lower_bound(by_id.begin(), by_id.end(), std::pair<long long, std::size_t>(id, 0));
  return it == by_id.end() || it->first != id ? nullptr : &instances[it->second];
}

std::variant<StepFile, StepError> ScanStep(std::string_view text) { return Scanner(text).Run(); }

// Writes the instances marked in keep, in file order and in a single DATA section, and mends
// references to the others. keep needs an entry for each instance, and header must bring
// everything that precedes "DATA;". With #9 dropped, "#5=X(#9,(#7,#9,#8));" becomes
// "#5=X($,(#7,#8));".
std::string KeptText(std::string_view text, const StepFile& file, const std::vector<bool>& keep,
                     const std::string& header) {
  std::string out = header + "DATA;\n";
  for (std::size_t i = 0; i < file.instances.size(); ++i) {
    if (!keep[i]) continue;
    const StepInstance& in = file.instances[i];
    out.append(text.substr(in.begin, in.args - in.begin));
    int depth = 0;
    for (std::size_t at = in.args; at < in.end; ++at) {
      const char c = text[at];
      // Strings are copied whole, so a '#' or bracket in them is not taken for a reference or a
      // list.
      if (c == '\'') {
        const std::size_t from = at;
        for (++at; at < in.end; ++at)
          if (text[at] == '\'') {
            if (at + 1 < in.end && text[at + 1] == '\'') {
              ++at;
              continue;
            }
            break;
          }
        out.append(text.substr(from, at + 1 - from));
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c != '#') {
        out += c;
        continue;
      }
      std::size_t digits_end = at + 1;
      long long id = 0;
      while (digits_end < in.end && text[digits_end] >= '0' && text[digits_end] <= '9' && digits_end - at <= 18)
        id = id * 10 + (text[digits_end++] - '0');
      const StepInstance* to = file.Find(id);
      // Find points into instances, so the distance from its start is the index into keep. A
      // number that no instance has is treated like a dropped one.
      const bool kept = to != nullptr && keep[static_cast<std::size_t>(to - file.instances.data())];
      if (kept) {
        out.append(text.substr(at, digits_end - at));
      } else if (depth <= 1) {
        // Attributes go by position, so the place must stay filled; '$' is STEP's mark for an
        // unset value.
        out += '$';
      } else {
        // Out of its list, with one of the commas beside it.
        std::size_t next = digits_end;
        while (next < in.end && (text[next] == ' ' || text[next] == '\n' || text[next] == '\r' || text[next] == '\t'))
          ++next;
        // The comma after goes first; for the last member there is none, so the one already
        // written is taken back: (#7,#9) becomes (#7), and (#9) alone becomes ().
        if (next < in.end && text[next] == ',') {
          digits_end = next + 1;
        } else {
          while (!out.empty() && (out.back() == ' ' || out.back() == '\n' || out.back() == '\r' || out.back() == '\t'))
            out.pop_back();
          if (!out.empty() && out.back() == ',') out.pop_back();
        }
      }
      at = digits_end - 1;
    }
    out += '\n';
  }
  out += "ENDSEC;\nEND-ISO-10303-21;\n";
  return out;
}

}  // namespace ifcimport
