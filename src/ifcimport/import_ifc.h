// An IFC piping model made into a project for `pcfgen import-ifc`
// (docs/import-ifc.md): model.json, project.toml and tables of its own, and
// a report by IFC entity type of what was kept and what could not be used.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ifcimport/ifc_model.h"
#include "pcfimport/import_pcf.h"

namespace ifcimport {

// One kind of IFC content: how many, which instances, and why.
struct IfcReportLine {
  std::string what;  // "IfcPipeFitting BEND"
  std::string why;
  std::vector<long long> ids;
};

struct IfcImportResult {
  pcfimport::ImportResult project;  // the files and folders to write
  std::string schema, unit;
  int pipelines = 0, parts = 0, equipment = 0;
  std::vector<IfcReportLine> kept;      // made into model objects
  std::vector<IfcReportLine> assumed;   // what the model says not, and the import sets
  std::vector<IfcReportLine> noted;     // kept, but worth a look (ports apart that connect)
  std::vector<IfcReportLine> not_read;  // no piping: walls, geometry, other ports
  std::vector<IfcReportLine> lost;      // piping the project does not hold whole
};

// The project of a read model, or why there is none (a model without piping).
// `name` names the source in the model's description.
std::variant<IfcImportResult, std::string> ImportIfc(const IfcModelData& model, const std::string& name);

// The report as the command prints it, after its first line.
std::string RenderIfcReport(const IfcImportResult& result);

}  // namespace ifcimport
