// A Lua state kept between runs of the rule: the pristine globals and
// libraries laid out once, a run's copies made from them, and everything of
// a run put back after it. Included by lua_rule.cpp alone, which it is built
// in with the run (lua_run.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filehost/rules/lua_chunk_scan.h"
#include "filehost/rules/lua_run.h"
#include "filehost/rules/lua_sandbox.h"
#include "host/startup_tls.h"

namespace filehost::lua {
namespace {

// A state kept between runs with the default limits, as the host runs its
// rule once per record: opening the libraries and compiling the rule cost
// far more than the run. Each run gets fresh copies of the library tables
// its rule can reach, so nothing one run sets is seen by the next; a library
// the rule cannot reach is handed over as copied once, as no run can change
// it. A rule that can reach its globals only by their names and assigns none
// of the sandbox's own gets an empty table of its own in front of them (its
// assignments land there, its reads fall through); any other gets globals
// copied from the pristine ones. A run that fails takes the state with it.
class KeptState {
 public:
  ~KeptState() {
    if (L_ != nullptr) lua_close(L_);
  }
  // Null when no state could be made: the caller then runs in a new one.
  static KeptState* Get();
  RuleOutcome Run(const std::string& source, const std::string& display_name, const RuleInput& input,
                  const RuleAttributeReader& reader, bool& keep);

 private:
  static int Prepare(lua_State* L);
  static int Compile(lua_State* L);
  static int Rerun(lua_State* L);
  static int Tidy(lua_State* L);
  bool Layered();

