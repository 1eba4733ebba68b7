// The end of a run as the user sees it: each failure key with what it is
// about, taken from the settings the run used.
#include "cli/outcome.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "filehost/drawing/drawing_document.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/runtime/files.h"
#include "filehost/runtime/program_lookup.h"
#include "host/runtime.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

// The key of a runner stopped at the timeout; its text names the seconds.
constexpr const char* kKeyRunnerTimeout = "ISOGENTimeout";
// A key that a successful run may carry; PrintOutcome compares with it so that it is not printed
// as an error key.
constexpr const char* kKeySuccess = "SuccessMessage";

// Without a current session there is no directory to join, so the relative name alone is returned
// and a message can still name the file.
std::string ProjectFile(const char* relative) {
  const filehost::Session* session = filehost::Session::Current();
  return session == nullptr ? std::string(relative) : (fs::path(session->Directory()) / relative).string();
}

// Only the last name of the project path counts, placed under the root: root /iso and project
// /x/Basic give /iso/Basic.
std::string ProjectDirectory() {
  const fs::path root(ORNL3dISOGenSettingData::GetISOGenRootPath().Utf8());
  const fs::path project(ORNL3dISOGenSettingData::GetISOGenProjectPath().Utf8());
  const fs::path dir = root / project.filename();
  std::error_code ec;
  // The directory is looked at now, after the failure. One that exists is reported as not writable
  // without a write being tried; the error code overload keeps a failing lookup from throwing
  // while a message is being built.
  return "the ISOGEN project directory " + dir.string() +
         (fs::is_directory(dir, ec) ? " cannot be written" : " does not exist") +
         " (isogen.root and isogen.project in " + ProjectFile(filehost::kSettingsFileName) + ")";
}

// Collects whichever of the two settings is empty: the style alone gives "isogen.style", both give
// "isogen.style and isogen.error_log".
std::string MissingSettings() {
  std::string missing;
  if (ORNL3dISOGenSettingData::GetISOGenStylePath().IsEmpty()) missing = "isogen.style";
  if (ORNL3dISOGenSettingData::GetISOGenErrorPath().IsEmpty())
    missing += std::string(missing.empty() ? "" : " and ") + "isogen.error_log";
  return missing + " not set in " + ProjectFile(filehost::kSettingsFileName);
}

// Narrows the cause step by step: an empty setting ends at once, a bare name is searched for, and
// a path is tested for execute permission. The text names the setting in each case.
std::string Runner() {
  const std::string runner = ORNL3dISOGenSettingData::GetISOGenIRUNPath().Utf8();
  if (runner.empty()) return "isogen.runner not set in " + ProjectFile(filehost::kSettingsFileName);
  std::string about = "the runner " + runner;
  // A name without a slash, such as irun, is looked up with the environment built from the
  // session's settings, or from null without a session. One with a slash, such as bin/irun, is
  // tested as it stands, so a relative path counts from the working directory.
  if (runner.find('/') == std::string::npos) {
    filehost::Session* session = filehost::Session::Current();
    const std::string found =
        filehost::FindProgram(runner, filehost::ModuleEnvironment(session ? &session->GetSettings() : nullptr));
    about += found.empty() ? ", found neither beside pcfgen nor on PATH" : " (" + found + ")";
  } else if (::access(runner.c_str(), X_OK) != 0) {
    about += ", which is not an executable file";
  }
  return about + " (isogen.runner in " + ProjectFile(filehost::kSettingsFileName) + ")";
}

// A null ORNTemp must not reach fs::path, so the text then names the variable instead of a full
// path.
std::string RunnerLog() {
  const char* temp = ORNGetEnv("ORNTemp");
  return std::string("the runner log ") + (temp ? (fs::path(temp) / "IRun.log").string() : "IRun.log in ORNTemp");
}

// The subject is a function and not a text, so settings and files are looked at when the failure
// is printed, not when the table is built. Lambdas in the table must capture nothing, or they
// would not convert to this pointer.
struct KeySubject {
  const char* key;
  std::string (*about)();
};

