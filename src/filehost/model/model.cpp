// Loading model.json and finding design objects in it.
#include "filehost/model/model.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "filehost/model/design_object.h"
#include "filehost/model/json_document.h"
#include "filehost/model/model_data.h"
#include "filehost/model/model_reader.h"
#include "filehost/project/project_file.h"
#include "filehost/text/text_hash.h"

namespace filehost {

// Looks the name up in one process-wide set and keeps the address of the set's own string. The set
// never moves or drops an element, not even when it rehashes, so text_ stays valid and two equal
// names hold the same pointer, which the comparison of two AttributeNames relies on.
AttributeName::AttributeName(std::string_view name) {
  // Never freed: the names of every model loaded stay, a small set.
  static auto* names = new std::unordered_set<std::string, TextHash, std::equal_to<>>;
  // The lock spans the look-up and the insertion, since every thread that makes a name shares the
  // one set.
  static std::mutex guard;
  std::lock_guard lock(guard);
  auto it = names->find(name);
  if (it == names->end()) it = names->emplace(name).first;
  text_ = &*it;
}

void IdIndex::Reserve(std::size_t ids) {
  // Takes the smallest power of two, 16 or more, that holds twice the ids: for 20 ids it goes 16,
  // 32, 64. A table that is already large enough is left alone.
  std::size_t slots = 16;
  while (slots < 2 * ids) slots *= 2;
  if (slots > slots_.size()) Grow(slots);
}

// Places every entry anew from its stored hash, so the ids need not be read. `slots` must be a
// power of two, for the mask to work, and exceed the number of entries, or the search for a free
// slot would not end.
void IdIndex::Grow(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  const std::size_t mask = slots - 1;
  for (const Slot& s : old) {
    if (s.index == kNoObject) continue;
    std::size_t at = s.hash & mask;
    while (slots_[at].index != kNoObject) at = (at + 1) & mask;
    slots_[at] = s;
  }
}

ObjectIndex IdIndex::Insert(ObjectIndex index, const std::vector<ObjectData>& objects) {
  // Growing before the search keeps a free slot in the table, and that slot is what ends the loop
  // below. With 16 slots the ninth insertion grows it: 2 * (8 + 1) is 18, so 32 slots are made.
  if (2 * (count_ + 1) > slots_.size()) Grow(slots_.empty() ? 16 : 2 * slots_.size());
  const std::string& id = objects[static_cast<std::size_t>(index)].id;
  // The hash is cut to 32 bits, so equal hashes only suggest a match; the ids are compared before
  // an entry counts as the same.
  const auto hash = static_cast<std::uint32_t>(TextHash()(id));
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  for (; slots_[at].index != kNoObject; at = (at + 1) & mask)
    if (slots_[at].hash == hash && objects[static_cast<std::size_t>(slots_[at].index)].id == id)
      return slots_[at].index;
  slots_[at] = Slot{hash, index};
  ++count_;
  return kNoObject;
}

ObjectIndex IdIndex::Find(std::string_view id, const std::vector<ObjectData>& objects) const {
  // An empty table has no slot to probe: the mask would wrap around to the largest size_t and the
  // first access would run off the vector.
  if (slots_.empty()) return kNoObject;
  const auto hash = static_cast<std::uint32_t>(TextHash()(id));
  const std::size_t mask = slots_.size() - 1;
  // The first free slot proves the id absent, because entries are never removed and so leave no
  // gaps in a probe run.
  for (std::size_t at = hash & mask; slots_[at].index != kNoObject; at = (at + 1) & mask)
    if (slots_[at].hash == hash && objects[static_cast<std::size_t>(slots_[at].index)].id == id)
      return slots_[at].index;
  return kNoObject;
}

Model::Model(std::shared_ptr<const ModelData> data) : data_(std::move(data)) {}
Model::~Model() = default;

namespace {
ORNListValORNBaseUnknown_var Hand(const std::shared_ptr<const ModelData>& data, const std::vector<ObjectIndex>& list) {
  ORNListValORNBaseUnknown_var out;
  out.Reserve(static_cast<int>(list.size()));
  for (ObjectIndex i : list) out.Append(DesignObject::Get(data, i));
  return out;
}
}  // namespace

ORNPtr<ORNBaseUnknown> Model::FindObject(std::string_view id) const { return DesignObject::Get(data_, data_->Find(id)); }

ORNPtr<ORNBaseUnknown> Model::Root() const { return DesignObject::Get(data_, data_->root); }

ORNListValORNBaseUnknown_var Model::ListPipelines() const { return Hand(data_, data_->pipelines); }

ORNListValORNBaseUnknown_var Model::ListPipelineParts(std::string_view pipeline_id) const {
  const ObjectIndex p = data_->Find(pipeline_id);
  // An id that belongs to something other than a pipeline gets the same empty list as an unknown
  // id, although other roles can have members too.
  if (p == kNoObject || data_->objects[static_cast<std::size_t>(p)].role != Role::Pipeline) return {};
  return Hand(data_, data_->objects[static_cast<std::size_t>(p)].members);
}

ORNListValORNBaseUnknown_var Model::ListSpools() const { return Hand(data_, data_->spools); }
ORNListValORNBaseUnknown_var Model::ListEquipment() const { return Hand(data_, data_->equipment); }

std::vector<std::string> Model::PipelineIds() const {
  std::vector<std::string> ids;
  for (ObjectIndex p : data_->pipelines) ids.push_back(data_->objects[static_cast<std::size_t>(p)].id);
  return ids;
}

std::size_t Model::ObjectCount() const { return data_->objects.size(); }

const ObjectData* Model::Find(std::string_view id) const {
  const ObjectIndex i = data_->Find(id);
  // The pointer leads into the model's own vector, so it is good only while the ModelData lives.
  return i == kNoObject ? nullptr : &data_->objects[static_cast<std::size_t>(i)];
}

const ObjectData* Model::DataOf(ORNBaseUnknown* object) const {
  const DesignObject* d = DesignObject::From(object);
  // Models are told apart by the address of their data: an object of another loaded model gives
  // null, even if this model has the same id.
  if (d == nullptr || &d->Model() != data_.get()) return nullptr;
  return &d->Data();
}

std::unique_ptr<Model> LoadModel(const std::string& project_dir, LoadErrors& errors) {
  const std::string file = (std::filesystem::path(project_dir) / "model.json").string();
  std::string problem;
  switch (LookUp(file, problem)) {
    // The empty model has no objects and its root is kNoObject, so this is a success and adds no
    // error.
    case Entry::Absent: return std::make_unique<Model>(std::make_shared<ModelData>());
    case Entry::Broken: errors.push_back(LoadError::Io(file, problem)); return nullptr;
    case Entry::Present: break;
  }
  // Read once into one buffer with room for the parser to read ahead; it is
  // gone, and the parse with it, once the model is read.
  FileText read = ReadProjectFile(file, kModelLimitMb, json::kPadding);
  if (!read.Ok()) {
    errors.push_back(LoadError::Io(file, read.problem));
    return nullptr;
  }
  // The parser reads a NUL as the end of the text and would say so.
  if (const std::size_t nul = read.text.find('\0'); nul != std::string::npos) {
    const auto line = 1 + std::count(read.text.begin(), read.text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    const std::size_t line_start = read.text.rfind('\n', nul);
    const std::size_t column = nul - (line_start == std::string::npos ? 0 : line_start + 1) + 1;
    errors.push_back(LoadError::Syntax(file, static_cast<int>(line), static_cast<int>(column),
                                       "a NUL byte: model.json is JSON text, and this is no text"));
    return nullptr;
  }
  // The capacity is passed, not the size, because it tells ReadModel how many bytes past the text
  // may be read.
  auto data = ReadModel(read.text, file, errors, read.text.capacity());
  if (!data) return nullptr;
  return std::make_unique<Model>(std::move(data));
}

}  // namespace filehost
