// The folder lock: flock on a descriptor of the folder, opened read-only so
// that a folder we may only read can be locked too.
#include "cli/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace pcfgen::cli {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderLock FolderLock::Take(const std::filesystem::path& folder, const std::string& what) {
  FolderLock lock;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lock;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return lock;
    }
    std::cerr << "another run is using " << what << " (" << folder.string() << "); waiting for it to finish\n";
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      ::close(fd);
      return lock;
    }
  }
  lock.fd_ = fd;
  return lock;
}

}  // namespace pcfgen::cli
