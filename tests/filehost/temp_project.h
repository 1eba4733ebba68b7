// A throw-away project for tests: the minimal fixture, optionally a fixture
// folder on top, and a project.toml written by the test; opened as the
// current session.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "filehost/project/session.h"
#include "scratch_dir.h"

namespace testing_support {

class TempProject {
 public:
  explicit TempProject(const std::string& project_toml, const std::string& overlay = "") {
    namespace fs = std::filesystem;
    const std::string& dir = dir_.Dir();
    fs::copy(PCFGEN_FIXTURES "/minimal", dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!overlay.empty())
      fs::copy(overlay, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!project_toml.empty()) dir_.Write("project.toml", project_toml);
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(dir, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Render();
  }
  ~TempProject() { session_.reset(); }
  TempProject(const TempProject&) = delete;
  TempProject& operator=(const TempProject&) = delete;

  bool IsOpen() const { return session_ != nullptr; }
  filehost::Session& Session() { return *session_; }
  const std::string& Dir() const { return dir_.Dir(); }

 private:
  ScratchDir dir_;  // removed after the session is closed
  std::unique_ptr<filehost::Session> session_;
};

}  // namespace testing_support
