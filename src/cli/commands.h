// The pcfgen subcommands.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace pcfgen::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRunFailed = 1;
inline constexpr int kExitBadInput = 2;

struct CheckOptions {
  std::string project;
  std::string module;  // the module the forecast run loads; empty: the one built or installed with pcfgen
};

struct InitOptions {
  std::string directory;
};

// Which objects of the model make up the selection.
struct SelectionOptions {
  bool all = false;
  std::string pipeline;
  std::vector<std::string> ids;
};

struct PcfOptions {
  std::string project;
  std::string module;
  SelectionOptions selection;
  std::string output;
  std::string log;
  bool split_points = false;  // pcf only; generate has its own
  bool json = false;          // the outcome as one JSON object
};

struct GenerateOptions {
  PcfOptions run;  // project, module and selection; output and log unused
  int kind = -1;  // -1: from the selection
  bool split_points = false;
  bool run_isogen = false;
  bool import_drawings = false;
  std::string out;
  // --each-pipeline: a run per pipeline by `jobs` worker processes, each
  // pipeline's files in a folder of its own under `out`.
  bool each_pipeline = false;
  int jobs = 1;
  std::string pipelines_from;
  bool list_pipelines = false;
  bool worker = false;  // this process is one of those workers
};

struct LintOptions {
  std::vector<std::string> files;
  std::optional<double> tolerance;  // in each file's co-ordinate units
  bool strict = false;              // every note is a problem
};

struct ReportOptions {
  std::string pcf;
  std::string log;
  std::string output;
};

struct ImportPcfOptions {
  std::string pcf;
  std::string project;
  bool force = false;
  std::string module;  // for the run that writes the project's PCF to compare
};

struct ImportIfcOptions {
  std::string ifc;
  std::string project;
  bool force = false;
};

void AddRunOptions(CLI::App& cmd, PcfOptions& options);
void AddGenerateOptions(CLI::App& cmd, GenerateOptions& options);

int RunCheck(const CheckOptions& options);
int RunInit(const InitOptions& options);
int RunPcf(const PcfOptions& options);
int RunGenerate(const GenerateOptions& options);
// 0 no problems, 1 problems, 2 a file that cannot be read as a PCF.
void AddLintOptions(CLI::App& cmd, LintOptions& options);
int RunLint(const LintOptions& options);
void AddImportPcfOptions(CLI::App& cmd, ImportPcfOptions& options);
int RunImportPcf(const ImportPcfOptions& options);
// 0 written, 2 a file that cannot be read or the report that cannot be written.
void AddReportOptions(CLI::App& cmd, ReportOptions& options);
int RunReportCommand(const ReportOptions& options);
void AddImportIfcOptions(CLI::App& cmd, ImportIfcOptions& options);
int RunImportIfc(const ImportIfcOptions& options);

}  // namespace pcfgen::cli
