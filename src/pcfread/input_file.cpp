// Opened without blocking and checked with fstat, so a FIFO never waits for
// a writer and what was checked is what is read.
#include "pcfread/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pcfread {

bool ReadInputFile(const std::string& path, const char* what, std::size_t limit_mb, std::string& text,
                   std::string& problem) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::string("cannot open ") + what;
    return false;
  }
  const std::size_t limit = limit_mb << 20;
  struct stat st {};
  problem.clear();
  if (::fstat(fd, &st) != 0)
    problem = std::string("cannot read: ") + std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    problem = "is a directory, not a regular file";
  else if (S_ISFIFO(st.st_mode))
    problem = "is a FIFO, not a regular file";
  else if (!S_ISREG(st.st_mode))
    problem = "is a device or socket, not a regular file";
  else if (static_cast<unsigned long long>(st.st_size) > limit)
    problem = "is larger than " + std::to_string(limit_mb) + " MB";
  char buffer[1 << 16];
  while (problem.empty()) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = std::string("cannot read: ") + std::strerror(errno);
    if (n <= 0) break;
    // Checked while reading, since the file may grow after fstat.
    if (text.size() + static_cast<std::size_t>(n) > limit) problem = "is larger than " + std::to_string(limit_mb) + " MB";
    else text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!problem.empty()) text.clear();
  return problem.empty();
}

}  // namespace pcfread
