// A Lua state kept between runs of the rule, with fresh copies of its
// globals and libraries for each run. Inside rules/ only.
#pragma once

#include <cstddef>
#include <string>

#include "filehost/rules/lua_rule.h"
#include "filehost/rules/lua_sandbox.h"

namespace filehost::lua {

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
  // Closes this thread's state; the next Get makes a new one.
  static void Forget();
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

}  // namespace filehost::lua
