// The host file services (ORNFOpen, ORNFWrite, ORNFClose, access checks) of the
// file-backed host; declared in host/runtime.h. This header adds what tests and
// the command line need to see beyond the host's own interface.
#pragma once

#include <cstddef>
#include <string>

namespace filehost {

// Descriptors opened with ORNFOpen and not yet closed.
std::size_t OpenFileCount();

// "PATH: system text" of the most recent failure that ORNFClose reported, or
// empty when none has failed yet.
std::string LastFileCloseError();

}  // namespace filehost
