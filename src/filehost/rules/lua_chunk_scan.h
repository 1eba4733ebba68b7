// What a compiled rule chunk can assign in its globals, read from its binary
// dump (lua_dump): the kept state gives a rule that assigns none of the
// sandbox's own globals a cheap layer over them instead of a copy of them all.
// Inside rules/ only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filehost::lua {

// The names the chunk's code, nested functions included, assigns as fields
// of the chunk's own _ENV upvalue (`name = value`, `function name() end`),
// in code order, repeats kept; an assignment to a field of any other
// upvalue counts as one too. Nullopt when the code can reach its _ENV
// otherwise (loads it as a value, assigns it) or the dump is not one of
// Lua 5.4's this reader knows: then anything may be assigned. A local named
// _ENV is not seen: the caller rules it out from the text.
std::optional<std::vector<std::string>> AssignedEnvFields(std::string_view dump);

}  // namespace filehost::lua
