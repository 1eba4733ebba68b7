// Host file services on POSIX descriptors: the PCF file and other outputs that
// the module writes through ORNFOpen/ORNFWrite/ORNFClose, the files it reads
// back (ORNFRead), the names reserved for a writer (mode "x", held with flock
// so that a run that ends, however it ends, lets go), and the rename that
// gives a finished output its name.
#include "filehost/runtime/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/guarded.h"
#include "host/runtime.h"

namespace filehost {
namespace {

// The module writes a PCF in pieces of a few bytes; one system call per piece
// would dominate a run, so pieces are gathered and written in blocks.
constexpr std::size_t kFlushAt = 64 * 1024;

struct OpenFile {
  int os_fd = -1;
  std::string path;
  bool crlf = false;
  std::string pending;
  // First failure on this descriptor; every later write and the close report it.
  int first_errno = 0;
};

// The outputs reserved lately, so the command line can tell its run's files
// from another run's; a host that never asks keeps only the last ones.
constexpr std::size_t kReservedOutputsKept = 256;

struct FileTable {
  std::mutex mutex;
  std::map<ORNFileDescriptor, std::unique_ptr<OpenFile>> files;
  // Descriptors are not reused, so a stale one never reaches another file.
  ORNFileDescriptor next = 1;
  std::string last_close_error;
  std::vector<ReservedOutput> reserved;
};

FileTable& Table() {
  static FileTable table;
  return table;
}

OpenFile* Find(FileTable& t, ORNFileDescriptor fd) {
  const auto it = t.files.find(fd);
  return it == t.files.end() ? nullptr : it->second.get();
}

bool HasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

void Remember(OpenFile& f, int err) {
  if (f.first_errno == 0) f.first_errno = err != 0 ? err : EIO;
}

// Writes every byte, retrying short writes and interrupted calls.
int WriteAll(int os_fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(os_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

void Flush(OpenFile& f) {
  if (f.first_errno == 0 && !f.pending.empty()) {
    const int err = WriteAll(f.os_fd, f.pending.data(), f.pending.size());
    if (err != 0) Remember(f, err);
  }
  f.pending.clear();
}

void Append(OpenFile& f, const char* bytes, std::size_t count) {
  if (!f.crlf) {
    f.pending.append(bytes, count);
    return;
  }
  const char* end = bytes + count;
  for (const char* p = bytes; p != end;) {
    const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (nl == nullptr) {
      f.pending.append(p, end);
      break;
    }
    f.pending.append(p, nl).append("\r\n");
    p = nl + 1;
  }
}

// Open flags for a C-style mode: "w", "a" or "r", then any of "b", "t", "+",
// and "x" after "w" for a reserved name; `binary` tells whether "b" asked for
// the bytes as given.
bool ParseMode(std::string_view mode, int& flags, bool& binary, bool& reserve) {
  reserve = false;
  if (mode.empty()) return false;
  const bool read = mode[0] == 'r';
  if (mode[0] == 'w')
    flags = O_CREAT | O_TRUNC;
  else if (mode[0] == 'a')
    flags = O_CREAT | O_APPEND;
  else if (read)
    flags = 0;
  else
    return false;
  bool plus = false;
  binary = false;
  for (const char c : mode.substr(1)) {
    if (c == '+')
      plus = true;
    else if (c == 'b')
      binary = true;
    else if (c == 'x' && mode[0] == 'w')
      reserve = true;
    else if (c != 't')
      return false;
  }
  flags |= (plus ? O_RDWR : read ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
  return true;
}

// Opens without waiting: a FIFO that no one reads fails at once (ENXIO)
// instead of holding the run; the descriptor then blocks as usual.
int OpenNow(const char* path, int flags) {
  const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd >= 0) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  return fd;
}

// The name `path` reserved for a new descriptor, or the system error that
// kept it (EWOULDBLOCK: another writer holds it). The file is made with
// O_EXCL, or one left by a writer that ended is taken over: locked first,
// then checked to be still the one of that name, and only then emptied, so
// a run that just finished and renamed it away loses nothing.
int Reserve(const char* path, int flags, int& os_fd) {
  os_fd = -1;
  const int access = flags & (O_WRONLY | O_RDWR);
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(path, access | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
    if (fd < 0) {
      fd = ::open(path, access | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0 && errno == ENOENT) continue;  // gone since: make it anew
      if (fd < 0) return errno;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      return err == EWOULDBLOCK ? EWOULDBLOCK : err;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return EINVAL;
    }
    if (::lstat(path, &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
      ::close(fd);
      continue;  // renamed or removed while we waited for the lock
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    if (held.st_size != 0 && ::ftruncate(fd, 0) != 0) {
      const int err = errno;
      ::close(fd);
      return err;
    }
    os_fd = fd;
    return 0;
  }
  return EAGAIN;
}

void NoteReserved(FileTable& t, const std::string& path) {
  if (t.reserved.size() >= kReservedOutputsKept) t.reserved.erase(t.reserved.begin());
  t.reserved.push_back({path, {}, false});
}

// A reserved output that was given a name, taken back from it, or removed.
void NoteRenamed(FileTable& t, const std::string& from, const std::string& to) {
  for (auto it = t.reserved.rbegin(); it != t.reserved.rend(); ++it) {
    if (!it->removed && it->finished.empty() && it->path == from) {
      it->finished = to;
      return;
    }
    if (!it->removed && it->finished == from) {
      it->finished = to == it->path ? std::string() : to;
      return;
    }
  }
}

void NoteRemoved(FileTable& t, const std::string& path) {
  for (auto it = t.reserved.rbegin(); it != t.reserved.rend(); ++it)
    if (!it->removed && it->finished.empty() && it->path == path) {
      it->removed = true;
      return;
    }
}

int AccessMode(int mode) {
  switch (mode) {
    case 0: return F_OK;
    case 2: return W_OK;
    case 4: return R_OK;
    case 6: return R_OK | W_OK;
    default: return -1;
  }
}

int Access(const char* path, int mode) {
  const int how = AccessMode(mode);
  if (path == nullptr || *path == '\0' || how < 0) return -1;
  return ::access(path, how) == 0 ? 0 : -1;
}

// lstat, so that a link counts as what it is, not as what it points to.
bool IsSpecial(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

using orn::Guarded;

}  // namespace

std::size_t OpenFileCount() {
  FileTable& t = Table();
  const std::lock_guard lock(t.mutex);
  return t.files.size();
}

std::string LastFileCloseError() {
  FileTable& t = Table();
  const std::lock_guard lock(t.mutex);
  return t.last_close_error;
}

std::vector<ReservedOutput> TakeReservedOutputs() {
  FileTable& t = Table();
  const std::lock_guard lock(t.mutex);
  return std::exchange(t.reserved, {});
}

}  // namespace filehost

using filehost::OpenFile;

HRESULT ORNFOpen(const ORNUnicodeString& path, const char* mode, ORNFileDescriptor* fd) {
  return filehost::Guarded([&]() -> HRESULT {
    int flags = 0;
    bool binary = false;
    bool reserve = false;
    if (fd == nullptr || mode == nullptr || !filehost::ParseMode(mode, flags, binary, reserve)) return E_INVALIDARG;
    if (filehost::HasNul(path.View())) return E_INVALIDARG;
    if (path.IsEmpty()) return ORN_E_CANNOT_OPEN_FILE;
    if (filehost::FileOpenRefused(path.View())) return ORN_E_CANNOT_OPEN_FILE;
    filehost::Session* session = filehost::Session::Current();

    auto file = std::make_unique<OpenFile>();
    file->path = path.Utf8();
    file->crlf = !binary && session != nullptr && session->GetSettings().crlf;
    file->pending.reserve(filehost::kFlushAt);
    filehost::FileTable& t = filehost::Table();
    if (reserve) {
      // Held apart from the table's lock: a reservation may wait on the disk.
      const int err = filehost::Reserve(path.c_str(), flags, file->os_fd);
      if (err == EWOULDBLOCK) return ORN_E_FILE_IN_USE;
      if (err != 0) return ORN_E_CANNOT_OPEN_FILE;
    } else {
      file->os_fd = filehost::OpenNow(path.c_str(), flags);
      if (file->os_fd < 0) return ORN_E_CANNOT_OPEN_FILE;
    }

    const std::lock_guard lock(t.mutex);
    while (t.next == 0 || t.files.count(t.next) != 0) ++t.next;
    const ORNFileDescriptor id = t.next++;
    const int os_fd = file->os_fd;
    try {
      t.files.emplace(id, std::move(file));
      if (reserve) filehost::NoteReserved(t, path.Utf8());
    } catch (...) {
      t.files.erase(id);
      ::close(os_fd);
      throw;
    }
    *fd = id;
    return S_OK;
  });
}

HRESULT ORNFWrite(ORNFileDescriptor fd, const void* bytes, std::size_t count, std::size_t* written) {
  return filehost::Guarded([&]() -> HRESULT {
    filehost::FileTable& t = filehost::Table();
    const std::lock_guard lock(t.mutex);
    OpenFile* f = filehost::Find(t, fd);
    if (f == nullptr || (bytes == nullptr && count > 0)) return E_INVALIDARG;
    if (filehost::Injected("ORNFWrite")) {
      // What was accepted before the failure stays in the file.
      filehost::Flush(*f);
      filehost::Remember(*f, EIO);
    }
    if (f->first_errno != 0) return E_FAIL;
    filehost::Append(*f, static_cast<const char*>(bytes), count);
    if (f->pending.size() >= filehost::kFlushAt) filehost::Flush(*f);
    if (f->first_errno != 0) return E_FAIL;
    if (written != nullptr) *written = count;
    return S_OK;
  });
}

HRESULT ORNFRead(ORNFileDescriptor fd, void* bytes, std::size_t count, std::size_t* read) {
  return filehost::Guarded([&]() -> HRESULT {
    filehost::FileTable& t = filehost::Table();
    const std::lock_guard lock(t.mutex);
    OpenFile* f = filehost::Find(t, fd);
    if (f == nullptr || read == nullptr || (bytes == nullptr && count > 0)) return E_INVALIDARG;
    *read = 0;
    if (filehost::Injected("ORNFRead")) return E_FAIL;
    for (;;) {
      const ssize_t n = ::read(f->os_fd, bytes, count);
      if (n >= 0) {
        *read = static_cast<std::size_t>(n);
        return S_OK;
      }
      if (errno != EINTR) return E_FAIL;
    }
  });
}

HRESULT ORNFFlush(ORNFileDescriptor fd) {
  return filehost::Guarded([&]() -> HRESULT {
    filehost::FileTable& t = filehost::Table();
    const std::lock_guard lock(t.mutex);
    OpenFile* f = filehost::Find(t, fd);
    if (f == nullptr) return E_INVALIDARG;
    filehost::Flush(*f);
    return f->first_errno == 0 ? S_OK : E_FAIL;
  });
}

HRESULT ORNFClose(ORNFileDescriptor fd) {
  return filehost::Guarded([&]() -> HRESULT {
    filehost::FileTable& t = filehost::Table();
    const std::lock_guard lock(t.mutex);
    const auto it = t.files.find(fd);
    if (it == t.files.end()) return E_INVALIDARG;
    std::unique_ptr<OpenFile> f = std::move(it->second);
    t.files.erase(it);
    filehost::Flush(*f);
    // A failed close may still mean data did not reach the disk (NFS, quotas).
    if (::close(f->os_fd) != 0 && errno != EINTR) filehost::Remember(*f, errno);
    if (f->first_errno == 0) return S_OK;
    t.last_close_error = f->path + ": " + std::strerror(f->first_errno);
    return E_FAIL;
  });
}

int ORNFileAccess(const char* path8, int mode) { return filehost::Access(path8, mode); }

int ORNFileAccessU(const ORNUnicodeString& path, int mode, int /*flags*/) {
  if (filehost::HasNul(path.View())) return -1;
  return filehost::Access(path.c_str(), mode);
}

HRESULT ORNCreateDirectory(const ORNUnicodeString& path) {
  if (path.IsEmpty() || filehost::HasNul(path.View())) return E_INVALIDARG;
  if (::mkdir(path.c_str(), 0777) == 0) return S_OK;
  struct stat st {};
  if (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return S_OK;
  return E_FAIL;
}

HRESULT ORNFRename(const ORNUnicodeString& from, const ORNUnicodeString& to) {
  return filehost::Guarded([&]() -> HRESULT {
    if (from.IsEmpty() || to.IsEmpty() || filehost::HasNul(from.View()) || filehost::HasNul(to.View()))
      return E_INVALIDARG;
    if (filehost::Injected("ORNFRename")) return E_FAIL;
    // rename() would put a file in place of a device node or a link.
    if (filehost::IsSpecial(to.c_str())) return E_FAIL;
    if (::rename(from.c_str(), to.c_str()) != 0) return E_FAIL;
    filehost::FileTable& t = filehost::Table();
    const std::lock_guard lock(t.mutex);
    filehost::NoteRenamed(t, from.Utf8(), to.Utf8());
    return S_OK;
  });
}

HRESULT ORNFRemove(const ORNUnicodeString& path) {
  return filehost::Guarded([&]() -> HRESULT {
    if (path.IsEmpty() || filehost::HasNul(path.View())) return E_INVALIDARG;
    if (filehost::Injected("ORNFRemove")) return E_FAIL;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? S_OK : E_FAIL;
    if (!S_ISREG(st.st_mode)) return E_FAIL;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return E_FAIL;
    filehost::FileTable& t = filehost::Table();
    const std::lock_guard lock(t.mutex);
    filehost::NoteRemoved(t, path.Utf8());
    return S_OK;
  });
}

bool ORNFIsSpecialFile(const ORNUnicodeString& path) {
  return !path.IsEmpty() && !filehost::HasNul(path.View()) && filehost::IsSpecial(path.c_str());
}
