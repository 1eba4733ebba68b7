// Reading a run's error log back: headings and summaries matched to the
// catalog keys whose texts the run wrote, entries to the components they name.
#include "filehost/check/run_log.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "filehost/project/catalogs.h"

namespace filehost {
namespace {

constexpr std::string_view kCatalog = "ORNCluUIErrorMsg";
constexpr std::string_view kSummaryJoin = " For : ";
constexpr std::string_view kPartly = "partly written: ";
// Headings the bolt records write as they are, and the keys of their messages.
constexpr std::pair<std::string_view, std::string_view> kLiteralHeadings[] = {
    {"ISO-BoltMapping", "ISOBoltMappingError"},
    {"ISO-BoltAttributeMapping", "ISOBoltAttributeError"},
};

namespace key {
constexpr std::string_view kSymbolNotFound = "SymbolNotFound";
constexpr std::string_view kInvalidSymbolName = "InvalidSymbolName";
constexpr std::string_view kWriterNotBuilt = "RecordWriterNotBuilt";
constexpr std::string_view kWriterFailed = "PcfGenerationERR_1001";
}  // namespace key

// What the run writes for a key: its text with the parameter markers
// ("/p1") dropped, as a message built without parameters reads.
std::string WithoutMarkers(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && i + 2 < text.size() && text[i + 1] == 'p' && text[i + 2] >= '0' && text[i + 2] <= '9') {
      i += 2;
      while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The written message of every key the catalog knows, longest first, so that
// a text which begins another is tried after it.
std::vector<std::pair<std::string, std::string>> Messages(const Catalogs& catalogs) {
  std::set<std::string> keys;
  if (const auto it = DefaultCatalogs().find(kCatalog); it != DefaultCatalogs().end())
    for (const auto& [k, text] : it->second) keys.insert(k);
  if (const auto it = catalogs.Project().find(kCatalog); it != catalogs.Project().end())
    for (const auto& [k, text] : it->second) keys.insert(k);
  std::vector<std::pair<std::string, std::string>> messages;
  for (const std::string& k : keys) {
    const std::string* text = catalogs.Find(kCatalog, k);
    if (text != nullptr && !text->empty()) messages.emplace_back(WithoutMarkers(*text), k);
  }
  std::stable_sort(messages.begin(), messages.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  return messages;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// "ID OR SYMBOL (reason)", "ID (reason)" or "ID".
DroppedComponent Parse(std::string text, const std::string& key, bool with_symbol) {
  DroppedComponent d;
  d.key = key;
  if (!text.empty() && text.back() == ')') {
    if (const auto open = text.find(" ("); open != std::string::npos) {
      d.reason = text.substr(open + 2, text.size() - open - 3);
      text.resize(open);
    }
  }
  if (StartsWith(d.reason, kPartly)) {
    d.partly_written = true;
    d.reason.erase(0, kPartly.size());
  }
  const auto join = with_symbol ? text.find(" OR ") : std::string::npos;
  d.id = text.substr(0, join);
  if (join != std::string::npos) d.symbol = text.substr(join + 4);
  return d;
}

class Reader {
 public:
  explicit Reader(const Catalogs& catalogs) : messages_(Messages(catalogs)) {}

  RunLog Read(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::string heading;  // the key of the block the next entries belong to
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        const std::string inner = line.substr(1, line.size() - 2);
        // Entries follow their heading at once: a summary ends the block.
        heading = Summary(inner) ? std::string() : HeadingKey(inner);
        continue;
      }
      if (heading.empty()) continue;  // the log's own first lines, or a line the old method wrote
      while (!line.empty() && line.back() == ' ') line.pop_back();
      Entry(heading, line);
    }
    return std::move(log_);
  }

 private:
  bool Summary(const std::string& inner) {
    for (const auto& [message, k] : messages_) {
      if (!StartsWith(inner, message) || !StartsWith(std::string_view(inner).substr(message.size()), kSummaryJoin))
        continue;
      const std::string subject = inner.substr(message.size() + kSummaryJoin.size());
      log_.entries.push_back({k, subject, true});
      // A gasket written with the generation switch off is logged this way.
      if (k == key::kWriterFailed) Drop(Parse(subject, k, false));
      return true;
    }
    // "[... For : ...]" of a text no catalog key has: an entry all the same.
    if (const auto at = inner.find(kSummaryJoin); at != std::string::npos) {
      log_.entries.push_back({inner.substr(0, at), inner.substr(at + kSummaryJoin.size()), true});
      return true;
    }
    return false;
  }

  std::string HeadingKey(const std::string& heading) const {
    for (const auto& [literal, k] : kLiteralHeadings)
      if (heading == literal) return std::string(k);
    for (const auto& [message, k] : messages_)
      if (heading == message) return k;
    return heading;
  }

  void Entry(const std::string& heading, const std::string& text) {
    log_.entries.push_back({heading, text, false});
    if (heading == key::kSymbolNotFound) {
      Drop(Parse(text, heading, false));
    } else if (heading == key::kInvalidSymbolName) {
      // The fixed rows of a failed pipe or weld writer name no component.
      if (text.find('\t') == std::string::npos) Drop(Parse(text, heading, true));
    } else if (heading == key::kWriterNotBuilt) {
      Drop(Parse(text, heading, true));
    } else if (heading == key::kWriterFailed) {
      DroppedComponent d = Parse(text, heading, true);
      // The end-connection pass names the joint it could not write, not a part left out.
      if (d.symbol != "END-CONNECTION" && d.id != "END-CONNECTION") Drop(std::move(d));
    }
  }

  void Drop(DroppedComponent d) {
    if (d.id.empty()) return;
    for (const auto& known : log_.dropped)
      if (known.id == d.id) return;
    log_.dropped.push_back(std::move(d));
  }

  std::vector<std::pair<std::string, std::string>> messages_;
  RunLog log_;
};

}  // namespace

std::map<std::string, int> RunLog::CountsByKey() const {
  std::map<std::string, int> counts;
  for (const auto& e : entries) ++counts[e.key];
  return counts;
}

std::size_t RunLog::LeftOutCount() const {
  return static_cast<std::size_t>(
      std::count_if(dropped.begin(), dropped.end(), [](const auto& d) { return !d.partly_written; }));
}

std::size_t RunLog::PartlyWrittenCount() const { return dropped.size() - LeftOutCount(); }

RunLog ReadRunLog(const std::string& text, const Catalogs& catalogs) { return Reader(catalogs).Read(text); }

}  // namespace filehost
