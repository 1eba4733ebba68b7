// What a run tells the user at its end: the files it wrote, and the outcome
// once, with the file, folder or setting a failure is about.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/run_counts.h"
#include "host/result.h"
#include "host/text.h"

namespace pcfgen::cli {

// "KEY: catalog text" of an error key.
std::string DescribeErrorKey(const ORNUnicodeString& key);

// The modification times of files before a run, so that afterwards only what
// the run wrote counts: a file left by an earlier run, even a second ago, is
// not this run's output.
class FileTimes {
 public:
  void Note(const std::filesystem::path& file);
  // The file exists now and is new or changed since it was noted.
  bool Written(const std::filesystem::path& file) const;

 private:
  std::map<std::filesystem::path, std::filesystem::file_time_type> before_;
};

// The PCF a run finished and the partial file it left instead, from the
// names the run reserved for its PCF (filehost::TakeReservedOutputs): so a
// run names its own files, whatever other runs write beside them. Either
// may be empty.
struct PcfOfRun {
  std::filesystem::path pcf;
  std::filesystem::path partial;
};
// A failed run ends its error log with one summary line ("[TEXT For :
// SUBJECT]"): a log of a failed run without it was cut short (the disk
// filled, say), and it says so on standard error. False for a whole log.
bool ErrorLogCutShort(HRESULT hr, const std::filesystem::path& log);

// Forgets what earlier runs reserved; called before a run.
void ForgetEarlierOutputs();
PcfOfRun TakePcfOfRun();

// What a run says at its end, worded alike by every subcommand: the files it
// wrote and its outcome, as lines on standard output (failures on standard
// error), or with --json as one JSON object on standard output at Finish.
class RunReport {
 public:
  explicit RunReport(bool json = false) : json_(json) {}

  // "LABEL: PATH" when the run wrote the file, "LABEL: (none written)" otherwise.
  void Written(const char* label, const std::filesystem::path& path, const FileTimes& times);
  // The same for the PCF, which has its own name only once it is finished:
  // when the run left its partial file instead, it says where that is.
  void PcfWritten(const PcfOfRun& run);
  // A drawing document the run made, with its sheet previews.
  void Document(const std::filesystem::path& manifest, const std::vector<std::filesystem::path>& previews);

  // The outcome of `run`, once. Success: "the run succeeded" with `counts`
  // (when given) after it, then the key with its text when the run noted a
  // problem. Failure, on standard error: the key with its text and what it is
  // about, or without a key the result code and `what_failed`. `log` is the
  // error log when the run wrote one, else empty.
  void Outcome(const std::string& run, HRESULT hr, const ORNUnicodeString& key, const std::string& what_failed,
               const std::string& log, const RunCounts* counts = nullptr);

  // With --json, prints the object; nothing otherwise.
  void Finish() const;

 private:
  bool json_;
  std::vector<std::string> members_;  // JSON members in the order the run reported them
  std::vector<std::string> documents_;
};

}  // namespace pcfgen::cli
