// Parsing and lookup of message catalogs. The default texts are compiled into
// the library (default_catalogs.cpp is generated from catalogs/*.txt), so an
// installed pcfgen needs no data directory.
#include "filehost/project/catalogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "filehost/project/default_catalogs.h"
#include "filehost/project/project_file.h"
#include "filehost/text/utf8.h"
#include "host/text.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;

// Spelled out as ASCII ranges, so the answer does not depend on the locale and no byte of a
// multi-byte UTF-8 letter passes.
bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

// A line ending in an odd number of backslashes continues on the next one.
bool EndsWithContinuation(std::string_view line) {
  // Backslashes pair up from the left as escapes: two at the end are one written backslash and the
  // line stops there; with three, the last one is left over and continues the line.
  std::size_t n = 0;
  while (n < line.size() && line[line.size() - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}

// Resolves the escapes of a text; false with `bad` set on an unknown one.
bool Unescape(std::string_view raw, std::string& out, char& bad) {
  out.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    // A backslash with nothing after it yields '\0', which matches no case, so it is refused like
    // an unknown escape.
    const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
    switch (next) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      // The caller trims blanks before escapes are read, so \s is the way to keep a space at
      // either end of a text.
      case 's': out += ' '; break;
      case '\\': out += '\\'; break;
      default: bad = next; return false;
    }
    // Steps over the escaped character as well, so that the second backslash of a pair cannot
    // start another escape: \\n gives a backslash and an n, not a line break.
    ++i;
  }
  return true;
}

// Blank lines are kept, because ParseCatalog takes line numbers from the index. A final line break
// adds no extra line, and CRLF endings lose their CR. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

CatalogSet ParseDefaults() {
  CatalogSet set;
  LoadErrors errors;
  for (std::size_t i = 0; i < kDefaultCatalogCount; ++i) {
    const DefaultCatalog& c = kDefaultCatalogs[i];
    set[c.name] = ParseCatalog(std::string_view(c.text, c.size), std::string("built-in ") + c.name + ".txt", errors);
  }
  // The defaults are checked by the tests; a broken one is a build mistake.
  for (const auto& e : errors) std::fprintf(stderr, "pcfgen: %s\n", e.Render().c_str());
  return set;
}

}  // namespace

// A faulty entry is reported and skipped while reading goes on, so one pass collects the problems
// of the whole file. The result can therefore be partial; only `errors` tells whether it is
// complete.
CatalogTexts ParseCatalog(std::string_view text, const std::string& file, LoadErrors& errors) {
  CatalogTexts texts;
  std::map<std::string, int, std::less<>> key_lines;
  // A byte order mark left in place would become part of the first key, which IsKeyChar would then
  // refuse.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (const int bad_line = FirstInvalidUtf8Line(text); bad_line > 0) {
    errors.push_back(LoadError::Encoding(file, bad_line, "invalid UTF-8; catalog files must be UTF-8 text"));
    return texts;
  }
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i + 1);
    const std::string_view line = lines[i];
    const std::string_view trimmed = orn::TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // Only the first '=' separates, so a text may contain more: "A = b=c" gives key A and text
    // "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      errors.push_back(LoadError::Syntax(file, line_no, 0, "expected 'Key = text'"));
      continue;
    }
    const std::string_view key = orn::TrimBlanks(line.substr(0, eq));
    if (key.empty() || !std::all_of(key.begin(), key.end(), IsKeyChar)) {
      errors.push_back(LoadError::Syntax(file, line_no, 0,
                                         "a key is made of letters, digits, '_', '.' and '-', found \"" +
                                             std::string(key) + "\""));
      continue;
    }
    // Gather the continuation lines before escapes are read, so that an
    // escape never spans a line break.
    std::string raw(line.substr(eq + 1));
    // This loop moves `i` past the lines it consumes, so a continuation line is never read as an
    // entry or a comment, even if it starts with '#'. Errors still name `line_no`, the line of the
    // key.
    bool continued = EndsWithContinuation(raw);
    while (continued) {
      // Drops the continuing backslash but keeps blanks before it, while the next line loses its
      // leading ones: "one \" followed by "   two" joins to "one two".
      raw.pop_back();
      if (i + 1 >= lines.size()) {
        errors.push_back(LoadError::Syntax(file, line_no, 0, "the text of \"" + std::string(key) +
                                                                 "\" continues past the end of the file"));
        break;
      }
      std::string_view next = lines[++i];
      while (!next.empty() && orn::IsBlank(next.front())) next.remove_prefix(1);
      raw += next;
      continued = EndsWithContinuation(next);
    }
    // Still set only when the file ended inside the text, which is already reported; the cut-off
    // entry is not stored.
    if (continued) continue;
    std::string value;
    char bad = '\0';
    if (!Unescape(orn::TrimBlanks(raw), value, bad)) {
      errors.push_back(LoadError::Syntax(file, line_no, 0,
                                         "unknown escape \"\\" + std::string(1, bad) +
                                             "\" (known: \\n, \\t, \\s, \\\\ and a final \\ to continue)"));
      continue;
    }
    // The first entry of a key wins. Keys are recorded only once their text was read without
    // error, so an entry refused above does not make a later one a duplicate.
    if (const auto seen = key_lines.find(key); seen != key_lines.end()) {
      errors.push_back(LoadError::Duplicate(file, std::string(key),
                                            "key already given on line " + std::to_string(seen->second),
                                            line_no));
      continue;
    }
    key_lines.emplace(std::string(key), line_no);
    texts.emplace(std::string(key), std::move(value));
  }
  return texts;
}

