// What a compiled rule chunk can assign in its globals, and where it
// returns, read from its binary dump (lua_dump): the kept state gives a rule
// that assigns none of the sandbox's own globals a cheap layer over them
// instead of a copy of them all, and one that returns on a known line no
// hook for every function's return.
// Inside rules/ only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filehost::lua {

// What a chunk's dump shows: the names its code, nested functions included,
// assigns as fields of the chunk's own _ENV upvalue (`name = value`,
// `function name() end`), in code order, repeats kept; an assignment to a
// field of any other upvalue counts as one too. None when the code can
// reach its _ENV otherwise (loads it as a value, assigns it) or the dump is
// not one of Lua 5.4's this reader knows: then anything may be assigned. A
// local named _ENV is not seen: the caller rules it out from the text.
struct ChunkScan {
  std::optional<std::vector<std::string>> assigned;
  // The line the main function returns on whenever it returns (as the
  // return hook would see it): every return of it on one line and no tail
  // call. 0 when that is not so or the dump has no lines.
  int return_line = 0;
};
ChunkScan ScanChunk(std::string_view dump);

}  // namespace filehost::lua
