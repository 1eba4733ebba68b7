// The components of the active run, with the joint marks of welds and messages.
#pragma once

#include <unordered_map>
#include <vector>

#include "host/lists.h"

namespace generation {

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

}  // namespace generation
