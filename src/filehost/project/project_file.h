// Reading a project's files: only regular files, never past a size limit, so
// a link to /dev/zero or a FIFO can neither stall nor exhaust a load.
#pragma once

#include <cstddef>
#include <string>

namespace filehost {

// How large each kind of project file may be, in MB (2^20 bytes).
inline constexpr std::size_t kModelLimitMb = 512;
inline constexpr std::size_t kSettingsLimitMb = 1;
inline constexpr std::size_t kTableLimitMb = 64;
inline constexpr std::size_t kCatalogLimitMb = 16;
inline constexpr std::size_t kRuleLimitMb = 16;

// The whole text of a file, or what kept it from being read.
struct FileText {
  std::string text;
  // "is a FIFO, not a regular file", "is larger than 64 MB", …; empty once read.
  std::string problem;
  [[nodiscard]] bool Ok() const { return problem.empty(); }
};

// `spare`: room kept past the text in the same buffer, for a parser that
// reads ahead.
[[nodiscard]] FileText ReadProjectFile(const std::string& path, std::size_t limit_mb, std::size_t spare = 0);

// How an entry a project may leave out stands.
enum class Entry { Absent, Present, Broken };

// Absent only when nothing is there: a symbolic link that leads nowhere or
// round in a loop is Broken, with `problem` saying so, since the user meant
// the file to be there.
[[nodiscard]] Entry LookUp(const std::string& path, std::string& problem);

}  // namespace filehost
