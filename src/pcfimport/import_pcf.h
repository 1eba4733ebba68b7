// A PCF read back into a project: model.json, project.toml and the tables
// (the demo plant's, with the rows this PCF needs added), and a report of
// what the model could not keep.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pcfimport/pcf_compare.h"
#include "pcfread/pcf_reader.h"

namespace pcfimport {

// One kind of PCF content: how many, the first line, and why.
struct ReportLine {
  std::string what;
  int count = 0;
  int first_line = 0;
  std::string why;
};

struct ImportResult {
  std::map<std::string, std::string> files;  // path in the project -> text
  std::vector<std::string> folders;          // empty folders the project needs
  std::vector<ReportLine> lost;     // in the PCF, not in the project
  std::vector<ReportLine> assumed;  // model values a PCF does not give, set so its records come back
  std::vector<std::string> added_rows;
  // What the reading passed over (a document read whole): lost before the
  // import sees it, each kind with its count, why and first line.
  std::vector<pcfread::Skipped> not_read;
  Reasons reasons;  // why, by the line of the record or line the import could not keep
  int pipelines = 0;
  int parts = 0;
};

// `pcf_name` names the source in the model's description.
ImportResult ImportPcf(const pcfread::PcfDocument& doc, const std::string& pcf_name);

// Where in the project the command writes the project's PCF to compare.
inline constexpr const char* kCheckFolder = "tmp";
inline constexpr const char* kCheckPcf = "import-check.pcf";
inline constexpr const char* kCheckLog = "import-check.log";

// What the import did and could not keep, as it knows before any run;
// `file` prefixes the line numbers.
std::string RenderReport(const ImportResult& result, const std::string& file);
// The report as the command prints it: what the import did, then what the
// comparison with the project's PCF (`again_file`) found, per keyword.
std::string RenderReport(const ImportResult& result, const std::string& file, const Comparison& comparison,
                         const std::string& again_file);
// The report when there is no PCF of the project to compare, `why`: what
// the import knows it lost, and that nothing is known to come back.
std::string RenderUncompared(const ImportResult& result, const std::string& file, const std::string& why);
// Nothing the reading passed over, nothing changed, lost or added.
bool Whole(const ImportResult& result, const Comparison& comparison);

// Writes the files into `dir`: a new or empty folder, or any with `force`.
// Empty on success, else what went wrong.
std::string WriteProject(const ImportResult& result, const std::string& dir, bool force);

}  // namespace pcfimport
