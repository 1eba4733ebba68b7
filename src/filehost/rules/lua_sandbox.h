// The sandbox of one Lua run of a business rule: what the run needs, reached
// from Lua through the allocator's user data; its memory limit (the
// allocator), its instruction budget (a count hook), its messages; the
// library a rule may call (lua_library.cpp); a run itself is lua_run.h.
// Inside rules/ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <lua.hpp>

#include "filehost/rules/lua_rule.h"

namespace filehost::lua {

// Instructions between two checks of the budget.
inline constexpr int kHookInterval = 1000;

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
  // In a kept state: the registry reference of the chunk its runs run
  // (LUA_NOREF: none yet).
  int chunk = LUA_NOREF;
  // In a kept state: the libraries the rule's text can reach (Reach), which
  // a run gets fresh copies of; the others it gets as no run could change
  // them. Whether its runs' globals are a layer over the pristine ones.
  bool reaches_all = true;
  std::vector<std::string> reached;
  bool layered = false;
  // The rule's main function while it runs, when no other chunk can run
  // (the rule cannot reach load): the return hook then looks for it alone.
  // When the line it returns on is known from its code (above 0), no return
  // hook is needed at all.
  const void* main_chunk = nullptr;
  int known_return_line = 0;
  int hook_mask = LUA_MASKCOUNT | LUA_MASKRET;
  BlockPool blocks;  // the state is closed before its sandbox goes
};

inline Sandbox& SandboxOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return *static_cast<Sandbox*>(ud);
}

// Line of the innermost frame that runs the rule's own code, 0 when none.
int RuleLine(lua_State* L, const Sandbox& s, int first_level);

// The allocator of a sandbox's state: the memory limit, small blocks from its pool.
void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
// The count hook: the instruction budget; the line of the rule's return.
void Hook(lua_State* L, lua_Debug* ar);

// Opens the libraries a rule may call (lua_library.cpp).
void OpenSandboxLibraries(lua_State* L);
// Puts string.find, match, gmatch and gsub whose steps count against the
// rule's instruction budget in place of the standard ones (lua_patterns.cpp).
void OpenBudgetedPatterns(lua_State* L);

// What rules may print in one session in all, in bytes: a rule printing for
// every record of a large plant would fill the disk with its messages.
inline constexpr std::size_t kPrintLimit = std::size_t{1} << 20;

// Message handler of a run: puts the rule's file and line in front of
// messages that lack them.
int AddPosition(lua_State* L);

}  // namespace filehost::lua