  Sandbox s_;
  lua_State* L_ = nullptr;
  std::vector<std::string> global_names_;  // of the pristine globals
  std::string chunk_source_;  // the name and text of the chunk s_.chunk holds
  std::string chunk_text_;
  std::size_t settled_ = 0;  // memory in use with nothing of any run left
};


ORN_STARTUP_TLS thread_local std::unique_ptr<KeptState> t_kept;

// Registry keys of the pristine globals and string metatable, and of their
// entries laid out flat (key, value, key, value, ...) in the order a
// traversal finds them, so that a run's copies are made without traversing
// or counting anything.
constexpr lua_Integer kPristineGlobals = 1;
constexpr lua_Integer kPristineStringMeta = 2;
constexpr lua_Integer kGlobalEntries = 3;
constexpr lua_Integer kStringMetaEntries = 4;
constexpr lua_Integer kLibraryEntries = 5;  // library table -> its entries
constexpr lua_Integer kLibraryCopies = 6;   // library table -> the copy no run can reach
// A layered run's globals read through to these: the pristine ones with the
// libraries as copied once. Its string metatable is the first of the two
// below when it reaches no string library, else the second, pointed at the
// run's string table.
constexpr lua_Integer kLayerBase = 7;
constexpr lua_Integer kLayerMeta = 8;  // {__index = kLayerBase}
constexpr lua_Integer kSharedStringMeta = 9;
constexpr lua_Integer kLayerStringMeta = 10;
constexpr lua_Integer kEmptyString = 11;  // "", so that putting things back allocates nothing
int g_registry_anchor = 0;  // its address keys the pristine tables in the registry

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `text` holds `word` as a whole word: anywhere, comments and
// strings too, so that every use of the name in code counts.
bool NamesWord(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && IsNameCharacter(text[at - 1]);
    const bool after = at + word.size() < text.size() && IsNameCharacter(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// Which libraries a rule can reach, from its text: a library table is
// reached by its global name, or through the globals (_G, _ENV), the string
// metatable (getmetatable) or a chunk loaded from a text built at run time
// (load); the rule's text is all that runs. Anything else cannot change a
// library.
void Reach(const std::string& text, Sandbox& s) {
  s.reaches_all = false;
  s.reached.clear();
  for (const char* word : {"_G", "_ENV", "getmetatable", "load"})
    if (NamesWord(text, word)) s.reaches_all = true;
  for (const char* library : {LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_MATHLIBNAME, LUA_UTF8LIBNAME})
    if (NamesWord(text, library)) s.reached.emplace_back(library);
}

bool Reached(const Sandbox& s, std::string_view library) {
  if (s.reaches_all) return true;
  for (const std::string& name : s.reached)
    if (name == library) return true;
  return false;
}
// Pushes the entries of the table at `index` laid out flat.
void PushEntries(lua_State* L, int index) {
  index = lua_absindex(L, index);
  lua_newtable(L);
  lua_Integer n = 0;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    lua_pushvalue(L, -2);
    lua_rawseti(L, -4, ++n);
    lua_rawseti(L, -3, ++n);
  }
}

// Pushes a new table holding the entries laid out flat at `index`, made at
// its size at once and filled in the order the pristine table was traversed.
void PushCopy(lua_State* L, int index) {
  index = lua_absindex(L, index);
  const auto n = static_cast<lua_Integer>(lua_rawlen(L, index));
  lua_createtable(L, 0, static_cast<int>(n / 2));
  for (lua_Integer i = 1; i < n; i += 2) {
    (void)lua_rawgeti(L, index, i);
    (void)lua_rawgeti(L, index, i + 1);
    lua_rawset(L, -3);
  }
}

int KeptState::Prepare(lua_State* L) {
  OpenSandboxLibraries(L);
  lua_createtable(L, 5, 0);
  const int pristine = lua_gettop(L);
  lua_pushglobaltable(L);
  const int globals = lua_gettop(L);
  lua_pushvalue(L, globals);
  lua_rawseti(L, pristine, kPristineGlobals);
  lua_pushliteral(L, "");
  lua_pushvalue(L, -1);
  lua_rawseti(L, pristine, kEmptyString);
  (void)lua_getmetatable(L, -1);
  PushEntries(L, -1);
  lua_rawseti(L, pristine, kStringMetaEntries);
  lua_rawseti(L, pristine, kPristineStringMeta);
  lua_pop(L, 1);
  PushEntries(L, globals);
  lua_rawseti(L, pristine, kGlobalEntries);
  lua_newtable(L);
  lua_pushnil(L);
  while (lua_next(L, globals) != 0) {
    if (lua_type(L, -1) == LUA_TTABLE && lua_rawequal(L, -1, globals) == 0) {
      PushEntries(L, -1);
      lua_rawset(L, -4);
    } else {
      lua_pop(L, 1);
    }
  }
  const int libraries = lua_gettop(L);
  lua_newtable(L);
  const int copies = lua_gettop(L);
  lua_newtable(L);
  const int base = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, globals) != 0) {
    lua_pushvalue(L, -2);  // key, value, key
    if (lua_rawequal(L, -2, globals) != 0) {
      lua_pushvalue(L, base);
    } else if (lua_type(L, -2) == LUA_TTABLE) {
      lua_pushvalue(L, -2);
      (void)lua_rawget(L, libraries);
      PushCopy(L, -1);
      lua_remove(L, -2);
      lua_pushvalue(L, -3);
      lua_pushvalue(L, -2);
      lua_rawset(L, copies);
    } else {
      lua_pushvalue(L, -2);
    }
    lua_rawset(L, base);
    lua_pop(L, 1);
  }
  lua_createtable(L, 0, 1);
  lua_pushvalue(L, base);
  lua_setfield(L, -2, "__index");
  lua_rawseti(L, pristine, kLayerMeta);
  lua_rawgeti(L, pristine, kStringMetaEntries);
  PushCopy(L, -1);
  (void)lua_getfield(L, base, LUA_STRLIBNAME);
  lua_setfield(L, -2, "__index");
  lua_rawseti(L, pristine, kSharedStringMeta);
  PushCopy(L, -1);
  lua_rawseti(L, pristine, kLayerStringMeta);
  lua_pop(L, 1);
  lua_rawseti(L, pristine, kLayerBase);
  lua_rawseti(L, pristine, kLibraryCopies);
  lua_rawseti(L, pristine, kLibraryEntries);
  lua_pop(L, 1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &g_registry_anchor);
  return 0;
}

int KeptState::Compile(lua_State* L) {
  Sandbox& s = SandboxOf(L);
  std::size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  if (luaL_loadbufferx(L, text, length, s.source.c_str(), "t") != LUA_OK) return lua_error(L);
  s.chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

int AppendDump(lua_State* /*L*/, const void* p, std::size_t size, void* out) {
  try {
    static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
    return 0;
  } catch (...) {
    return 1;
  }
}

// Whether the kept chunk's runs can be layered: its rule reaches its globals
// by their names alone (Reach), and its code assigns none of the pristine
// ones. An assignment of nil to a name the layer lacks would not take one
// of those away. Such a rule cannot load another chunk, so when every return
// of its main function is on one line, that is the line it returns on.
bool KeptState::Layered() {
  if (s_.reaches_all) return false;
  std::string dump;
  (void)lua_rawgeti(L_, LUA_REGISTRYINDEX, s_.chunk);
  const int status = lua_dump(L_, &AppendDump, &dump, 0);
  lua_pop(L_, 1);
  if (status != 0) return false;
  const ChunkScan scan = ScanChunk(dump);
  if (!scan.assigned) return false;
  for (const std::string& name : *scan.assigned)
    for (const std::string& global : global_names_)
      if (name == global) return false;
  s_.known_return_line = scan.return_line;
  return true;
}

KeptState* KeptState::Get() {
  if (t_kept) return t_kept.get();
  auto kept = std::make_unique<KeptState>();
  kept->s_.memory_limit = RuleLimits{}.memory_bytes;
  lua_State* L = lua_newstate(&Allocate, &kept->s_);
  if (L == nullptr) return nullptr;
  kept->L_ = L;
  kept->s_.L = L;
  lua_pushcfunction(L, &Prepare);
  if (lua_pcall(L, 0, 0, 0) != LUA_OK) return nullptr;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &g_registry_anchor);
  lua_rawgeti(L, -1, kPristineGlobals);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      std::size_t length = 0;
      const char* name = lua_tolstring(L, -2, &length);
      kept->global_names_.emplace_back(name, length);
    }
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
  (void)lua_gc(L, LUA_GCCOLLECT);
  kept->settled_ = kept->s_.memory_used;
  t_kept = std::move(kept);
  return t_kept.get();
}


