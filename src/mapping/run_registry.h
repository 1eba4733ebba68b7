// The components of the active run, with the joint marks of welds and
// messages, and the look-up of the supports the run has written.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/lists.h"

namespace mapping {

inline constexpr int kNoRunActive = -1;

// Rebuilt at the start of every run and cleared at its end, so a failed run
// leaves nothing behind for the next one.
class RunRegistry {
 public:
  // Replaces the contents with every non-null object of `objects`, in order.
  void Rebuild(const ORNListValORNBaseUnknown_var& objects, int selection_kind);
  void Clear();

  // 0-based index of the first component whose reference is `object`; -1 when absent.
  int Find(const ORNBaseUnknown* object) const;
  int Size() const { return static_cast<int>(components_.size()); }
  const ORNPtr<ORNBaseUnknown>& Component(int index) const { return components_[static_cast<std::size_t>(index)]; }

  int& WeldJointMark(int index) { return weld_marks_[static_cast<std::size_t>(index)]; }
  int& JointMessageMark(int index) { return message_marks_[static_cast<std::size_t>(index)]; }
  int SelectionKind() const { return selection_kind_; }

 private:
  std::vector<ORNPtr<ORNBaseUnknown>> components_;
  std::vector<int> weld_marks_;
  std::vector<int> message_marks_;
  // Identity -> first index, so lookups stay constant time on big selections.
  std::unordered_map<const ORNBaseUnknown*, int> first_index_;
  int selection_kind_ = kNoRunActive;
};

// The module's one registry.
RunRegistry& TheRunRegistry();

// Whether a support identifier is in the run's support-identifier list, which
// the pipe writers append to: the index catches up with the list before each
// look-up, so a run with many supports stays linear. The list only grows
// (the pipe writers append); one that was emptied is indexed again.
class SupportIdIndex {
 public:
  explicit SupportIdIndex(const ORNListValORNUnicodeString& ids) : ids_(ids) {}
  // True when an identical identifier is in the list (as Locate finds it).
  bool Holds(const ORNUnicodeString& id);

 private:
  const ORNListValORNUnicodeString& ids_;
  std::unordered_set<std::string> index_;
  int indexed_ = 0;
};

}  // namespace mapping
