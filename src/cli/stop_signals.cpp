// The handlers use only what a signal handler may: lock-free atomics, kill,
// signal and raise.
#include "cli/stop_signals.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>

#include "filehost/runtime/program_lookup.h"

namespace pcfgen::cli {
namespace {

// More workers than CPUs are never started; this is room to spare.
constexpr int kWatched = 4096;
std::atomic<pid_t> g_children[kWatched];
static_assert(std::atomic<pid_t>::is_always_lock_free);

void Stop(int signal_number) {
  for (auto& child : g_children) {
    const pid_t pid = child.load();
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  filehost::StopRunningProcess();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void InstallStopHandlers() {
  static const bool installed = [] {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
      struct sigaction action {};
      action.sa_handler = &Stop;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal_number, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

void WatchChild(pid_t pid) {
  for (auto& child : g_children) {
    pid_t free = 0;
    if (child.compare_exchange_strong(free, pid)) return;
  }
}

void UnwatchChild(pid_t pid) {
  for (auto& child : g_children) {
    pid_t watched = pid;
    if (child.compare_exchange_strong(watched, 0)) return;
  }
}

void StopWithParent() {
  (void)::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

}  // namespace pcfgen::cli
