// The fields of _ENV a compiled chunk assigns, read from its dump: what the
// kept state decides on when it gives a rule a layer over its globals.
#include "filehost/rules/lua_chunk_scan.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

int Append(lua_State*, const void* p, std::size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
  return 0;
}

std::string Dump(const std::string& source, bool strip = true) {
  lua_State* L = luaL_newstate();
  std::string dump;
  if (luaL_loadbufferx(L, source.data(), source.size(), "=scan", "t") == LUA_OK)
    (void)lua_dump(L, &Append, &dump, strip ? 1 : 0);
  lua_close(L);
  return dump;
}

using Names = std::optional<std::vector<std::string>>;
using List = std::vector<std::string>;

struct ScanCase {
  std::string source;
  Names names;
};

TEST(ChunkScan, FindsTheGlobalsAChunkAssigns) {
  const std::string long_name(50, 'g');  // past Lua's short strings: reached through _ENV as a value
  const ScanCase cases[] = {
      {"return 1", Names{List{}}},
      {"local x = 1; return { tostring(x) }", Names{List{}}},
      {"x = 1", Names{List{"x"}}},
      {"function helper() end; x, y = 1, 2", Names{List{"helper", "y", "x"}}},  // in code order: Lua assigns right to left
      {"x = 1 x = 2", Names{List{"x", "x"}}},
      {"local function f() z = 1 end; return f", Names{List{"z"}}},
      {"local function f() return function() deep = 1 end end", Names{List{"deep"}}},
      {"a.b = 1; string.upper = nil; local t = {}; t.c = 2", Names{List{}}},
      // A field of another upvalue counts too: it only costs the rule a copy.
      {"local t = {}; local function f() t.print = 1 end", Names{List{"print"}}},
      {"local a = 1; local function f() return a, print end; return f", Names{List{}}},
      {"local v = ...; local function f() v = 2 end", Names{List{}}},
      {"local e = _ENV; e.x = 1", std::nullopt},
      {"_ENV = {}", std::nullopt},
      {"local function f() return _ENV end", std::nullopt},
      {long_name + " = 1", std::nullopt},
      {"return " + long_name, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(filehost::lua::ScanChunk(Dump(c.source)).assigned, c.names);
  }
}

TEST(ChunkScan, ReadsDumpsWithTheirDebugInformation) {
  EXPECT_EQ(filehost::lua::ScanChunk(Dump("local a = 'x'\nfunction f(p) local q = p .. a; g = q end", false)).assigned,
            (Names{List{"f", "g"}}));
}

TEST(ChunkScan, AnythingElseIsUnknown) {
  const std::string good = Dump("x = 1");
  ASSERT_FALSE(good.empty());
  EXPECT_EQ(filehost::lua::ScanChunk("").assigned, std::nullopt);
  EXPECT_EQ(filehost::lua::ScanChunk("return 1").assigned, std::nullopt);
  EXPECT_EQ(filehost::lua::ScanChunk(good + "!").assigned, std::nullopt);
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_EQ(filehost::lua::ScanChunk(good.substr(0, size)).assigned, std::nullopt) << size;
  std::string other_version = good;
  other_version[4] = '\x53';
  EXPECT_EQ(filehost::lua::ScanChunk(other_version).assigned, std::nullopt);
  EXPECT_EQ(filehost::lua::ScanChunk(other_version).return_line, 0);
}

// The line the main function returns on, as a return hook sees it when the
// chunk runs: the kept state takes it from the dump instead of the hook.
struct Returned {
  const void* main = nullptr;
  int line = 0;
};
Returned* g_returned = nullptr;

void OnReturn(lua_State* L, lua_Debug* ar) {
  if (lua_getinfo(L, "f", ar) == 0) return;
  const bool main = lua_topointer(L, -1) == g_returned->main;
  lua_pop(L, 1);
  if (main && lua_getinfo(L, "l", ar) != 0) g_returned->line = ar->currentline;
}

int HookedLine(const std::string& source) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  Returned returned;
  g_returned = &returned;
  int line = -1;
  if (luaL_loadbufferx(L, source.data(), source.size(), "=scan", "t") == LUA_OK) {
    returned.main = lua_topointer(L, -1);
    lua_sethook(L, &OnReturn, LUA_MASKRET, 0);
    if (lua_pcall(L, 0, 1, 0) == LUA_OK) line = returned.line;
  }
  lua_close(L);
  g_returned = nullptr;
  return line;
}

TEST(ChunkScan, KnowsTheLineTheMainFunctionReturnsOn) {
  std::string long_chunk;  // far enough apart for the lines kept as absolute ones
  for (int i = 0; i < 300; ++i) long_chunk += "x" + std::to_string(i % 7) + " = " + std::to_string(i) + "\n";
  long_chunk += std::string(400, '\n') + "local t = {}\n\n" + "return t\n";
  struct LineCase {
    std::string source;
    bool known;  // else the hook is needed
  };
  const LineCase cases[] = {
      {"return { 'a' }", true},
      {"local v = {}\n\nreturn v\n", true},
      {"local v = {}\nreturn {\n  'a',\n  v[1]\n}\n-- done\n\n", true},
      {"x = 1\n\n", true},
      {"local f = function() return 1 end\nreturn { tostring(f()) }", true},
      {"if x then return { 'a' } end return { 'b' }", true},
      {long_chunk, true},
      {"if x then\n  return { 'a' }\nend\nreturn { 'b' }", false},
      {"return tostring(1)", false},  // a tail call
      {"local function f() return {} end\nreturn f()", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 80));
    const int hooked = HookedLine(c.source);  // 0 after a tail call to a Lua function
    ASSERT_GE(hooked, 0);
    const int scanned = filehost::lua::ScanChunk(Dump(c.source, false)).return_line;
    if (c.known) {
      EXPECT_GT(hooked, 0);
      EXPECT_EQ(scanned, hooked);
    } else {
      EXPECT_EQ(scanned, 0);
    }
    EXPECT_EQ(filehost::lua::ScanChunk(Dump(c.source, true)).return_line, 0) << "without lines";
  }
}

}  // namespace
