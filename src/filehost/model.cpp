// Loading model.json and finding design objects in it.
#include "filehost/model.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "filehost/design_object.h"
#include "filehost/model_data.h"
#include "filehost/model_reader.h"

namespace filehost {

// Loads a project's model.json and answers lookups in it. LoadModel checks the path, reads the
// whole text and leaves parsing to ReadModel; the Model then shares ownership of the resulting
// constant data. Lookups turn an id into an index, then give either a host object made by
// DesignObject::Get or a plain pointer into the data.
Model::Model(std::shared_ptr<const ModelData> data) : data_(std::move(data)) {}
Model::~Model() = default;

namespace {
// Keeps the order of the index list.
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
  // The test for kNoObject must come first, as that value is no valid index. An unknown id and an
  // object that is not a pipeline both give an empty list.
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

// The pointer leads into the shared data, so it must not be used after that data is gone.
const ObjectData* Model::Find(std::string_view id) const {
  const ObjectIndex i = data_->Find(id);
  return i == kNoObject ? nullptr : &data_->objects[static_cast<std::size_t>(i)];
}

const ObjectData* Model::DataOf(ORNBaseUnknown* object) const {
  const DesignObject* d = DesignObject::From(object);
  // Compares addresses, so an object from another loaded model gives null even if its contents are
  // equal.
  if (d == nullptr || &d->Model() != data_.get()) return nullptr;
  return &d->Data();
}

std::unique_ptr<Model> LoadModel(const std::string& project_dir, LoadErrors& errors) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(project_dir) / "model.json";
  const std::string file = path.string();
  std::error_code ec;
  // A project without the file is no error: it gets a model with no data loaded and nothing is
  // added to errors.
  if (!fs::exists(path, ec)) return std::make_unique<Model>(std::make_shared<ModelData>());
  if (!fs::is_regular_file(path, ec)) {
    errors.push_back(LoadError::Io(file, "the design model is not a regular file"));
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(LoadError::Io(file, "cannot open the design model"));
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail state on text, not on in, so it passes this test and reaches
  // ReadModel as an empty string.
  if (in.bad()) {
    errors.push_back(LoadError::Io(file, "cannot read the design model"));
    return nullptr;
  }
  auto data = ReadModel(text.str(), file, errors);
  if (!data) return nullptr;
  return std::make_unique<Model>(std::move(data));
}

}  // namespace filehost