const CatalogSet& DefaultCatalogs() {
  // A function-local static is initialised once even with several threads calling, and is not
  // changed afterwards, so pointers into it from FindDefaultText stay valid until the program's
  // statics are destroyed.
  static const CatalogSet defaults = ParseDefaults();
  return defaults;
}

const std::string* FindDefaultText(std::string_view catalog, std::string_view key) {
  const CatalogSet& defaults = DefaultCatalogs();
  const auto c = defaults.find(catalog);
  if (c == defaults.end()) return nullptr;
  const auto t = c->second.find(key);
  return t == c->second.end() ? nullptr : &t->second;
}

const std::string* Catalogs::Find(std::string_view catalog, std::string_view key) const {
  // The fallback works key by key: a project catalog with a single key still gets the others from
  // the defaults. A key the project gives with an empty text counts as found, which hides the
  // default text.
  if (const auto c = project_.find(catalog); c != project_.end()) {
    if (const auto t = c->second.find(key); t != c->second.end()) return &t->second;
  }
  return FindDefaultText(catalog, key);
}

bool Catalogs::HasCatalog(std::string_view catalog) const {
  return project_.count(catalog) != 0 || DefaultCatalogs().count(catalog) != 0;
}

// Never returns null: with no directory or an unusable one the result is an empty project set, so
// lookups still reach the defaults. Problems show only in `errors`.
std::unique_ptr<Catalogs> LoadCatalogs(const std::string& project_dir, LoadErrors& errors) {
  CatalogSet project;
  const fs::path dir = fs::path(project_dir) / "catalogs";
  std::error_code ec;
  std::string problem;
  switch (LookUp(dir.string(), problem)) {
    case Entry::Absent: return std::make_unique<Catalogs>();
    case Entry::Broken: errors.push_back(LoadError::Io(dir.string(), problem)); return std::make_unique<Catalogs>();
    case Entry::Present: break;
  }
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(LoadError::Io(dir.string(), "expected a directory of catalog files"));
    return std::make_unique<Catalogs>();
  }
  std::vector<fs::path> files;
  // Errors go to `ec` instead of being thrown, and end the loop; files listed before that are
  // still loaded. Subdirectories are not entered, and the extension must match exactly, so "A.TXT"
  // is passed over.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".txt") files.push_back(it->path());
  if (ec) errors.push_back(LoadError::Io(dir.string(), "cannot be listed: " + ec.message()));
  std::sort(files.begin(), files.end());  // errors come in a stable order
  for (const fs::path& path : files) {
    const FileText read = ReadProjectFile(path.string(), kCatalogLimitMb);
    if (!read.Ok()) {
      errors.push_back(LoadError::Io(path.string(), read.problem));
      continue;
    }
    // The file name without its extension becomes the catalog name. The entry is stored even when
    // parsing found no texts, so HasCatalog knows the name.
    project[path.stem().string()] = ParseCatalog(read.text, path.string(), errors);
  }
  return std::make_unique<Catalogs>(std::move(project));
}

}  // namespace filehost
