// Runs the isometric runner (I-Run or any compatible program such as
// sketchrun) on a PCF file and collects the drawings it produced.
#pragma once

#include <string>

#include "host/lists.h"
#include "host/result.h"
#include "host/text.h"

namespace isogen {

// Runner file names, all inside the directory named by "ORNTemp".
inline constexpr const char* kInputFileName = "KELTAIsoInputs.txt";
inline constexpr const char* kLogFileName = "IRun.log";
inline constexpr const char* kMessageFileName = "IRrun.mes";
inline constexpr const char* kStatusFileName = "IRun.sta";

// Error keys of the run (catalog "ORNCluUIErrorMsg").
inline constexpr const char* kKeyNoRunner = "NoIRUNExe";
inline constexpr const char* kKeyNotStarted = "NoISOGenLicense";
inline constexpr const char* kKeyTimeout = "ISOGENTimeout";
inline constexpr const char* kKeyRunnerFailed = "ISOGENRunnerFailed";
inline constexpr const char* kKeyLogUnreadable = "DxfExistenceERR_1006";
inline constexpr const char* kKeyNoDrawing = "DxfExistenceERR_1007";

// Values of the runner input file, as 8-bit host texts.
struct RunnerInput {
  std::string root;
  std::string project;
  std::string style;
  std::string log_path;
  std::string message_path;
};

// The runner input file's text: nine "Key=value\n" lines in I-Run's order.
std::string RunnerInputText(const RunnerInput& input);

// Writes the input file, removes the log of an earlier run, starts the
// runner on the PCF file, waits for it and lists the drawings named in its
// log. S_OK with at least one drawing; S_FALSE when the regression variable
// is set and none was found; otherwise a failure, with `error_key` set for
// the ones the user must see. The drawings and the key are emptied first.
// With the regression variable set, the log is left for reading: the
// recorded sessions bring the log of their run.
// `style_dir_override` and `runner_override` replace the host settings when
// not empty.
[[nodiscard]] HRESULT RunISOGen(const ORNUnicodeString& base_name, const ORNUnicodeString& pcf_path,
                                const ORNUnicodeString& root_path, const ORNUnicodeString& project,
                                const ORNUnicodeString& style, const ORNUnicodeString& style_dir_override,
                                const ORNUnicodeString& runner_override, ORNUnicodeString& error_key,
                                ORNListValORNUnicodeString& drawings);

}  // namespace isogen
