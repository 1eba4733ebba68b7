// The host file services (ORNFOpen, ORNFWrite, ORNFClose, access checks) of the
// file-backed host; declared in host/runtime.h. This header adds what tests and
// the command line need to see beyond the host's own interface.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace filehost {

// Descriptors opened with ORNFOpen and not yet closed.
std::size_t OpenFileCount();

// "PATH: system text" of the most recent failure that ORNFClose reported, or
// empty when none has failed yet.
std::string LastFileCloseError();

// A file reserved with ORNFOpen mode "x" and what became of it, so that the
// command line names the files its run made, whatever other runs wrote beside.
struct ReservedOutput {
  std::string path;      // the name it was reserved under
  std::string finished;  // the name ORNFRename gave it; empty when none
  bool removed = false;  // ORNFRemove took it away
};

// The outputs reserved since the last call, oldest first.
std::vector<ReservedOutput> TakeReservedOutputs();

}  // namespace filehost
