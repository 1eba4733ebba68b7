// Failure injection state of the file-backed host.
#include "filehost/faults.h"

namespace filehost {

// Keeps lists of faults to inject and answers, by name, whether a call should be refused or fail.
// Rules pile up until Clear drops them all; only ShouldFail changes state when asked.
void Faults::RefuseInterface(std::string iface, std::string late_type) {
  refused_.push_back({std::move(iface), std::move(late_type)});
}

void Faults::FailOperation(std::string operation, int after) {
  failures_.push_back({std::move(operation), after, 0});
}

void Faults::FailFileOpen(std::string fragment) { open_refused_.push_back(std::move(fragment)); }

void Faults::Clear() {
  refused_.clear();
  failures_.clear();
  open_refused_.clear();
}

bool Faults::IsInterfaceRefused(std::string_view late_type, std::string_view iface) const {
  // An empty late_type in a rule matches every type.
  for (const auto& r : refused_)
    if (r.iface == iface && (r.late_type.empty() || r.late_type == late_type)) return true;
  return false;
}

bool Faults::ShouldFail(std::string_view operation) {
  bool fail = false;
  // Only matching rules count the call, and all of them do, as the loop never stops early. With
  // after at 2, two calls pass and the third and later ones fail.
  for (auto& f : failures_)
    if (f.operation == operation && f.calls++ >= f.after) fail = true;
  return fail;
}

bool Faults::IsFileOpenRefused(std::string_view path) const {
  for (const auto& f : open_refused_)
    if (path.find(f) != std::string_view::npos) return true;
  return false;
}

}  // namespace filehost