// What each failure key is about, so the user knows which file, folder or
// setting to look at; keys not listed point at the error log.
const KeySubject kSubjects[] = {
    {"IsoProjValidityERR", ProjectDirectory},
    {"existenceERR_10021", MissingSettings},
    {"NoIRUNExe", Runner},
    {"NoISOGenLicense", Runner},
    {kKeyRunnerTimeout, [] { return Runner() + " and isogen.runner_timeout"; }},
    {"DxfExistenceERR_1006", RunnerLog},
    {"DxfExistenceERR_1007", RunnerLog},
    {"DrawingGenError", [] { return "the drawings directory " + filehost::DrawingsDirectory(); }},
    {"PRMMappingError", [] { return ProjectFile("tables/ISOAttributeMapping.csv"); }},
    {"NoISOGenLicnoUnitERR_1008", [] { return ProjectFile("tables/ISOUnitMapping.csv"); }},
    {"UnitError", [] { return ProjectFile("tables/ISOUnitMapping.csv"); }},
    {"InvalidSymbolNameMsg", [] { return ProjectFile("tables/ISOSymbols.csv"); }},
};

}  // namespace

namespace {

// The catalog text of an error key; the host stops the runner, so the host
// fills in after how long.
std::string KeyText(const ORNUnicodeString& key) {
  std::vector<ORNUnicodeString> params;
  if (key.Utf8() == kKeyRunnerTimeout) {
    filehost::Session* session = filehost::Session::Current();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", session ? session->GetSettings().runner_timeout_seconds : 0.0);
    params.emplace_back(seconds);
  }
  return ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, key.Utf8(), params.data(), static_cast<int>(params.size()),
                                     ORNUnicodeString())
      .Utf8();
}

}  // namespace

std::string DescribeErrorKey(const ORNUnicodeString& key) {
  const std::string text = KeyText(key);
  return key.Utf8() + (text.empty() ? std::string() : ": " + text);
}

// A file whose time cannot be read, usually because it does not exist yet, gets no entry, and
// Written then counts it as new. The map compares paths as spelt, so the same spelling must be
// used before and after the run.
void FileTimes::Note(const fs::path& file) {
  std::error_code ec;
  const auto when = fs::last_write_time(file, ec);
  if (!ec) before_[file] = when;
}

bool FileTimes::Written(const fs::path& file) const {
  std::error_code ec;
  if (file.empty() || !fs::is_regular_file(file, ec)) return false;
  const auto when = fs::last_write_time(file, ec);
  const auto it = before_.find(file);
  // Any difference in time counts, an older time too, since a file may be replaced by one with an
  // earlier stamp.
  return !ec && (it == before_.end() || it->second != when);
}

void RunReport::Written(const char* label, const fs::path& path, const FileTimes& times) {
  const bool written = times.Written(path);
  if (json_) {
    std::string name(label);
    for (char& c : name)
      if (c == ' ') c = '_';
    members_.push_back(JsonString(name) + ": " + (written ? JsonString(path.string()) : "null"));
    return;
  }
  std::cout << label << ": " << (written ? path.string() : std::string("(none written)")) << '\n';
}

