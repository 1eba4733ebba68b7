// The module-wide run registry.
#include "mapping/run_registry.h"

#include <functional>

namespace mapping {

void RunRegistry::Rebuild(const ORNListValORNBaseUnknown_var& objects, int selection_kind) {
  Clear();
  components_.reserve(static_cast<std::size_t>(objects.Size()));
  first_index_.Reserve(static_cast<std::size_t>(objects.Size()));
  for (const auto& object : objects) {
    if (!object) continue;
    const int index = static_cast<int>(components_.size());
    components_.push_back(object);
    (void)first_index_.Insert(object.Get(), index);  // keeps the first on duplicates
  }
  selection_kind_ = selection_kind;
}

void RunRegistry::Clear() {
  components_.clear();
  message_joints_.Clear();
  joint_messages_written_.clear();
  line_orders_.clear();
  scope_group_ = GroupMembers{};
  welded_joints_.Clear();
  bolted_joints_.Clear();
  first_index_.Clear();
  selection_kind_ = kNoRunActive;
}

int RunRegistry::Find(const ORNBaseUnknown* object) const {
  const int* index = first_index_.Find(object);
  return index == nullptr ? -1 : *index;
}

std::pair<const void*, const void*> JointSet::Key(ORNBaseUnknown* a, ORNBaseUnknown* b) {
  // Identity is that of the object's own base view, however it was handed out.
  const void* x = Query<ORNBaseUnknown>(a).Get();
  const void* y = Query<ORNBaseUnknown>(b).Get();
  // std::less orders even unrelated pointers, which a plain < does not promise, so (a, b) and (b,
  // a) end up as one key.
  return std::less<const void*>()(x, y) ? std::pair(x, y) : std::pair(y, x);
}

bool JointSet::Holds(ORNBaseUnknown* a, ORNBaseUnknown* b) const { return joints_.Holds(Key(a, b)); }

void JointSet::Add(ORNBaseUnknown* a, ORNBaseUnknown* b) {
  if (!joints_.Insert(Key(a, b), NoValue{})) return;
  held_.emplace_back(a);
  held_.emplace_back(b);
}

void JointSet::Clear() {
  joints_.Clear();
  held_.clear();
}

bool SupportIdIndex::Holds(const ORNUnicodeString& id) {
  if (ids_.Size() < indexed_) {  // emptied since: start again
    index_.clear();
    indexed_ = 0;
  }
  while (indexed_ < ids_.Size()) index_.insert(ids_.At1(++indexed_).Utf8());
  return index_.count(id.Utf8()) != 0;
}

RunRegistry& TheRunRegistry() {
  static RunRegistry registry;
  return registry;
}

}  // namespace mapping
