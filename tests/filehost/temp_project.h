// A throw-away project for tests: the minimal fixture, optionally a fixture
// folder on top, and a project.toml written by the test; opened as the
// current session.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "filehost/session.h"

namespace testing_support {

class TempProject {
 public:
  explicit TempProject(const std::string& project_toml, const std::string& overlay = "") {
    namespace fs = std::filesystem;
    static int counter = 0;
    dir_ = (fs::temp_directory_path() /
            ("pcfgen-hB-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
               .string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(PCFGEN_FIXTURES "/minimal", dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!overlay.empty())
      fs::copy(overlay, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!project_toml.empty()) std::ofstream(dir_ + "/project.toml") << project_toml;
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(dir_, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Render();
  }
  ~TempProject() {
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempProject(const TempProject&) = delete;
  TempProject& operator=(const TempProject&) = delete;

  bool IsOpen() const { return session_ != nullptr; }
  filehost::Session& Session() { return *session_; }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
  std::unique_ptr<filehost::Session> session_;
};

}  // namespace testing_support
