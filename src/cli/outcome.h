// What a run tells the user at its end: the files it wrote, and the outcome
// once, with the file, folder or setting a failure is about.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
  // Every file of `folder` with `extension` (".pcf").
  void NoteFolder(const std::filesystem::path& folder, const char* extension);
  // The file exists now and is new or changed since it was noted.
  bool Written(const std::filesystem::path& file) const;
  // The files of `folder` with `extension` that the run wrote, oldest first.
  std::vector<std::filesystem::path> WrittenIn(const std::filesystem::path& folder, const char* extension) const;

 private:
  std::map<std::filesystem::path, std::filesystem::file_time_type> before_;
};

// "LABEL: PATH" when the run wrote the file, "LABEL: (none written)" otherwise.
void PrintWritten(const char* label, const std::filesystem::path& path, const FileTimes& times);
// The same for the PCF, which has its own name only once it is finished:
// when the run left its partial file instead, it says where that is.
void PrintPcfWritten(const std::filesystem::path& pcf, const std::filesystem::path& partial, const FileTimes& times);

// The outcome of `run`, once, worded alike by every subcommand. Success, on
// standard output: "the run succeeded", then the key with its text when the
// run noted a problem. Failure, on standard error: the key with its text and
// what it is about, or without a key the result code and `what_failed`.
// `log` is the error log when the run wrote one, else empty.
void PrintOutcome(const std::string& run, HRESULT hr, const ORNUnicodeString& key, const std::string& what_failed,
                  const std::string& log);

}  // namespace pcfgen::cli