// New globals and library tables for the run, then the run, then what it
// leaves put back.
int KeptState::Rerun(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &g_registry_anchor);
  const int pristine = lua_gettop(L);
  lua_rawgeti(L, pristine, kPristineGlobals);
  const int old_globals = lua_gettop(L);
  lua_rawgeti(L, pristine, kLibraryEntries);
  const int libraries = lua_gettop(L);
  lua_rawgeti(L, pristine, kLibraryCopies);
  const int copies = lua_gettop(L);
  lua_rawgeti(L, pristine, kGlobalEntries);
  const int entries = lua_gettop(L);
  const Sandbox& s = SandboxOf(L);
  if (s.layered) {
    lua_createtable(L, 0, 2 + static_cast<int>(s.reached.size()));  // the parameters, the libraries reached
    const int layer = lua_gettop(L);
    bool own_strings = false;
    for (const std::string& name : s.reached) {
      lua_pushlstring(L, name.data(), name.size());
      lua_pushvalue(L, -1);
      (void)lua_rawget(L, old_globals);
      (void)lua_rawget(L, libraries);
      PushCopy(L, -1);
      lua_remove(L, -2);
      lua_rawset(L, layer);
      own_strings = own_strings || name == LUA_STRLIBNAME;
    }
    lua_rawgeti(L, pristine, kLayerMeta);
    (void)lua_setmetatable(L, layer);
    lua_pushvalue(L, layer);
    lua_rawseti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_rawgeti(L, pristine, kEmptyString);
    if (own_strings) {
      lua_rawgeti(L, pristine, kLayerStringMeta);
      lua_pushliteral(L, "__index");
      lua_pushliteral(L, LUA_STRLIBNAME);
      (void)lua_rawget(L, layer);
      lua_rawset(L, -3);
    } else {
      lua_rawgeti(L, pristine, kSharedStringMeta);
    }
    (void)lua_setmetatable(L, -2);
    lua_settop(L, 0);
    (void)RunChunk(L);
    lua_settop(L, 0);
    return Tidy(L);
  }
  const auto n = static_cast<lua_Integer>(lua_rawlen(L, entries));
  lua_createtable(L, 0, static_cast<int>(n / 2) + 4);  // room for the run's parameters
  const int globals = lua_gettop(L);
  for (lua_Integer i = 1; i < n; i += 2) {
    (void)lua_rawgeti(L, entries, i);
    if (lua_rawgeti(L, entries, i + 1) == LUA_TTABLE) {
      if (lua_rawequal(L, -1, old_globals) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, globals);  // _G
      } else if (lua_type(L, -2) != LUA_TSTRING || Reached(s, lua_tostring(L, -2))) {
        (void)lua_rawget(L, libraries);  // a library the rule can reach: a fresh copy
        PushCopy(L, -1);
        lua_remove(L, -2);
      } else {
        lua_pushvalue(L, -1);
        if (lua_rawget(L, copies) == LUA_TTABLE) {
          lua_remove(L, -2);  // the copy no run can reach
        } else {
          lua_pop(L, 1);
          lua_pushvalue(L, -1);
          (void)lua_rawget(L, libraries);
          PushCopy(L, -1);
          lua_remove(L, -2);  // library, copy
          lua_pushvalue(L, -1);
          lua_insert(L, -3);  // copy, library, copy
          lua_rawset(L, copies);
        }
      }
    }
    lua_rawset(L, globals);
  }
  lua_pushvalue(L, globals);
  lua_rawseti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  // Strings find their methods in this run's string table.
  lua_rawgeti(L, pristine, kStringMetaEntries);
  PushCopy(L, -1);
  (void)lua_getfield(L, globals, LUA_STRLIBNAME);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, pristine, kEmptyString);
  lua_insert(L, -2);
  (void)lua_setmetatable(L, -2);
  lua_settop(L, 0);
  (void)RunChunk(L);
  lua_settop(L, 0);
  return Tidy(L);
}

