// Company business rules of a project: Lua 5.4 scripts under rules/, bound to
// roles in project.toml and run in a sandbox with a memory and instruction limit.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "filehost/rules/lua_rule.h"

namespace filehost {

class Session;

// The resource name of a rule bound in project.toml: the script's file name
// without ".lua" ("rules/compute_attributes.lua" -> "compute_attributes").
std::string RuleNameOfBinding(const std::string& binding);

// The script of rule resource `name` in the session's project: a bound script
// of that name, else rules/<name>.lua. Empty when there is none or the name
// is not a plain file name. The file is asked for every time, but not while
// a computation rule made from the same script is held: it was found and
// checked when that rule was made, and a generation run holds its rule for
// the run (an edit between runs is seen at the next).
struct RuleScript {
  std::string path;
  std::string display_name;
  bool asked = false;  // whether `status` is the file's state, just asked
  struct stat status {};
};
std::optional<RuleScript> FindRuleScript(Session& session, const std::string& name);

}  // namespace filehost
