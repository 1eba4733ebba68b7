// Failure injection state of the file-backed host.
#include "filehost/project/faults.h"

#include <new>
#include <atomic>
#include <stdexcept>

namespace filehost {
namespace {

// Fail: the caller reports the failure; the other kinds never return.
void Raise(FaultKind kind, std::string_view what) {
  if (kind == FaultKind::OutOfMemory) throw std::bad_alloc();
  if (kind == FaultKind::Throw) throw std::runtime_error("injected fault: " + std::string(what));
}

std::atomic<std::uint64_t> g_tables_version{1};

}  // namespace

std::uint64_t TablesVersion() { return g_tables_version.load(std::memory_order_relaxed); }
void TablesChanged() { g_tables_version.fetch_add(1, std::memory_order_relaxed); }

void Faults::RefuseInterface(std::string iface, std::string late_type, FaultKind kind) {
  refused_.push_back({std::move(iface), std::move(late_type), kind});
  TablesChanged();
}

void Faults::FailOperation(std::string operation, int after, FaultKind kind) {
  failures_.push_back({std::move(operation), after, 0, kind});
  TablesChanged();
}

void Faults::FailFileOpen(std::string fragment) {
  open_refused_.push_back(std::move(fragment));
  TablesChanged();
}

void Faults::Clear() {
  refused_.clear();
  failures_.clear();
  open_refused_.clear();
  TablesChanged();
}

bool Faults::FindRefusal(std::string_view late_type, std::string_view iface) const {
  for (const auto& r : refused_)
    if (r.iface == iface && (r.late_type.empty() || r.late_type == late_type)) {
      Raise(r.kind, iface);
      return true;
    }
  return false;
}

bool Faults::CountCall(std::string_view operation) {
  bool fail = false;
  for (auto& f : failures_) {
    if (f.operation != operation) continue;
    TablesChanged();  // the count is part of how the host answers
    if (f.calls++ >= f.after) {
      Raise(f.kind, operation);
      fail = true;
    }
  }
  return fail;
}

bool Faults::IsFileOpenRefused(std::string_view path) const {
  for (const auto& f : open_refused_)
    if (path.find(f) != std::string_view::npos) return true;
  return false;
}

}  // namespace filehost
