// What a run may write: no output takes the place of one of the project's
// own files, of another output of the same run, or of anything that is not a
// regular file (a link, a FIFO, a folder, a device), so that a careless path
// cannot replace the project, lose a log or hang the run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace filehost {
class Session;
}

namespace pcfgen::cli {

class OutputCheck {
 public:
  // The inputs of the project `session` holds: model.json, project.toml,
  // everything under tables/, catalogs/ and rules/, and the business-rule
  // scripts it names.
  explicit OutputCheck(filehost::Session& session);
  // The inputs of one file (import-pcf's PCF) and nothing else.
  explicit OutputCheck(const std::filesystem::path& input);
  // One more file read, `what` it is ("the error log read").
  void Input(const std::filesystem::path& input, const std::string& what);

  // True when `path` may be written as the output `what` ("--output",
  // "--log", "isogen.error_log in project.toml"); otherwise says why, with
  // the path, on standard error. Each path allowed counts as an output
  // from then on.
  bool Allow(const std::string& what, const std::filesystem::path& path);

 private:
  struct Known {
    std::filesystem::path path;  // made absolute and normal
    std::string what;
  };
  std::vector<Known> inputs_;
  std::vector<std::filesystem::path> input_folders_;
  std::vector<Known> outputs_;
};

// `path` absolute and normal, its folder's links resolved where it exists.
std::filesystem::path Resolved(const std::filesystem::path& path);

}  // namespace pcfgen::cli
