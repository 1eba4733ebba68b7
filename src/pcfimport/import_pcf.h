// A PCF read back into a project: model.json, project.toml and the tables
// (the demo plant's, with the rows this PCF needs added), and a report of
// what the model could not keep.
#pragma once

#include <map>
#include <string>
#include <vector>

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
  std::vector<ReportLine> lost;        // in the PCF, not in the project
  std::vector<ReportLine> recomputed;  // not held as such; the tables and rules give it again
  std::vector<ReportLine> assumed;     // model values a PCF does not give, set so its records come back
  std::vector<std::string> added_rows;
  int pipelines = 0;
  int parts = 0;
};

// `pcf_name` names the source in the model's description.
ImportResult ImportPcf(const pcfread::PcfDocument& doc, const std::string& pcf_name);

// The report as the command prints it; `file` prefixes the line numbers.
std::string RenderReport(const ImportResult& result, const std::string& file);

// Writes the files into `dir`: a new or empty folder, or any with `force`.
// Empty on success, else what went wrong.
std::string WriteProject(const ImportResult& result, const std::string& dir, bool force);

}  // namespace pcfimport
