// Running a business rule: in the kept state when its limits are the
// defaults, else in a new sandboxed state; a rule file read again only
// when it changed. The run (lua_run.h) and the kept state (kept_state.h)
// are built here, in one unit with it.
#include "filehost/rules/lua_rule.h"

#include <sys/stat.h>

#include <string>
#include <utility>

#include "filehost/project/project_file.h"
#include "filehost/rules/kept_state.h"
#include "filehost/rules/lua_run.h"
#include "filehost/rules/lua_sandbox.h"
#include "host/startup_tls.h"

namespace filehost {
namespace {

using lua::Allocate;
using lua::KeptState;
using lua::MemoryMessage;
using lua::OutcomeOf;
using lua::ProtectedRun;
using lua::Sandbox;
using lua::StartRun;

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
      if (!keep) lua::t_kept.reset();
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
  std::shared_ptr<const std::string> text;
};
ORN_STARTUP_TLS thread_local ReadScript t_script;

bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

ScriptText ReadRuleScript(const std::string& path, const std::string& display_name, const struct stat* known) {
  struct stat status {};
  if (known != nullptr) {
    status = *known;
  } else if (::stat(path.c_str(), &status) != 0) {
    status.st_mode = 0;
  }
  const bool regular = S_ISREG(status.st_mode);
  if (regular && t_script.path == path && Unchanged(status, t_script.status)) return {t_script.text, {}};
  t_script.path.clear();
  FileText read = ReadProjectFile(path, kRuleLimitMb);
  if (!read.Ok()) return {nullptr, display_name + ": cannot read the rule script: it " + read.problem};
  auto text = std::make_shared<const std::string>(std::move(read.text));
  if (regular) {
    t_script.text = text;
    t_script.status = status;
    t_script.path = path;
  }
  return {std::move(text), {}};
}

RuleOutcome RunRuleFile(const std::string& path, const std::string& display_name, const RuleInput& input,
                        const RuleAttributeReader& reader, const RuleLimits& limits) {
  const ScriptText script = ReadRuleScript(path, display_name);
  if (!script.text) {
    RuleOutcome outcome;
    outcome.error = script.error;
    return outcome;
  }
  return RunRuleSource(*script.text, display_name, input, reader, limits);
}

}  // namespace filehost
