// The project's model.json as the host holds it: design objects found by id,
// pipelines with their parts in order, the occurrence tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filehost/project/load_error.h"
#include "host/lists.h"

namespace filehost {

struct ModelData;
struct ObjectData;

class Model {
 public:
  explicit Model(std::shared_ptr<const ModelData> data);
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The host object with this id (pipeline, part, spool, equipment,
  // insulation, group, reference or the root); empty when there is none.
  ORNPtr<ORNBaseUnknown> FindObject(std::string_view id) const;
  // The root occurrence of the product tree.
  ORNPtr<ORNBaseUnknown> Root() const;
  ORNListValORNBaseUnknown_var ListPipelines() const;
  // The parts of a pipeline in file order; empty for an unknown pipeline.
  ORNListValORNBaseUnknown_var ListPipelineParts(std::string_view pipeline_id) const;
  ORNListValORNBaseUnknown_var ListSpools() const;
  ORNListValORNBaseUnknown_var ListEquipment() const;
  std::vector<std::string> PipelineIds() const;
  // Number of design objects, implicit references included.
  std::size_t ObjectCount() const;

  // The data behind an id or a host object of this model; null when unknown.
  const ObjectData* Find(std::string_view id) const;
  const ObjectData* DataOf(ORNBaseUnknown* object) const;
  const ModelData& Data() const { return *data_; }

 private:
  std::shared_ptr<const ModelData> data_;
};

// Loads the project's model.json; problems are appended to `errors` and
// null is returned when there was any. A project without model.json has an
// empty model.
std::unique_ptr<Model> LoadModel(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
