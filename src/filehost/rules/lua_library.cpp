// The library a rule may call: the safe parts of base, string, table, math
// and utf8, load() of text chunks only, setmetatable() without finalizers,
// print() to standard error (capped per session), and the design object's
// attributes; the pattern functions are lua_patterns.cpp's.
#include <cstdio>
#include <optional>
#include <string>

#include "filehost/project/session.h"
#include "filehost/rules/lua_sandbox.h"

namespace filehost::lua {
namespace {

// attribute(name) / instance_attribute(name): the design object's value, nil when absent.
int ReadAttribute(lua_State* L, bool instance) {
  std::size_t length = 0;
  const char* name = luaL_checklstring(L, 1, &length);
  Sandbox& s = SandboxOf(L);
  bool failed = false;
  bool found = false;
  try {
    std::optional<std::string> value = (*s.reader)(std::string(name, length), instance);
    if (value && !value->empty()) {
      s.scratch = std::move(*value);
      found = true;
    }
  } catch (...) {
    failed = true;
  }
  if (failed) return luaL_error(L, "reading attribute '%s' failed", name);
  if (!found) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushlstring(L, s.scratch.data(), s.scratch.size());
  return 1;
}

int LuaAttribute(lua_State* L) { return ReadAttribute(L, false); }
int LuaInstanceAttribute(lua_State* L) { return ReadAttribute(L, true); }

// Bytes printed by rules so far: the session's count, or the process's
// when rules run without one.
std::size_t& Printed() {
  static std::size_t without_session = 0;
  Session* session = Session::Current();
  return session != nullptr ? session->GetRuntime().rule_print_bytes : without_session;
}

// print(...) goes to standard error, so a rule cannot disturb the command's
// output; past kPrintLimit in all, what rules print is dropped, said once.
int LuaPrint(lua_State* L) {
  std::size_t& printed = Printed();
  if (printed > kPrintLimit) return 0;
  const int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  luaL_addstring(&b, SandboxOf(L).display_name.c_str());
  luaL_addstring(&b, ": ");
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_addchar(&b, '\n');
  luaL_pushresult(&b);
  std::size_t length = 0;
  const char* line = lua_tolstring(L, -1, &length);
  if (length > kPrintLimit - printed) {
    std::fprintf(stderr,
                 "pcfgen: the business rules printed %zu KiB; what they print from here on is left out\n",
                 kPrintLimit >> 10);
    printed = kPrintLimit + 1;
    return 0;
  }
  printed += length;
  std::fwrite(line, 1, length, stderr);
  return 0;
}

// load() that accepts text chunks only.
int LuaLoadText(lua_State* L) {
  const int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  if (n >= 2) {
    lua_pushvalue(L, 2);
  } else {
    lua_pushnil(L);
  }
  lua_pushstring(L, "t");
  if (n >= 4) lua_pushvalue(L, 4);
  lua_call(L, n >= 4 ? 4 : 3, LUA_MULTRET);
  return lua_gettop(L) - n;
}

// setmetatable() that refuses a __gc field. Lua turns debug hooks off while a
// finalizer runs, so no instruction budget can stop one, and lua_close runs
// every pending finalizer: an endless loop there would hang the run. A field
// added to the metatable later makes no finalizer, so checking here is enough.
int LuaSetMetatable(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    const bool finalizer = lua_rawget(L, 2) != LUA_TNIL;
    lua_pop(L, 1);
    if (finalizer) return luaL_error(L, "a rule cannot give a table a finalizer (__gc)");
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

}  // namespace

void OpenSandboxLibraries(lua_State* L) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  lua_pop(L, 5);
  OpenBudgetedPatterns(L);
  // Nothing that reaches files, the process or the loader's binary side.
  for (const char* name : {"dofile", "loadfile", "collectgarbage", "require"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_getglobal(L, "load");
  lua_pushcclosure(L, &LuaLoadText, 1);
  lua_setglobal(L, "load");
  lua_getglobal(L, "setmetatable");
  lua_pushcclosure(L, &LuaSetMetatable, 1);
  lua_setglobal(L, "setmetatable");
  lua_pushcfunction(L, &LuaPrint);
  lua_setglobal(L, "print");
  lua_getglobal(L, LUA_STRLIBNAME);
  lua_pushnil(L);
  lua_setfield(L, -2, "dump");
  lua_pop(L, 1);
  lua_pushcfunction(L, &LuaAttribute);
  lua_setglobal(L, "attribute");
  lua_pushcfunction(L, &LuaInstanceAttribute);
  lua_setglobal(L, "instance_attribute");
}

}  // namespace filehost::lua
