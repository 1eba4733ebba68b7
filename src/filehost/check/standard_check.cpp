// With "LA_3DF_PCFGeneStep2" on, a generate run of every pipeline, of a spool
// or of several objects reads the standard (V_Standard) of each selected
// part before it sets up the units: one part without it fails the run.
#include <filesystem>
#include <string>

#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/check/project_check.h"
#include "filehost/project/settings.h"
#include "host/runtime.h"

namespace filehost {

void CheckStandards(const std::string& project_dir, const Model& model, const Settings& settings,
                    CheckReport& report) {
  const auto step2 = settings.switches.find(orn::sw::kPCFGeneStep2);
  if (step2 == settings.switches.end() || !step2->second) return;
  const std::string file = (std::filesystem::path(project_dir) / "model.json").string();
  const ModelData& data = model.Data();
  for (std::size_t p = 0; p < data.pipelines.size(); ++p) {
    const ObjectData& pipeline = data.objects[static_cast<std::size_t>(data.pipelines[p])];
    for (std::size_t j = 0; j < pipeline.members.size(); ++j) {
      const ObjectData& part = data.objects[static_cast<std::size_t>(pipeline.members[j])];
      if (part.Has(ObjectKind::Insulation) || (part.route && part.route->route_only)) continue;
      if (part.FindAttribute("V_Standard") != nullptr) continue;
      if (part.reference != kNoObject &&
          data.objects[static_cast<std::size_t>(part.reference)].FindAttribute("V_Standard") != nullptr)
        continue;
      // Once: the first part without one is enough to fail those runs.
      report.warnings.push_back(LoadError::Reference(
          file, "/pipelines/" + std::to_string(p) + "/parts/" + std::to_string(j),
          "part \"" + part.id + "\" has no V_Standard, on itself or its reference: with " + orn::sw::kPCFGeneStep2 +
              " on, generate of every pipeline (or --kind 0, 3 or 4) reads the standard of each part and fails "
              "(NoISOGenLicnoUnitERR_1008); pcf and generate --pipeline do not; fix: give it, or its reference, a "
              "V_Standard",
          part.line));
      return;
    }
  }
}

}  // namespace filehost
