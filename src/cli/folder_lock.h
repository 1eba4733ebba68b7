// Runs that share files a run cannot keep apart (a project's error log and
// runner files, an --each-pipeline output folder) take turns: each holds a
// lock on the folder for as long as it writes there.
#pragma once

#include <filesystem>
#include <string>

namespace pcfgen::cli {

// flock on the folder itself, so nothing is written into it and a run that
// ends, however it ends, lets go.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on `folder`, waiting while another run holds it and
  // saying so once on standard error ("another run is using WHAT (FOLDER);
  // waiting for it to finish"). A folder that cannot be locked (a file
  // system without locks) is used without one.
  static FolderLock Take(const std::filesystem::path& folder, const std::string& what);

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace pcfgen::cli
