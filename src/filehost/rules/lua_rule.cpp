// The sandboxed Lua run of a business rule: only safe libraries, a memory
// limit through the allocator and an instruction budget through a count hook.
#include "filehost/rules/lua_rule.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

#include <sys/stat.h>

#include <lua.hpp>

#include "filehost/project/project_file.h"
#include "filehost/text/utf8.h"
#include "host/business_rule.h"

namespace filehost {
namespace {

// Instructions between two checks of the budget.
constexpr int kHookInterval = 1000;

#if defined(__SANITIZE_ADDRESS__)
#define PCFGEN_POOL_LUA_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCFGEN_POOL_LUA_BLOCKS 0
#endif
#endif
#ifndef PCFGEN_POOL_LUA_BLOCKS
#define PCFGEN_POOL_LUA_BLOCKS 1
#endif

// Small blocks a state freed, by size, kept for its next ones: a run makes
// and drops the same few dozen tables and strings for every record. The
// sanitizers see every block come and go.
class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kClasses = PCFGEN_POOL_LUA_BLOCKS ? 16 : 0;  // blocks up to 256 bytes

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    for (Block*& list : free_)
      while (Block* b = list) {
        list = b->next;
        std::free(b);
      }
  }
  // kClasses and above: not kept.
  static std::size_t ClassOf(std::size_t size) { return size == 0 ? kClasses : (size - 1) / kGrain; }
  void* Take(std::size_t c) {
    if (Block* b = free_[c]) {
      free_[c] = b->next;
      return b;
    }
    return std::malloc((c + 1) * kGrain);
  }
  void Give(void* p, std::size_t c) {
    auto* b = static_cast<Block*>(p);
    b->next = free_[c];
    free_[c] = b;
  }

 private:
  struct Block {
    Block* next;
  };
  Block* free_[16] = {};
};

// Everything one run needs; reached from Lua through the allocator's user data.
struct Sandbox {
  lua_State* L = nullptr;
  std::string source;  // "@" + display name, as Lua names the chunk
  std::string display_name;
  const RuleInput* input = nullptr;
  const RuleAttributeReader* reader = nullptr;
  std::size_t memory_used = 0;
  std::size_t memory_limit = 0;
  std::uint64_t instructions_left = 0;
  bool out_of_budget = false;
  int memory_line = 0;  // where the rule was when an allocation was refused
  int return_line = 0;  // the line of the rule's return statement
  std::string scratch;  // attribute value on its way into Lua
  std::vector<std::string> values;
  std::string error;  // set by the protected run
  // In a kept state: the registry reference of the chunk loaded by an earlier
  // run (LUA_NOREF: none), and whether to keep the one this run loads.
  int chunk = LUA_NOREF;
  bool keep_chunk = false;
  BlockPool blocks;  // the state is closed before its sandbox goes
};

Sandbox& SandboxOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return *static_cast<Sandbox*>(ud);
}

// Line of the innermost frame that runs the rule's own code, 0 when none.
int RuleLine(lua_State* L, const Sandbox& s, int first_level) {
  lua_Debug ar;
  for (int level = first_level; lua_getstack(L, level, &ar) != 0; ++level) {
    if (lua_getinfo(L, "Sl", &ar) == 0) break;
    if (ar.currentline > 0 && ar.source != nullptr && s.source == ar.source) return ar.currentline;
  }
  return 0;
}

void Release(Sandbox& s, void* p, std::size_t size) {
  if (p == nullptr) return;
  const std::size_t c = BlockPool::ClassOf(size);
  if (c < BlockPool::kClasses) {
    s.blocks.Give(p, c);
  } else {
    std::free(p);
  }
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
    lua_sethook(L, &Hook, LUA_MASKCOUNT | LUA_MASKRET, 1);
  }
  lua_pushstring(L, "the rule ran past its instruction budget (endless loop?)");
  lua_error(L);
}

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

