// A STEP physical file (ISO 10303-21) cut into its entity instances, without
// reading their attributes: the schema, each instance's number, entity type
// and text, and the instances it refers to. import-ifc scans a file this
// way first, so that it can refuse what is not STEP with a line number and
// hand the IFC reader only the instances the piping needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ifcimport {

struct StepInstance {
  long long id = 0;
  std::uint32_t type = 0;  // index into StepFile::types
  std::size_t begin = 0;   // "#id=...;" in the text
  std::size_t end = 0;
  std::size_t args = 0;  // where the attributes start (after the type name)
};

struct StepFile {
  std::vector<std::string> schemas;                      // FILE_SCHEMA's names, upper case
  std::size_t header_end = 0;                            // the text before the first DATA section
  std::vector<std::string> types;                        // entity type names, upper case; "" for a complex instance
  std::vector<StepInstance> instances;                   // in file order
  std::vector<std::pair<long long, std::size_t>> by_id;  // (id, index into instances), sorted

  // The instance of `id`, or null.
  const StepInstance* Find(long long id) const;
  const std::string& TypeOf(const StepInstance& i) const { return types[i.type]; }
};

struct StepError {
  std::string message;  // "line 12: ..."
};

inline constexpr std::size_t kMostInstances = 8'000'000;
inline constexpr int kMostNesting = 32;

std::variant<StepFile, StepError> ScanStep(std::string_view text);

// Calls `f(id)` for every instance reference (#123) among the attributes of `i`.
template <typename F>
void ForEachReference(std::string_view text, const StepInstance& i, F f) {
  bool in_string = false;
  for (std::size_t at = i.args; at < i.end; ++at) {
    const char c = text[at];
    if (in_string) {
      if (c == '\'') in_string = false;  // '' reads as two strings, which is the same here
      continue;
    }
    if (c == '\'') {
      in_string = true;
    } else if (c == '#') {
      long long id = 0;
      std::size_t digits = 0;
      while (at + 1 < i.end && text[at + 1] >= '0' && text[at + 1] <= '9' && digits < 18) {
        id = id * 10 + (text[++at] - '0');
        ++digits;
      }
      if (digits > 0) f(id);
    }
  }
}

// `header` (ISO-10303-21; to its ENDSEC;) and the instances `keep` marks (by
// index into instances), in file order, as a STEP file of its own. A
// reference to an instance left out (or that the file does not have) is
// taken out of its list, or made "$" where it is an attribute of its own:
// the IFC reader drops an instance whose reference it cannot find.
std::string KeptText(std::string_view text, const StepFile& file, const std::vector<bool>& keep,
                     const std::string& header);

}  // namespace ifcimport
