// The components of the active run, with the joint marks of welds and
// messages, and the look-up of the supports the run has written.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/isogen.h"
#include "host/lists.h"
#include "mapping/identity_table.h"

namespace mapping {

inline constexpr int kNoRunActive = ORN_SELECTION_NONE;

// Joints between two parts, each known by its identity whatever order the
// parts come in; a part may also stand for a joint alone (a gasket). The parts
// are held, so an identity cannot come back as another part within the run.
class JointSet {
 public:
  bool Holds(ORNBaseUnknown* a, ORNBaseUnknown* b) const;
  void Add(ORNBaseUnknown* a, ORNBaseUnknown* b);
  void Clear();

 private:
  static std::pair<const void*, const void*> Key(ORNBaseUnknown* a, ORNBaseUnknown* b);
  IdentityTable<std::pair<const void*, const void*>, NoValue> joints_;
  std::vector<ORNPtr<ORNBaseUnknown>> held_;
};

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

  int SelectionKind() const { return selection_kind_; }

  // The joints a message was written for (or looked up for without one):
  // each once, whichever of its two parts is written first.
  JointSet& MessageJoints() { return message_joints_; }

  // The members of the pipeline or spool a message scope was last built
  // for, so that the parts of one group are listed once in a run and not
  // once for each of them. The members are held, so an identity in the set
  // cannot be released and come back as another object within the run.
  struct GroupMembers {
    ORNPtr<ORNBaseUnknown> group;
    std::unordered_set<const ORNBaseUnknown*> members;
    std::vector<ORNPtr<ORNBaseUnknown>> held;
  };
  GroupMembers& MessageScopeGroup() { return scope_group_; }

  // The parts of a pipeline in line order, listed once per run, so the two
  // parts of a joint are always taken in the same order (the parts held, as
  // for the scope's members).
  struct LineOrder {
    ORNPtr<ORNBaseUnknown> line;
    std::unordered_map<const ORNBaseUnknown*, int> index;
    std::vector<ORNPtr<ORNBaseUnknown>> held;
  };
  std::unordered_map<const ORNBaseUnknown*, LineOrder>& LineOrders() { return line_orders_; }

  // The joint messages written in the run, by point and lines, so none is
  // written twice at one point (keys made by the message writer).
  std::unordered_set<std::string>& JointMessagesWritten() { return joint_messages_written_; }

  // The joints a WELD record was written for: each once, whichever of its two
  // parts is written first.
  JointSet& WeldedJoints() { return welded_joints_; }
  // The joints that have their bolt set, so no other part of one adds another.
  JointSet& BoltedJoints() { return bolted_joints_; }

 private:
  std::vector<ORNPtr<ORNBaseUnknown>> components_;
  JointSet message_joints_;
  std::unordered_set<std::string> joint_messages_written_;
  std::unordered_map<const ORNBaseUnknown*, LineOrder> line_orders_;
  GroupMembers scope_group_;
  JointSet welded_joints_;
  JointSet bolted_joints_;
  // Identity -> first index, so lookups stay constant time on big selections.
  IdentityTable<const void*, int> first_index_;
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