// print(...) goes to standard error, so a rule cannot disturb the command's output.
int LuaPrint(lua_State* L) {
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
  std::fputs(lua_tostring(L, -1), stderr);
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

void OpenSandboxLibraries(lua_State* L) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  lua_pop(L, 5);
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

// Loads and runs the chunk (argument 1: its text) in the state's globals,
// inside the protected call. A kept state runs the chunk an earlier run
// loaded from the same text again, in this run's globals.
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
    if (s.keep_chunk) {
      lua_pushvalue(L, -1);
      s.chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
  }
  lua_sethook(L, &Hook, LUA_MASKCOUNT | LUA_MASKRET, kHookInterval);
  // The hook stays until lua_close, so the budget holds over the state's whole life.
  if (lua_pcall(L, 0, 1, handler) != LUA_OK) return lua_error(L);
  if (s.out_of_budget) {
    lua_pushfstring(L, "%s: the rule ran past its instruction budget (endless loop?)", s.display_name.c_str());
    return lua_error(L);
  }
  TakeValues(L, s);
  return 0;
}

// A new state: the libraries, then the run.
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

// The outcome of the protected call that ran a rule in `L`.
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
  s.source = "@" + display_name;
  s.display_name = display_name;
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

// A state kept between runs with the default limits, as the host runs its
// rule once per record: opening the libraries and compiling the rule cost
// far more than the run. Each run gets globals and library tables copied
// from the pristine ones, so nothing one run sets is seen by the next; a run
// that fails takes the state with it.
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
  static int Rerun(lua_State* L);
  static int Tidy(lua_State* L);

  Sandbox s_;
  lua_State* L_ = nullptr;
  std::string chunk_source_;  // the name and text of the chunk s_.chunk holds
  std::string chunk_text_;
  std::size_t settled_ = 0;  // memory in use with nothing of any run left
};

thread_local std::unique_ptr<KeptState> t_kept;

// Registry keys of the pristine globals and string metatable, and of their
// entries laid out flat (key, value, key, value, ...) in the order a
// traversal finds them, so that a run's copies are made without traversing
// or counting anything.
constexpr lua_Integer kPristineGlobals = 1;
constexpr lua_Integer kPristineStringMeta = 2;
constexpr lua_Integer kGlobalEntries = 3;
constexpr lua_Integer kStringMetaEntries = 4;
constexpr lua_Integer kLibraryEntries = 5;  // library table -> its entries
int g_registry_anchor = 0;  // its address keys the pristine tables in the registry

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