bool ErrorLogCutShort(HRESULT hr, const fs::path& log) {
  if (SUCCEEDED(hr) || log.empty()) return false;
  std::ifstream in(log, std::ios::binary);
  if (!in) return false;
  // The last line is all that is read, so a log of any size costs nothing.
  constexpr std::streamoff kTail = 4096;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(std::max<std::streamoff>(0, size - kTail));
  std::string tail(static_cast<std::size_t>(std::min(size, kTail)), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  tail.resize(static_cast<std::size_t>(in.gcount()));
  if (!tail.empty() && tail.back() == '\n') tail.pop_back();
  const std::string last = tail.substr(tail.rfind('\n') == std::string::npos ? 0 : tail.rfind('\n') + 1);
  if (!last.empty() && last.front() == '[' && last.back() == ']' && last.find(" For : ") != std::string::npos)
    return false;
  std::cerr << "error log " << log.string() << " is cut short: it lacks the run's closing line (the disk full?)\n";
  return true;
}

void ForgetEarlierOutputs() { (void)filehost::TakeReservedOutputs(); }

PcfOfRun TakePcfOfRun() {
  PcfOfRun run;
  for (const filehost::ReservedOutput& output : filehost::TakeReservedOutputs()) {
    if (!output.finished.empty()) {
      run.pcf = output.finished;
      run.partial.clear();
    } else if (!output.removed) {
      run.pcf.clear();
      run.partial = output.path;
    }
  }
  return run;
}

void RunReport::PcfWritten(const PcfOfRun& run) {
  std::error_code ec;
  const bool finished = !run.pcf.empty() && fs::is_regular_file(run.pcf, ec);
  const bool partial = !finished && !run.partial.empty() && fs::is_regular_file(run.partial, ec);
  if (json_) {
    members_.push_back("\"pcf\": " + (finished ? JsonString(run.pcf.string()) : std::string("null")));
    if (partial) members_.back() += ", \"partial_pcf\": " + JsonString(run.partial.string());
    return;
  }
  if (finished)
    std::cout << "PCF: " << run.pcf.string() << '\n';
  else if (partial)
    std::cout << "PCF: (none written; what was written is in " << run.partial.string() << ")\n";
  else
    std::cout << "PCF: (none written)\n";
}

void RunReport::Document(const fs::path& manifest, const std::vector<fs::path>& previews) {
  if (json_) {
    std::string doc = "{\"manifest\": " + JsonString(manifest.string()) + ", \"sheet_previews\": [";
    for (std::size_t i = 0; i < previews.size(); ++i) doc += (i == 0 ? "" : ", ") + JsonString(previews[i].string());
    documents_.push_back(doc + "]}");
    return;
  }
  std::cout << "drawing document: " << manifest.string() << '\n';
  for (const fs::path& preview : previews) std::cout << "  sheet preview: " << preview.string() << '\n';
}

void RunReport::Outcome(const std::string& run, HRESULT hr, const ORNUnicodeString& key, const std::string& what_failed,
                        const std::string& log, const RunCounts* counts) {
  const bool problem_key = !key.IsEmpty() && key.Utf8() != kKeySuccess;
  if (json_) {
    members_.push_back(std::string("\"succeeded\": ") + (SUCCEEDED(hr) ? "true" : "false"));
    members_.push_back("\"error_key\": " + (key.IsEmpty() ? std::string("null") : JsonString(key.Utf8())));
    members_.push_back("\"error_text\": " + (key.IsEmpty() ? std::string("null") : JsonString(KeyText(key))));
    if (SUCCEEDED(hr) && counts != nullptr) members_.push_back(CountsJson(*counts));
  }
  if (SUCCEEDED(hr)) {
    if (json_) return;
    std::cout << "the run succeeded" << (counts != nullptr ? ": " + DescribeCounts(*counts) : std::string()) << '\n';
    if (problem_key)
      std::cout << "error key: " << DescribeErrorKey(key) << (log.empty() ? "" : "; see the error log " + log) << '\n';
    return;
  }
  if (key.IsEmpty()) {
    std::cerr << run << " failed (" << ResultName(hr) << "): " << what_failed << '\n';
    return;
  }
  std::cerr << run << " failed: " << DescribeErrorKey(key) << '\n';
  for (const auto& subject : kSubjects) {
    if (key.Utf8() == subject.key) {
      std::cerr << "  about: " << subject.about() << '\n';
      break;
    }
  }
  if (!log.empty()) std::cerr << "  see the error log " << log << '\n';
}

void RunReport::Finish() const {
  if (!json_) return;
  std::string object = "{";
  for (std::size_t i = 0; i < members_.size(); ++i) object += (i == 0 ? "" : ", ") + members_[i];
  if (!documents_.empty()) {
    object += ", \"drawing_documents\": [";
    for (std::size_t i = 0; i < documents_.size(); ++i) object += (i == 0 ? "" : ", ") + documents_[i];
    object += "]";
  }
  std::cout << object << "}\n";
}

}  // namespace pcfgen::cli
