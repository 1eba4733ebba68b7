// The hash of the host's name indexes (tables, cell texts, switches): the
// texts are short and a lookup hashes one on every call, so eight bytes a step.
#pragma once

#include <cstddef>
#include <string_view>

namespace filehost {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const;
};

}  // namespace filehost