// Points the registry, strings and the kept chunk back at the pristine
// tables, so that nothing of the run outlives it; at the end of a run that
// succeeded, inside it. Nothing here allocates, so a run that got its
// values cannot fail here.
int KeptState::Tidy(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &g_registry_anchor);
  lua_rawgeti(L, -1, kPristineGlobals);
  lua_rawseti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_rawgeti(L, -1, kEmptyString);
  lua_rawgeti(L, -2, kPristineStringMeta);
  (void)lua_setmetatable(L, -2);
  lua_pop(L, 1);
  lua_rawgeti(L, -1, kLayerStringMeta);
  lua_pushliteral(L, "__index");  // a metamethod's name: never collected, so never made anew
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  const int chunk = SandboxOf(L).chunk;
  if (chunk != LUA_NOREF) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    lua_rawgeti(L, -2, kPristineGlobals);
    (void)lua_setupvalue(L, -2, 1);
  }
  return 0;
}

RuleOutcome KeptState::Run(const std::string& source, const std::string& display_name, const RuleInput& input,
                           const RuleAttributeReader& reader, bool& keep) {
  StartRun(s_, display_name, input, reader, RuleLimits{});
  if (s_.chunk != LUA_NOREF && (chunk_source_ != s_.source || chunk_text_ != source)) {
    luaL_unref(L_, LUA_REGISTRYINDEX, s_.chunk);
    s_.chunk = LUA_NOREF;
  }
  lua_settop(L_, 0);
  int status = LUA_OK;
  if (s_.chunk == LUA_NOREF) {
    Reach(source, s_);
    lua_pushcfunction(L_, &Compile);
    lua_pushlstring(L_, source.data(), source.size());
    status = lua_pcall(L_, 1, 0, 0);
    if (status == LUA_OK) {
      chunk_source_ = s_.source;
      chunk_text_ = source;
      s_.known_return_line = 0;
      s_.layered = Layered();
    }
  }
  if (status == LUA_OK) {
    lua_pushcfunction(L_, &Rerun);
    status = lua_pcall(L_, 0, 0, 0);
  }
  RuleOutcome outcome = OutcomeOf(L_, status, s_);
  keep = outcome.Ok();
  if (!keep) return outcome;
  outcome.values = std::move(s_.values);
  lua_sethook(L_, nullptr, 0, 0);
  lua_settop(L_, 0);
  // What runs left counts against the next one's memory limit: collected
  // once it adds up (and, short of that, by Lua itself when an allocation
  // is refused, before the refusal becomes the rule's error).
  if (keep && s_.memory_used > settled_ + s_.memory_limit / 8) {
    (void)lua_gc(L_, LUA_GCCOLLECT);
    settled_ = s_.memory_used;
  }
  return outcome;
}

}  // namespace
}  // namespace filehost::lua
