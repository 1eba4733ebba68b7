// "Did you mean …" for names typed by people: subcommands, options, switch
// names, table files and columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filehost {

// The known name closest to `typed`, when it is close enough to be a typing
// mistake of it (letter case, a letter left out, added, changed or two
// letters swapped); empty when none is, or when `typed` is itself known.
std::optional<std::string> ClosestName(std::string_view typed, const std::vector<std::string>& known);

// `message` followed by "; did you mean "NAME"?" when there is a closest name.
std::string WithSuggestion(std::string message, std::string_view typed, const std::vector<std::string>& known);

}  // namespace filehost
