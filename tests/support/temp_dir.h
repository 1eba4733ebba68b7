// A folder of one test's own in the temporary folder: named after the process
// and a counter, so test runs at the same time never share one, and removed
// with everything in it when the test is done.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace pcfgen::test {

class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::string& tag) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("pcfgen-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScopedTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pcfgen::test
