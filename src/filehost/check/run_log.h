// A generation run's error log read back: each entry with the catalog key it
// is filed under, and the components the run left out or wrote only in part,
// with the reason its entry gives. What `pcfgen pcf` and `generate` count at
// their end, and what `pcfgen check` forecasts from a run of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace filehost {

class Catalogs;

// One entry: a line under a block heading, or a summary line
// "[message For : subject]" (then `text` is the subject).
struct RunLogEntry {
  std::string key;  // catalog key of its heading or summary; the heading itself when it is no catalog text
  std::string text;
  bool summary = false;
};

// A component the run did not write whole.
struct DroppedComponent {
  std::string id;
  std::string symbol;  // empty when the entry does not name it
  std::string key;     // the entry's catalog key: SymbolNotFound, InvalidSymbolName, RecordWriterNotBuilt, PcfGenerationERR_1001
  std::string reason;  // the entry's reason, empty when it gives none
  bool partly_written = false;  // the first lines of its record are in the PCF
};

struct RunLog {
  std::vector<RunLogEntry> entries;
  // In the order of the log, each component once.
  std::vector<DroppedComponent> dropped;

  // Entries by catalog key.
  std::map<std::string, int> CountsByKey() const;
  std::size_t LeftOutCount() const;
  std::size_t PartlyWrittenCount() const;
};

// Reads the error log `text` with the catalog texts of `catalogs` (the
// project's over the defaults), which name the headings and summaries.
RunLog ReadRunLog(const std::string& text, const Catalogs& catalogs);

}  // namespace filehost
