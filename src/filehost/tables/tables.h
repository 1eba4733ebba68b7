// The project's tables/ as the host holds it: every <TableName>.csv parsed
// once at load, answered from memory through ORNIEnsResource and ORNICkeSheet.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "filehost/project/load_error.h"
#include "filehost/text/text_hash.h"
#include "host/lists.h"
#include "host/ptr.h"

namespace filehost {

// One resource table: rows in file order, row 1 the header, each row with
// the cells the file gives it.
struct Table {
  std::string name;
  std::string file;
  std::vector<ORNListValORNUnicodeString> rows;
  std::vector<int> lines;  // the file line of each row; empty for tables built in memory
  // Finds a cell text by a view of the asked text, without copying it.
  using TextHash = filehost::TextHash;
  // Per column (0-based): cell text -> the 1-based rows holding it, ascending.
  using Index = std::vector<std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>>>;
  Index index;
  // The same keyed on the cells without their blanks at both ends.
  Index trimmed_index;
};

class Tables {
 public:
  Tables() = default;
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  virtual ~Tables() = default;
  // Null when the project has no table of that exact name.
  std::shared_ptr<const Table> Find(std::string_view name) const;
  // Adds or replaces a table; used by the loader, and by tests and benchmarks
  // that build tables in memory.
  void Put(std::string name, const std::vector<std::vector<std::string>>& rows, std::string file = "",
           std::vector<int> lines = {});
  void Remove(std::string_view name);
  std::vector<std::string> Names() const;  // in name order

  // A new sheet object of the table, holding one reference; null when there
  // is no such table. It reads the table as it was when asked for.
  ORNBaseUnknown* NewSheet(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::shared_ptr<const Table>, Table::TextHash, std::equal_to<>> tables_;
};

// Loads the project's tables/ (a project without one has no tables);
// problems are appended to `errors`.
std::unique_ptr<Tables> LoadTables(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