int KeptState::Prepare(lua_State* L) {
  OpenSandboxLibraries(L);
  lua_createtable(L, 5, 0);
  const int pristine = lua_gettop(L);
  lua_pushglobaltable(L);
  const int globals = lua_gettop(L);
  lua_pushvalue(L, globals);
  lua_rawseti(L, pristine, kPristineGlobals);
  lua_pushliteral(L, "");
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
  lua_rawseti(L, pristine, kLibraryEntries);
  lua_pop(L, 1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &g_registry_anchor);
  return 0;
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
  (void)lua_gc(L, LUA_GCCOLLECT);
  kept->settled_ = kept->s_.memory_used;
  t_kept = std::move(kept);
  return t_kept.get();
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

// New globals and library tables for the run, then the run.
int KeptState::Rerun(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &g_registry_anchor);
  const int pristine = lua_gettop(L);
  lua_rawgeti(L, pristine, kPristineGlobals);
  const int old_globals = lua_gettop(L);
  lua_rawgeti(L, pristine, kLibraryEntries);
  const int libraries = lua_gettop(L);
  lua_rawgeti(L, pristine, kGlobalEntries);
  const int entries = lua_gettop(L);
  const auto n = static_cast<lua_Integer>(lua_rawlen(L, entries));
  lua_createtable(L, 0, static_cast<int>(n / 2) + 4);  // room for the run's parameters
  const int globals = lua_gettop(L);
  for (lua_Integer i = 1; i < n; i += 2) {
    (void)lua_rawgeti(L, entries, i);
    if (lua_rawgeti(L, entries, i + 1) == LUA_TTABLE) {
      if (lua_rawequal(L, -1, old_globals) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, globals);  // _G
      } else {
        (void)lua_rawget(L, libraries);  // a library
        PushCopy(L, -1);
        lua_remove(L, -2);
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
  lua_pushliteral(L, "");
  lua_insert(L, -2);
  (void)lua_setmetatable(L, -2);
  lua_settop(L, 1);  // the chunk's text, as a new state has it
  return RunChunk(L);
}

// Points the registry, strings and the kept chunk back at the pristine
// tables (argument 1: the chunk's reference), so that nothing of the run
// outlives it.
int KeptState::Tidy(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &g_registry_anchor);
  lua_rawgeti(L, -1, kPristineGlobals);
  lua_rawseti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushliteral(L, "");
  lua_rawgeti(L, -2, kPristineStringMeta);
  (void)lua_setmetatable(L, -2);
  lua_pop(L, 1);
  const lua_Integer chunk = lua_tointeger(L, 1);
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
  const bool loaded = s_.chunk != LUA_NOREF;
  s_.keep_chunk = !loaded;
  lua_settop(L_, 0);
  lua_pushcfunction(L_, &Rerun);
  // A chunk kept from an earlier run needs no text.
  if (loaded) {
    lua_pushnil(L_);
  } else {
    lua_pushlstring(L_, source.data(), source.size());
  }
  const int status = lua_pcall(L_, 1, 0, 0);
  RuleOutcome outcome = OutcomeOf(L_, status, s_);
  keep = outcome.Ok();
  if (!keep) return outcome;
  outcome.values = std::move(s_.values);
  if (!loaded && s_.chunk != LUA_NOREF) {
    chunk_source_ = s_.source;
    chunk_text_ = source;
  }
  lua_sethook(L_, nullptr, 0, 0);
  lua_settop(L_, 0);
  lua_pushcfunction(L_, &Tidy);
  lua_pushinteger(L_, s_.chunk);
  keep = lua_pcall(L_, 1, 0, 0) == LUA_OK;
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

bool IsDefault(const RuleLimits& limits) {
  const RuleLimits defaults;
  return limits.memory_bytes == defaults.memory_bytes && limits.instructions == defaults.instructions;
}

}  // namespace

RuleOutcome RunRuleSource(const std::string& source, const std::string& display_name, const RuleInput& input,
                          const RuleAttributeReader& reader, const RuleLimits& limits) {
  if (IsDefault(limits)) {
    if (KeptState* kept = KeptState::Get()) {
      bool keep = false;
      RuleOutcome outcome = kept->Run(source, display_name, input, reader, keep);
      if (!keep) t_kept.reset();
      return outcome;
    }
  }
  Sandbox s;
  StartRun(s, display_name, input, reader, limits);
  lua_State* L = lua_newstate(&Allocate, &s);
  if (L == nullptr) {
    RuleOutcome outcome;
    outcome.error = MemoryMessage(s);
    return outcome;
  }
  s.L = L;
  lua_pushcfunction(L, &ProtectedRun);
  lua_pushlstring(L, source.data(), source.size());  // cannot fail: the state has room for one string
  const int status = lua_pcall(L, 1, 0, 0);
  RuleOutcome outcome = OutcomeOf(L, status, s);
  s.L = nullptr;
  lua_close(L);
  if (outcome.Ok()) outcome.values = std::move(s.values);
  return outcome;
}

namespace {

// The script last read and its file's state then: the host runs its rule for
// every record, and reading the file each time costs more than the run. An
// edit shows in the file's size or times.
struct ReadScript {
  std::string path;
  struct stat status {};
  std::string text;
};
thread_local ReadScript t_script;

bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

RuleOutcome RunRuleFile(const std::string& path, const std::string& display_name, const RuleInput& input,
                        const RuleAttributeReader& reader, const RuleLimits& limits) {
  struct stat status {};
  const bool regular = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  if (regular && t_script.path == path && Unchanged(status, t_script.status))
    return RunRuleSource(t_script.text, display_name, input, reader, limits);
  t_script.path.clear();
  FileText read = ReadProjectFile(path, kRuleLimitMb);
  if (!read.Ok()) {
    RuleOutcome outcome;
    outcome.error = display_name + ": cannot read the rule script: it " + read.problem;
    return outcome;
  }
  if (regular) {
    t_script.text = std::move(read.text);
    t_script.status = status;
    t_script.path = path;
    return RunRuleSource(t_script.text, display_name, input, reader, limits);
  }
  return RunRuleSource(read.text, display_name, input, reader, limits);
}

}  // namespace filehost
