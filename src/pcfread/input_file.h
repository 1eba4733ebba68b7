// PCF and runner inputs are read whole, and only from regular files of bounded
// size: a reader pointed at /dev/zero or a FIFO must fail, not hang.
#pragma once

#include <cstddef>
#include <string>

namespace pcfread {

// Room for the 2,000,000 records a reading takes at most (pcfgen's own PCF of
// a million components is some 430 MB).
inline constexpr std::size_t kPcfLimitMb = 1024;
inline constexpr std::size_t kRunnerInputLimitMb = 1;

// The text of `path`; false with `problem` ("is a FIFO, not a regular file",
// "is larger than 1024 MB", "cannot open <what>") when it cannot be had.
bool ReadInputFile(const std::string& path, const char* what, std::size_t limit_mb, std::string& text,
                   std::string& problem);

}  // namespace pcfread
