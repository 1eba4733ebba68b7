// Shared access to a resource table for the mapping services: the transient
// "ORNPiping" object, the table by name, its header and its cells; and what
// a generation run keeps of the tables it opened.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/guarded.h"
#include "host/lists.h"
#include "host/object_model.h"
#include "host/ptr.h"
#include "host/resource.h"
#include "host/text.h"

namespace mapping {

// What a service does about a missing table: nothing, build the catalog
// report without showing it, or build and show it.
enum class MissingTableReport { None, Build, Show };

// One opened table with what was read of it; shared by the accesses of a
// run that keeps it.
struct KeptTable {
  ORNUnicodeString name;
  ORNPtr<ORNBaseUnknown> object;
  ORNPtr<ORNIEnsResource> resource;
  ORNPtr<ORNBaseUnknown> table;
  ORNPtr<ORNICkeSheet> sheet;
  ORNPtr<ORNICkeSheetRowIndex> row_index;
  bool counted = false, header_read = false;
  int row_count = 0;
  const ORNListValORNUnicodeString* header = nullptr;
  std::vector<std::pair<const void*, std::shared_ptr<void>>> values;  // by KeptSlot
};

// Names one value of type T that a service keeps for the run: worked out
// from a table (the columns it needs, its answers) or handed to it. A constant
// of the service's own; its address is the key.
template <class T>
struct KeptSlot {};

// What one generation run keeps of the tables its services open: an opened
// table, its row count and header, and what the services work out from them
// (KeptSlot), until the run ends or the host's tables version moves. Armed
// for this thread while it lives; a service called with none armed reads
// its table afresh on every call. A host without a tables version keeps
// nothing.
class RunTables {
 public:
  RunTables();
  ~RunTables();
  RunTables(const RunTables&) = delete;
  RunTables& operator=(const RunTables&) = delete;

  // A value of type T the armed run keeps beside its tables (what a service
  // was handed through them, such as the company rule), made empty (T{}) on
  // first use; the run lets it go with the tables, when it ends or the
  // host's tables version moves. Null with no run armed, before the run
  // opened its first table, or on a host without a tables version.
  template <class T>
  static std::shared_ptr<T> Keep(const KeptSlot<T>& slot) {
    std::shared_ptr<void> value = KeepValue(&slot, [] { return std::shared_ptr<void>(std::make_shared<T>()); });
    return std::shared_ptr<T>(value, static_cast<T*>(value.get()));
  }

 private:
  friend class TableAccess;
  // The armed one of this thread, or null.
  static RunTables* Current();
  static std::shared_ptr<void> KeepValue(const void* slot, std::shared_ptr<void> (*make)());
  // Whether what the run keeps still holds: false, with everything dropped,
  // when the host's version moved since it was kept (or nothing is kept yet).
  bool Holds();
  // The kept table of that name, when the host's version has not moved since it was kept.
  std::shared_ptr<KeptTable> Find(const ORNUnicodeString& name);

  RunTables* previous_;
  bool asked_ = false;                      // for the version, at the first table the run opened
  ORNPtr<ORNIEnsResourceVersion> version_;  // empty on a host without one
  std::uint64_t stamp_ = 0;  // the version at which `tables_` were read
  bool stamped_ = false;
  std::vector<std::shared_ptr<KeptTable>> tables_;
  std::vector<std::pair<const void*, std::shared_ptr<void>>> values_;  // by KeptSlot
};

// One opened table. Holds the transient object, the resource interface, the
// table and its sheet, and releases them all when it goes.
class TableAccess {
 public:
  // Looks `table_name` up again, or takes the table the armed run keeps of
  // that name while the host's tables version stays. S_OK, or the failure
  // code the service returns: E_FAIL without a transient object or table,
  // the query's code when an interface is refused. A failure is never kept:
  // the missing-table report comes on every call.
  // A service looked up on every component passes a name built once.
  [[nodiscard]] HRESULT Open(const ORNUnicodeString& table_name, MissingTableReport report = MissingTableReport::Build);

  // The value of `slot` kept with this table for the run, made empty (T{})
  // on first use; null when nothing is kept, and the service works its value
  // out on every call. Call after Open succeeded.
  template <class T>
  T* Kept(const KeptSlot<T>& slot) const {
    if (!kept_) return nullptr;
    return static_cast<T*>(KeptValue(&slot, [] { return std::shared_ptr<void>(std::make_shared<T>()); }));
  }

