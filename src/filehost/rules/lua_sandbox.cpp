// The sandbox of a business rule's Lua state: a memory limit through the
// allocator, an instruction budget through a count hook, messages that name
// the rule's file and line.
#include "filehost/rules/lua_sandbox.h"

#include <algorithm>
#include <cstring>

namespace filehost::lua {
namespace {

void Release(Sandbox& s, void* p, std::size_t size) {
  if (p == nullptr) return;
  const std::size_t c = BlockPool::ClassOf(size);
  if (c < BlockPool::kClasses) {
    s.blocks.Give(p, c);
  } else {
    std::free(p);
  }
}

}  // namespace

// Message handler: puts the rule's file and line in front of messages that lack them.
int AddPosition(lua_State* L) {
  Sandbox& s = SandboxOf(L);
  const char* msg = lua_tostring(L, 1);
  if (msg == nullptr) {
    lua_pushfstring(L, "the rule raised an error object of type %s", luaL_typename(L, 1));
    msg = lua_tostring(L, -1);
  }
  const std::size_t name_length = s.display_name.size();
  const bool has_position =
      std::strncmp(msg, s.display_name.c_str(), name_length) == 0 && msg[name_length] == ':';
  const int line = has_position ? 0 : RuleLine(L, s, 1);
  if (has_position) {
    lua_pushstring(L, msg);
  } else if (line > 0) {
    lua_pushfstring(L, "%s:%d: %s", s.display_name.c_str(), line, msg);
  } else {
    lua_pushfstring(L, "%s: %s", s.display_name.c_str(), msg);
  }
  return 1;
}

int RuleLine(lua_State* L, const Sandbox& s, int first_level) {
  lua_Debug ar;
  for (int level = first_level; lua_getstack(L, level, &ar) != 0; ++level) {
    if (lua_getinfo(L, "Sl", &ar) == 0) break;
    if (ar.currentline > 0 && ar.source != nullptr && s.source == ar.source) return ar.currentline;
  }
  return 0;
}

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto& s = *static_cast<Sandbox*>(ud);
  const std::size_t old = ptr != nullptr ? osize : 0;
  if (nsize == 0) {
    Release(s, ptr, old);
    s.memory_used -= old;
    return nullptr;
  }
  if (nsize > old && nsize - old > s.memory_limit - s.memory_used) {
    if (s.L != nullptr) s.memory_line = RuleLine(s.L, s, 0);
    return nullptr;
  }
  const std::size_t to = BlockPool::ClassOf(nsize);
  const std::size_t from = ptr != nullptr ? BlockPool::ClassOf(old) : BlockPool::kClasses;
  void* block = nullptr;
  if (ptr != nullptr && from == to && to < BlockPool::kClasses) {
    block = ptr;  // the block has room already
  } else if (to >= BlockPool::kClasses && (ptr == nullptr || from >= BlockPool::kClasses)) {
    block = std::realloc(ptr, nsize);
    if (block == nullptr) return nullptr;
  } else {
    block = to < BlockPool::kClasses ? s.blocks.Take(to) : std::malloc(nsize);
    if (block == nullptr) return nullptr;
    if (ptr != nullptr) {
      std::memcpy(block, ptr, std::min(old, nsize));
      Release(s, ptr, old);
    }
  }
  s.memory_used = s.memory_used - old + nsize;
  return block;
}

void Hook(lua_State* L, lua_Debug* ar) {
  Sandbox& s = SandboxOf(L);
  if (ar->event == LUA_HOOKRET) {
    // Every function's return comes here; only the rule's main chunk needs its line worked out.
    if (s.main_chunk != nullptr) {
      if (lua_getinfo(L, "f", ar) == 0) return;
      const bool main = lua_topointer(L, -1) == s.main_chunk;
      lua_pop(L, 1);
      if (main && lua_getinfo(L, "l", ar) != 0) s.return_line = ar->currentline;
      return;
    }
    if (lua_getinfo(L, "S", ar) != 0 && ar->what != nullptr && std::strcmp(ar->what, "main") == 0 &&
        ar->source != nullptr && s.source == ar->source && lua_getinfo(L, "l", ar) != 0)
      s.return_line = ar->currentline;
    return;
  }
  if (!s.out_of_budget && s.instructions_left > static_cast<std::uint64_t>(kHookInterval)) {
    s.instructions_left -= static_cast<std::uint64_t>(kHookInterval);
    return;
  }
  // From now on every instruction fails, so a pcall in the rule cannot keep it alive.
  if (!s.out_of_budget) {
    s.out_of_budget = true;
    lua_sethook(L, &Hook, s.hook_mask, 1);
  }
  lua_pushstring(L, "the rule ran past its instruction budget (endless loop?)");
  lua_error(L);
}

}  // namespace filehost::lua
