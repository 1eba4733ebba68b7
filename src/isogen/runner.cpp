// RunISOGen: the runner input file, the runner process and the drawing list.
#include "isogen/runner.h"

#include <cstdio>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/runtime.h"
#include "isogen/runner_log.h"

namespace isogen {
namespace {

constexpr const char* kTempVariable = "ORNTemp";
constexpr const char* kRegressionIn = "WKB_RGT_IN";
constexpr const char* kRegressionTmp = "WKB_RGT_TMP";

// A line break in a value would start a key line of its own in the input file.
bool IsSingleLine(const std::string& value) {
  return value.find_first_of("\r\n") == std::string::npos && value.find('\0') == std::string::npos;
}

ORNUnicodeString JoinPath(const ORNUnicodeString& directory, const char* name) {
  ZQYSysPath path(directory);
  path.Append(ORNUnicodeString(name));
  return path.GetAsString();
}

bool IsReadable(const ORNUnicodeString& path) {
  return !path.IsEmpty() && ORNFileAccess(ORNConvertTo8Bit(path).c_str(), 4) == 0;
}

// Regression hook: the recorded sessions carry their own runner under WKB_RGT_TMP.
ORNUnicodeString RegressionRunner(const ORNUnicodeString& runner) {
  const char* tmp = ORNGetEnv(kRegressionTmp);
  if (tmp == nullptr) return runner;
  for (const char* exe : {"ORNL3dTstISOGEN-R", "I-Run"}) {
    ZQYSysPath candidate{ORNUnicodeString(tmp)};
    candidate.Append("Alias");
    candidate.Append(ORNUnicodeString(exe));
    candidate.AddExtension("exe");
    if (IsReadable(candidate.GetAsString())) return candidate.GetAsString();
  }
  return runner;
}

// True when no log is left at `path`; a log that cannot be removed (a
// directory in its place, no permission) is refused rather than read again.
bool RemoveEarlierLog(const ORNUnicodeString& path) { return SUCCEEDED(ORNFRemove(path)); }

// Through the host file services, byte for byte, so that the host's line
// ends and its faults apply here as to every other file of the run.
bool WriteInputFile(const ORNUnicodeString& path, const std::string& text) {
  ORNFileDescriptor fd = 0;
  if (FAILED(ORNFOpen(path, "wb", &fd))) return false;
  std::size_t written = 0;
  const bool whole = SUCCEEDED(ORNFWrite(fd, text.data(), text.size(), &written)) && written == text.size();
  // A full disk shows up at the latest when the file is closed.
  const bool closed = SUCCEEDED(ORNFClose(fd));
  return whole && closed;
}

// A runner log is a few lines a drawing; past this it is no log (a link to
// /dev/zero would otherwise be read until memory runs out).
constexpr std::size_t kRunnerLogLimit = std::size_t{64} << 20;

// The runner's log; empty when it cannot be opened or is larger than a log
// can be. A read that fails ends the text there, as the end of the file would.
std::optional<std::string> ReadRunnerLog(const ORNUnicodeString& path) {
  ORNFileDescriptor fd = 0;
  if (FAILED(ORNFOpen(path, "rb", &fd))) return std::nullopt;
  std::string text;
  char piece[16 * 1024];
  for (std::size_t got = 0; SUCCEEDED(ORNFRead(fd, piece, sizeof piece, &got)) && got > 0;) {
    if (got > kRunnerLogLimit - text.size()) {
      (void)ORNFClose(fd);
      std::fprintf(stderr, "pcfgen: the runner log %s is larger than %zu MB; it is not read\n", path.c_str(),
                   kRunnerLogLimit >> 20);
      return std::nullopt;
    }
    text.append(piece, got);
  }
  (void)ORNFClose(fd);
  return text;
}

HRESULT Run(const ORNUnicodeString& base_name, const ORNUnicodeString& pcf_path, const ORNUnicodeString& root_path,
            const ORNUnicodeString& project, const ORNUnicodeString& style,
            const ORNUnicodeString& style_dir_override, const ORNUnicodeString& runner_override,
            ORNUnicodeString& error_key, ORNListValORNUnicodeString& drawings) {
  // Emptied before any refusal: a caller that passes on the key of an
  // earlier step must not show that step's key for this failure.
  drawings.RemoveAll();
  error_key = ORNUnicodeString();
  if (base_name.IsEmpty() || pcf_path.IsEmpty() || root_path.IsEmpty() || project.IsEmpty() || style.IsEmpty())
    return E_INVALIDARG;
  RunnerInput input{ORNConvertTo8Bit(root_path), ORNConvertTo8Bit(project), ORNConvertTo8Bit(style), {}, {}};
  if (!IsSingleLine(input.root) || !IsSingleLine(input.project) || !IsSingleLine(input.style)) return E_INVALIDARG;
  ORNUnicodeString key;

  const char* temp = ORNGetEnv(kTempVariable);
  if (temp == nullptr) return ORN_E_CANNOT_OPEN_FILE;
  const ORNUnicodeString temp_dir(temp);
  const ORNUnicodeString input_path = JoinPath(temp_dir, kInputFileName);
  const ORNUnicodeString log_path = JoinPath(temp_dir, kLogFileName);
  input.log_path = ORNConvertTo8Bit(log_path);
  input.message_path = ORNConvertTo8Bit(JoinPath(temp_dir, kMessageFileName));
  if (!IsSingleLine(input.log_path) || !IsSingleLine(input.message_path)) return E_INVALIDARG;

  const bool rgt_paths = orn::sw::DomainSwitchOn(orn::sw::kPCFRGTPathSettings);
  const ORNRecord* record = ORNRecord::GetMain();

  const std::string input_path8 = ORNConvertTo8Bit(input_path);
  ORNUnicodeString runner = runner_override.IsEmpty() ? ORNL3dISOGenSettingData::GetISOGenIRUNPath() : runner_override;
  if (record != nullptr && rgt_paths && (record->IsCapture() || record->IsReplay()) && !IsReadable(runner))
    runner = RegressionRunner(runner);
  if (!WriteInputFile(input_path, RunnerInputText(input))) return ORN_E_CANNOT_OPEN_FILE;

  if (runner.IsEmpty()) runner = ORNL3dISOGenSettingData::GetISOGenIRUNPath();
  HRESULT result = E_FAIL;
  if (runner.IsEmpty()) {
    key = kKeyNoRunner;
  } else {
    // No shell sees these: the runner, the input file and the PCF path arrive
    // exactly as given, blanks, quotes and all.
    const std::string runner8 = ORNConvertTo8Bit(runner);
    const std::string run_arg = "/run=" + input_path8;
    const std::string pcf8 = ORNConvertTo8Bit(pcf_path);
    const char* const argv[] = {runner8.c_str(), run_arg.c_str(), pcf8.c_str(), nullptr};
    const char* rgt_in = ORNGetEnv(kRegressionIn);
    bool ran = false;
    // Only the regression variable asks for the log of an earlier run; any
    // other log left in ORNTemp would count as this run's drawings.
    if (rgt_in == nullptr && !RemoveEarlierLog(log_path)) {
      key = kKeyLogUnreadable;
    } else {
      int exit_code = 1;
      int process_id = 1;
      const HRESULT started = ORNStartProcess(runner8.c_str(), argv, 1, &exit_code, &process_id);
      ran = SUCCEEDED(started);
      if (!ran) key = started == ORN_E_TIMEOUT ? kKeyTimeout : kKeyNotStarted;
      // A runner that reports failure has not made this run's drawings, whatever its log says.
      if (ran && exit_code != 0) {
        std::fprintf(stderr, "pcfgen: the ISOGEN runner %s ended with exit code %d\n", runner8.c_str(), exit_code);
        key = kKeyRunnerFailed;
        ran = false;
      }
    }

    if (ran || rgt_in != nullptr) {
      const ORNUnicodeString style_dir =
          style_dir_override.IsEmpty() ? ORNL3dISOGenSettingData::GetISOGenStylePath() : style_dir_override;
      ZQYSysPath dxf(JoinPath(style_dir, "Drawings"));
      dxf.Append(base_name);
      dxf.AddExtension("dxf");
      LogScan scan{dxf.GetAsString(),
                   orn::sw::DomainSwitchOn(orn::sw::kISOGENimportDWG)};

      const std::optional<std::string> log = ReadRunnerLog(log_path);
      std::istringstream lines(log.value_or(std::string()));
      if (!log) {
        std::fputs("error in reading file \n", stdout);
        // The line above is the runner step's own, which names no file.
        std::fprintf(stderr, "pcfgen: the runner log %s cannot be read (the runner ended without writing it?)\n",
                     log_path.c_str());
        key = kKeyLogUnreadable;
      } else if (ScanRunnerLog(lines, scan, drawings) > 0) {
        result = S_OK;
      } else if (rgt_in != nullptr && *rgt_in != '\0') {
        result = S_FALSE;
      } else {
        key = kKeyNoDrawing;
      }
    }
  }

  if (FAILED(result)) {
    drawings.RemoveAll();
    error_key = key;
  }
  return result;
}

}  // namespace

std::string RunnerInputText(const RunnerInput& input) {
  std::string text;
  auto line = [&text](const char* key, const std::string& value) {
    text += key;
    text += value;
    text += '\n';
  };
  line("RootDirectory=", input.root);
  line("Project=", input.project);
  line("Style=", input.style);
  line("Tolerance=", "0");
  line("IsogenTimeOut=", "0");
  line("IsogenMode=", "FULL");
  line("ErrlogFile=", input.log_path);
  line("MessageFile=", input.message_path);
  line("StatusFile=", kStatusFileName);
  return text;
}

HRESULT RunISOGen(const ORNUnicodeString& base_name, const ORNUnicodeString& pcf_path,
                  const ORNUnicodeString& root_path, const ORNUnicodeString& project, const ORNUnicodeString& style,
                  const ORNUnicodeString& style_dir_override, const ORNUnicodeString& runner_override,
                  ORNUnicodeString& error_key, ORNListValORNUnicodeString& drawings) {
  try {
    return Run(base_name, pcf_path, root_path, project, style, style_dir_override, runner_override, error_key,
               drawings);
  } catch (const std::bad_alloc&) {
    drawings.RemoveAll();
    return E_OUTOFMEMORY;
  } catch (...) {
    drawings.RemoveAll();
    return E_FAIL;
  }
}

}  // namespace isogen
