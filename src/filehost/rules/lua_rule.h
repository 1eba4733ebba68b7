// The sandboxed Lua run of one business rule script: parameters in, one text
// per keyword out, or an error naming the script's file and line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct stat;

namespace filehost {

// How far one rule run may go before it is stopped.
struct RuleLimits {
  std::size_t memory_bytes = std::size_t{32} << 20;
  std::uint64_t instructions = 100'000'000;
};

// Reads one attribute of the design object the rule runs on (instance or
// reference); empty when the object has no value for it.
using RuleAttributeReader = std::function<std::optional<std::string>(const std::string& name, bool instance)>;

struct RuleInput {
  std::vector<std::string> keywords;           // "ListISOAttributeNames"
  std::optional<std::string> component_name;   // "ComponentName", absent for the header
};

// The values of one run, one per keyword, or an error that names the
// script's file and line.
struct RuleOutcome {
  std::vector<std::string> values;
  std::string error;
  [[nodiscard]] bool Ok() const { return error.empty(); }
};

// The text of the rule script at `path`, or why it cannot be read (naming
// it `display_name`). Read again only when the file changed since it was
// last read (its size or times); `status`, when given, is the file's state
// as the caller just asked it.
struct ScriptText {
  std::shared_ptr<const std::string> text;
  std::string error;
};
ScriptText ReadRuleScript(const std::string& path, const std::string& display_name,
                          const struct stat* status = nullptr);

// Runs the rule script at `path`; `display_name` is how messages name the file.
[[nodiscard]] RuleOutcome RunRuleFile(const std::string& path, const std::string& display_name,
                                      const RuleInput& input, const RuleAttributeReader& reader,
                                      const RuleLimits& limits = {});

// Runs rule source text; messages name it `display_name`.
[[nodiscard]] RuleOutcome RunRuleSource(const std::string& source, const std::string& display_name,
                                        const RuleInput& input, const RuleAttributeReader& reader,
                                        const RuleLimits& limits = {});

}  // namespace filehost
