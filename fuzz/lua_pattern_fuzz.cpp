// libFuzzer target: a rule's pattern functions against the standard ones.
// Input: one byte choosing the function, one the split, then the subject and
// the pattern. Ours run first within a budget; only when they finish does the
// standard one run, so a pattern that backtracks for ever costs nothing, and
// every answer and error text must be the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "filehost/rules/lua_sandbox.h"

namespace {

constexpr const char* kCompare = R"lua(
local what, s, p, r = ...
local function run(lib)
  if what == "gmatch" then
    return pcall(function()
      local out = {}
      for a, b in lib.gmatch(s, p) do
        out[#out + 1] = tostring(a) .. "," .. tostring(b)
        if #out > 100 then break end
      end
      return table.concat(out, ";")
    end)
  elseif what == "gsub" then
    return pcall(lib.gsub, s, p, r)
  end
  return pcall(lib[what], s, p)
end
local ours = table.pack(run(string))
if not ours[1] and tostring(ours[2]):find("instruction budget", 1, true) then return true end
local theirs = table.pack(run(stock))
if ours.n ~= theirs.n then return false end
for i = 1, ours.n do if ours[i] ~= theirs[i] then return false end end
return true
)lua";

const char* const kFunctions[] = {"find", "match", "gmatch", "gsub"};
const char* const kReplacements[] = {"<%0>", "%1", "%%", "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const char* what = kFunctions[data[0] % 4];
  const char* replacement = kReplacements[(data[0] >> 2) % 4];
  const std::size_t split = std::min<std::size_t>(data[1], size - 2);
  const char* text = reinterpret_cast<const char*>(data + 2);

  filehost::lua::Sandbox s;
  s.memory_limit = std::size_t{64} << 20;
  s.instructions_left = 2'000'000;
  lua_State* L = lua_newstate(&filehost::lua::Allocate, &s);
  if (L == nullptr) return 0;
  s.L = L;
  luaL_openlibs(L);
  if (luaL_dostring(L, "stock = { find = string.find, match = string.match, gmatch = string.gmatch, "
                       "gsub = string.gsub }") != LUA_OK)
    __builtin_trap();
  filehost::lua::OpenBudgetedPatterns(L);
  if (luaL_loadstring(L, kCompare) != LUA_OK) __builtin_trap();
  lua_pushstring(L, what);
  lua_pushlstring(L, text + split, size - 2 - split);
  lua_pushlstring(L, text, split);
  lua_pushstring(L, replacement);
  const int status = lua_pcall(L, 4, 1, 0);
  // Only the budget may stop ours; the comparison itself must hold.
  if (status == LUA_OK && lua_toboolean(L, -1) == 0) __builtin_trap();
  s.L = nullptr;
  lua_close(L);
  return 0;
}