  // Reads the row count and the header row. False when there are fewer than
  // `min_rows` rows or no header row: the operation ends without a match.
  [[nodiscard]] bool ReadHeader(int min_rows = 2);

  int RowCount() const { return row_count_; }
  // The header row as the sheet holds it (valid while this access lives).
  const ORNListValORNUnicodeString& Header() const { return header_ != nullptr ? *header_ : NoHeader(); }

  // 1-based column whose header cell is exactly one of `names`; the
  // rightmost such cell wins. 0 when absent.
  int Column(std::initializer_list<std::string_view> names) const;

  // Where one column of several is wanted: its header text and where its
  // 1-based column goes (0 when absent, as Column). A null `column` skips the
  // entry; two entries sharing `column` are two spellings of one column. The
  // names of the entries differ.
  struct Wanted {
    std::string_view name;
    int* column;
  };
  // Finds all of `wanted` in one pass over the header, the rightmost cell
  // winning as in Column.
  void Columns(std::initializer_list<Wanted> wanted) const;

  // The cell as stored, or null when the column is 0 or the row has no such
  // cell (a short row). Valid while this access lives. Reads the row once
  // (GetRow) for all its cells, as lookups scan long tables cell by cell.
  // Inline: lookups call it for several cells of every matching row.
  const ORNUnicodeString* CellRef(int row, int column) const {
    if (sheet_ == nullptr || column < 1) return nullptr;
    if (row != current_row_) {
      current_row_ = row;
      current_cells_ = sheet_->GetRow(row);
    }
    if (current_cells_ == nullptr || column > current_cells_->Size()) return nullptr;
    return &*(current_cells_->begin() + (column - 1));
  }
  // The cell with blanks removed at both ends, without a copy.
  std::optional<std::string_view> TrimmedView(int row, int column) const;

  // The first row from `from_row` on whose cell in `column` is exactly
  // `text`, or 0. Lets a lookup on a long table skip the rows that cannot
  // match: through the host's row index when it has one, else by a scan of
  // the cells. Call after ReadHeader.
  int FindRow(int column, const ORNUnicodeString& text, int from_row) const {
    if (sheet_ == nullptr || column < 1) return 0;
    if (row_index_ != nullptr) return row_index_->FindRow(column, text, from_row);
    return ScanRows(column, text, from_row);
  }
  // The same for the trimmed cell (TrimmedView) equal to `text`.
  int FindTrimmedRow(int column, const ORNUnicodeString& text, int from_row) const;

  // Copies of the cell read with GetCell, and of the trimmed cell.
  std::optional<ORNUnicodeString> Cell(int row, int column) const;
  std::optional<ORNUnicodeString> TrimmedCell(int row, int column) const;
  // The trimmed cell read with GetCell, without a copy; valid while this access lives.
  std::optional<std::string_view> TrimmedCellView(int row, int column) const;

 private:
  static const ORNListValORNUnicodeString& NoHeader();
  // FindRow on a host without a row index.
  int ScanRows(int column, const ORNUnicodeString& text, int from_row) const;
  // The first look-up of the table through the host.
  HRESULT OpenAfresh(const ORNUnicodeString& table_name, MissingTableReport report, KeptTable& into);
  void Use(std::shared_ptr<KeptTable> kept);
  void* KeptValue(const void* slot, std::shared_ptr<void> (*make)()) const;

