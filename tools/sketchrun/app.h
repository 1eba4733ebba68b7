// sketchrun's run: the I-Run command line and input file, the PCF, the DXF
// and the runner log, as a function the tests and main() share.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sketchrun {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitPcfError = 1;    // the PCF could not be read or drawn
inline constexpr int kExitUsage = 2;       // command line or input file unusable
inline constexpr int kExitLogError = 3;    // drawn, but the log naming the drawing could not be written

// The input file's "Key=value" lines; a later key wins.
struct RunnerInput {
  std::map<std::string, std::string> values;
  std::string Get(const std::string& key) const;
};

// false with `error` when the file cannot be read.
bool ReadRunnerInput(const std::string& path, RunnerInput& input, std::string& error);

// Directory the drawing goes to: <RootDirectory>/<Project>/<Style>/Drawings
// (an absolute Style stands on its own).
std::string DrawingsDirectory(const RunnerInput& input);

// The log line naming a produced drawing; RunISOGen counts lines holding ".DXF".
std::string DrawingLogLine(const std::string& dxf_path);

// The style's own settings beside its Drawings folder ("SheetSize=A2").
inline constexpr const char* kStyleFileName = "sketch-style.txt";

// "<stem>-<number><extension>": the SVG of one sheet.
std::string SheetFileName(const std::string& stem, int number, const std::string& extension);

// Runs like I-Run: args are the command-line arguments after the program
// name ("/run=<input file>" and the PCF path, either order, with or without
// Windows-style double quotes). Messages go to `out` / `err`.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sketchrun
