// Company business rules of a project: Lua 5.4 scripts under rules/, bound to
// roles in project.toml and run in a sandbox with a memory and instruction limit.
#pragma once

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
// is not a plain file name.
struct RuleScript {
  std::string path;
  std::string display_name;
};
std::optional<RuleScript> FindRuleScript(Session& session, const std::string& name);

}  // namespace filehost
