// One run of a rule in a sandboxed state: set up, the chunk loaded or kept
// and run with the rule's parameters, one text per keyword taken out, the
// outcome. Included by lua_rule.cpp alone, which the run is built in with
// the kept state (kept_state.h).
#pragma once

#include <cstddef>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "filehost/rules/lua_sandbox.h"
#include "filehost/text/utf8.h"
#include "host/business_rule.h"

namespace filehost::lua {
namespace {

void SetParameters(lua_State* L, const RuleInput& input) {
  lua_createtable(L, static_cast<int>(input.keywords.size()), 0);
  lua_Integer i = 0;
  for (const std::string& keyword : input.keywords) {
    lua_pushlstring(L, keyword.data(), keyword.size());
    lua_rawseti(L, -2, ++i);
  }
  lua_setglobal(L, orn::rule::kListISOAttributeNames);
  if (input.component_name) {
    lua_pushlstring(L, input.component_name->data(), input.component_name->size());
  } else {
    lua_pushnil(L);
  }
  lua_setglobal(L, orn::rule::kComponentName);
}

// Checks the returned list at the top of the stack and copies it out.
// Raises a Lua error naming the return line when it is not one text per keyword.
void TakeValues(lua_State* L, Sandbox& s) {
  const std::size_t wanted = s.input->keywords.size();
  const char* where = s.display_name.c_str();
  const int line = s.return_line;
  if (lua_type(L, -1) != LUA_TTABLE)
    luaL_error(L, "%s:%d: the rule must return a list of texts (ListAttributeValues), not a %s value", where,
               line, luaL_typename(L, -1));
  lua_Integer count = 0;
  bool list = true;  // every key is one of 1..n
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pop(L, 1);
    ++count;
    if (lua_isinteger(L, -1) == 0 || lua_tointeger(L, -1) < 1) list = false;
  }
  const lua_Integer n = static_cast<lua_Integer>(wanted);
  if (!list) luaL_error(L, "%s:%d: the rule must return a list of %I texts, not a table with other keys", where, line, n);
  if (count != n) luaL_error(L, "%s:%d: the rule returned %I values for %I keywords", where, line, count, n);
  for (std::size_t i = 1; i <= wanted; ++i) {
    lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
    if (lua_type(L, -1) != LUA_TSTRING)
      luaL_error(L, "%s:%d: value %I (for keyword \"%s\") is a %s, not a text", where, line,
                 static_cast<lua_Integer>(i), s.input->keywords[i - 1].c_str(), luaL_typename(L, -1));
    // utf8.char makes sequences past U+10FFFF that no UTF-8 reader takes.
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (FirstInvalidUtf8Line(std::string_view(text, length)) > 0)
      luaL_error(L, "%s:%d: value %I (for keyword \"%s\") is not valid UTF-8 text", where, line,
                 static_cast<lua_Integer>(i), s.input->keywords[i - 1].c_str());
    lua_pop(L, 1);
  }
  bool copied = true;
  try {
    s.values.reserve(wanted);
    for (std::size_t i = 1; i <= wanted; ++i) {
      lua_rawgeti(L, -1, static_cast<lua_Integer>(i));  // a string: no allocation, no error
      std::size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      s.values.emplace_back(text, length);
      lua_pop(L, 1);
    }
  } catch (const std::bad_alloc&) {
    copied = false;
  }
  if (!copied) luaL_error(L, "%s: out of memory while taking the rule's values", where);
}

int RunChunk(lua_State* L) {
  Sandbox& s = SandboxOf(L);
  SetParameters(L, *s.input);
  lua_pushcfunction(L, &AddPosition);
  const int handler = lua_gettop(L);
  if (s.chunk != LUA_NOREF) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, s.chunk);
    lua_pushglobaltable(L);
    (void)lua_setupvalue(L, -2, 1);  // a main chunk's one upvalue is _ENV
  } else {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    if (luaL_loadbufferx(L, text, length, s.source.c_str(), "t") != LUA_OK) return lua_error(L);
  }
  s.main_chunk = s.reaches_all ? nullptr : lua_topointer(L, -1);
  const bool line_known = s.main_chunk != nullptr && s.known_return_line > 0;
  s.hook_mask = line_known ? LUA_MASKCOUNT : LUA_MASKCOUNT | LUA_MASKRET;
  lua_sethook(L, &Hook, s.hook_mask, kHookInterval);
  // The hook stays until lua_close, so the budget holds over the state's whole life.
  if (lua_pcall(L, 0, 1, handler) != LUA_OK) return lua_error(L);
  if (s.out_of_budget) {
    lua_pushfstring(L, "%s: the rule ran past its instruction budget (endless loop?)", s.display_name.c_str());
    return lua_error(L);
  }
  if (line_known) s.return_line = s.known_return_line;
  TakeValues(L, s);
  return 0;
}

int ProtectedRun(lua_State* L) {
  OpenSandboxLibraries(L);
  return RunChunk(L);
}

std::string MemoryMessage(const Sandbox& s) {
  std::ostringstream out;
  out << s.display_name;
  if (s.memory_line > 0) out << ':' << s.memory_line;
  out << ": the rule ran past its memory limit of " << (s.memory_limit >> 10) << " KiB";
  return out.str();
}

RuleOutcome OutcomeOf(lua_State* L, int status, const Sandbox& s) {
  RuleOutcome outcome;
  if (status == LUA_ERRMEM) {
    outcome.error = MemoryMessage(s);
  } else if (status != LUA_OK) {
    const char* msg = lua_tostring(L, -1);
    outcome.error = msg != nullptr ? msg : "the rule failed";
    // Load errors such as a refused binary chunk come without the file.
    if (outcome.error.compare(0, s.display_name.size() + 1, s.display_name + ":") != 0)
      outcome.error = s.display_name + ": " + outcome.error;
  }
  return outcome;
}

void StartRun(Sandbox& s, const std::string& display_name, const RuleInput& input, const RuleAttributeReader& reader,
              const RuleLimits& limits) {
  if (s.display_name != display_name || s.source.empty()) {
    s.source = "@" + display_name;
    s.display_name = display_name;
  }
  s.input = &input;
  s.reader = &reader;
  s.memory_limit = limits.memory_bytes;
  s.instructions_left = limits.instructions;
  s.out_of_budget = false;
  s.memory_line = 0;
  s.return_line = 0;
  s.values.clear();
  s.error.clear();
}

}  // namespace
}  // namespace filehost::lua
