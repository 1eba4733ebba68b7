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
    EXPECT_EQ(filehost::lua::AssignedEnvFields(Dump(c.source)), c.names);
  }
}

TEST(ChunkScan, ReadsDumpsWithTheirDebugInformation) {
  EXPECT_EQ(filehost::lua::AssignedEnvFields(Dump("local a = 'x'\nfunction f(p) local q = p .. a; g = q end", false)),
            (Names{List{"f", "g"}}));
}

TEST(ChunkScan, AnythingElseIsUnknown) {
  const std::string good = Dump("x = 1");
  ASSERT_FALSE(good.empty());
  EXPECT_EQ(filehost::lua::AssignedEnvFields(""), std::nullopt);
  EXPECT_EQ(filehost::lua::AssignedEnvFields("return 1"), std::nullopt);
  EXPECT_EQ(filehost::lua::AssignedEnvFields(good + "!"), std::nullopt);
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_EQ(filehost::lua::AssignedEnvFields(good.substr(0, size)), std::nullopt) << size;
  std::string other_version = good;
  other_version[4] = '\x53';
  EXPECT_EQ(filehost::lua::AssignedEnvFields(other_version), std::nullopt);
}

}  // namespace
