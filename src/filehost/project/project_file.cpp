// Project files are opened without blocking and checked with fstat before a
// byte is read, so what is checked is what is read.
#include "filehost/project/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace filehost {
namespace {

const char* NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a regular file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode)) return "is a character device, not a regular file";
  if (S_ISBLK(mode)) return "is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string TooLarge(std::size_t limit_mb) { return "is larger than " + std::to_string(limit_mb) + " MB"; }

std::string SystemText(const char* doing, int err) { return std::string(doing) + ": " + std::strerror(err); }

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileText ReadProjectFile(const std::string& path, std::size_t limit_mb, std::size_t spare) {
  FileText out;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    const int err = errno;
    out.problem = err == ELOOP ? "is a symbolic link loop" : SystemText("cannot be opened", err);
    return out;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    out.problem = SystemText("cannot be read", errno);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.problem = NotRegular(st.st_mode);
    return out;
  }
  const std::size_t limit = limit_mb << 20;
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    out.problem = TooLarge(limit_mb);
    return out;
  }
  // The file may grow while it is read (or claim no size, as /proc does); one
  // byte past the limit is enough to tell.
  const std::size_t cap = limit + 1;
  out.text.reserve(std::min(static_cast<std::size_t>(st.st_size) + 1, cap) + spare);
  out.text.resize(std::min(static_cast<std::size_t>(st.st_size) + 1, cap));
  std::size_t have = 0;
  for (;;) {
    if (have == out.text.size()) {
      if (have >= cap) break;
      out.text.resize(std::min(cap, std::max<std::size_t>(have * 2, 4096)));
    }
    const ssize_t n = ::read(fd.Get(), out.text.data() + have, out.text.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.problem = SystemText("cannot be read", errno);
      out.text.clear();
      return out;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > limit) {
    out.problem = TooLarge(limit_mb);
    out.text.clear();
    return out;
  }
  out.text.resize(have);
  return out;
}

Entry LookUp(const std::string& path, std::string& problem) {
  problem.clear();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Entry::Absent;
    problem = SystemText("cannot be looked at", errno);
    return Entry::Broken;
  }
  if (!S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) == 0) return Entry::Present;
  const int err = errno;
  if (err == ELOOP)
    problem = "is a symbolic link loop";
  else if (err == ENOENT)
    problem = "is a symbolic link to nothing (its target does not exist)";
  else
    problem = SystemText("is a symbolic link that cannot be followed", err);
  return Entry::Broken;
}

}  // namespace filehost