  std::unique_ptr<KeptTable> own_;   // a table read for this access alone
  std::shared_ptr<KeptTable> kept_;  // or the one the run keeps
  ORNICkeSheet* sheet_ = nullptr;
  ORNICkeSheetRowIndex* row_index_ = nullptr;  // null on a host without one
  int row_count_ = 0;
  const ORNListValORNUnicodeString* header_ = nullptr;
  mutable int current_row_ = 0;
  mutable const ORNListValORNUnicodeString* current_cells_ = nullptr;
};

// The texts of a service's inputs as one key, each part with its length in
// front so that no two lists of parts give the same key.
class AnswerKey {
 public:
  AnswerKey() = default;
  AnswerKey(const AnswerKey&) = delete;
  AnswerKey& operator=(const AnswerKey&) = delete;
  AnswerKey& Add(std::string_view part) {
    const auto n = static_cast<std::uint32_t>(part.size());
    if (large_ || size_ + sizeof n + part.size() > sizeof small_) return Spill(part);
    std::memcpy(small_ + size_, &n, sizeof n);
    // An empty part may have no data at all, which memcpy may not be given.
    if (!part.empty()) std::memcpy(small_ + size_ + sizeof n, part.data(), part.size());
    size_ += sizeof n + part.size();
    return *this;
  }
  AnswerKey& Add(const ORNUnicodeString& part) { return Add(part.View()); }
  AnswerKey& Add(bool flag) { return Add(std::string_view(flag ? "1" : "0")); }
  AnswerKey& Add(int number) { return Add(std::string_view(reinterpret_cast<const char*>(&number), sizeof number)); }
  std::string_view View() const { return large_ ? std::string_view(*large_) : std::string_view(small_, size_); }

 private:
  AnswerKey& Spill(std::string_view part);
  char small_[240];  // most keys: a few short texts, without an allocation
  std::size_t size_ = 0;
  std::unique_ptr<std::string> large_;
};

// The answers a service keeps with its table for the run, by their key.
template <class Answer>
class KeptAnswers {
 public:
  const Answer* Find(std::string_view key) const {
    const auto it = answers_.find(key);
    return it == answers_.end() ? nullptr : &it->second;
  }
  const Answer& Keep(std::string_view key, Answer answer) {
    return answers_.insert_or_assign(std::string(key), std::move(answer)).first->second;
  }

 private:
  // Keys are short; eight bytes a step.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      std::uint64_t h = 0xcbf29ce484222325ULL ^ key.size();
      std::size_t i = 0;
      for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data() + i, 8);
        h = (h ^ word) * 0x100000001b3ULL;
        h ^= h >> 29;
      }
      std::uint64_t tail = 0;
      std::memcpy(&tail, key.data() + i, key.size() - i);
      h = (h ^ tail) * 0x100000001b3ULL;
      return static_cast<std::size_t>(h ^ (h >> 32));
    }
  };
  std::unordered_map<std::string, Answer, Hash, std::equal_to<>> answers_;
};

// An answer that the run keeps, or one worked out for this call alone.
template <class Answer>
class AnswerRef {
 public:
  explicit AnswerRef(const Answer* kept) : kept_(kept) {}
  explicit AnswerRef(Answer own) : own_(std::move(own)) {}
  const Answer& operator*() const { return kept_ != nullptr ? *kept_ : *own_; }
  const Answer* operator->() const { return &**this; }

 private:
  const Answer* kept_ = nullptr;
  std::optional<Answer> own_;
};

// A service's answer to inputs that `key` names: the one the run keeps with
// the opened table, else `work`'s (kept when the run keeps the table). The
// answer may depend only on the table and the key: a switch it reads is
// read before and is part of the key.
template <class Answer, class Key, class Work>
AnswerRef<Answer> KeptAnswer(const TableAccess& table, const KeptSlot<KeptAnswers<Answer>>& slot, Key&& key,
                             Work&& work) {
  KeptAnswers<Answer>* kept = table.Kept(slot);
  if (kept == nullptr) return AnswerRef<Answer>(work());
  AnswerKey k;
  key(k);
  if (const Answer* answer = kept->Find(k.View())) return AnswerRef<Answer>(answer);
  return AnswerRef<Answer>(&kept->Keep(k.View(), work()));
}

// The mapping service `I` queried on a transient object of `late_type`,
// kept for the run in `slot` (the services keep nothing between calls, so one
// object serves every call of the run); a fresh one with no run armed. Not
// for a service that keeps a value of its own (the unit mapping).
template <class I>
ORNPtr<I> KeptService(const char* late_type, const KeptSlot<ORNPtr<I>>& slot) {
  const std::shared_ptr<ORNPtr<I>> kept = RunTables::Keep(slot);
  if (kept && *kept) return *kept;
  ORNPtr<I> service = QueryOnTransient<I>(late_type);
  if (kept) *kept = service;
  return service;
}

// Runs a service body so that no exception crosses the host interface.
template <class F>
HRESULT GuardedCall(F&& body) noexcept {
  return orn::Guarded(std::forward<F>(body));
}

}  // namespace mapping
