// ORNStartProcess on POSIX: posix_spawn with an argument vector (no shell, so
// no argument is ever re-read as a command), bounded by the runner timeout.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "filehost/runtime_support.h"
#include "host/runtime.h"

extern char** environ;

using filehost::Settings;
using filehost::runtime::CurrentSettings;
using filehost::runtime::Guarded;
using filehost::runtime::Injected;

namespace {

// The child sees the environment the module sees: the process environment
// with the project's overrides applied.
std::vector<std::string> ChildEnvironment(const Settings* s) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq == nullptr) continue;
    env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  if (s != nullptr) {
    for (const auto& name : s->environment_unset) env.erase(name);
    for (const auto& [name, value] : s->environment) env[name] = value;
  }
  std::vector<std::string> out;
  out.reserve(env.size());
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for `pid` until `deadline`; false when it is still running then.
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      status = -1;
      return true;  // nothing left to wait for
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

void Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

HRESULT ORNStartProcess(const char* executable, const char* const* argv, int wait, int* exit_code,
                        int* process_id) {
  return Guarded([&]() -> HRESULT {
    if (executable == nullptr || *executable == '\0' || argv == nullptr) return E_INVALIDARG;
    // A child that nobody waits for would be left as a zombie of the host.
    if (wait != 1) return E_NOTIMPL;
    if (Injected("ORNStartProcess")) return E_FAIL;

    const Settings* s = CurrentSettings();
    const double timeout_seconds = s ? s->runner_timeout_seconds : Settings().runner_timeout_seconds;
    std::vector<std::string> env_texts = ChildEnvironment(s);
    std::vector<char*> envp;
    envp.reserve(env_texts.size() + 1);
    for (auto& e : env_texts) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn takes `char* const*` for historical reasons; it does not write through it.
    const int rc = posix_spawn(&pid, executable, nullptr, nullptr, const_cast<char* const*>(argv), envp.data());
    if (rc != 0) {
      std::fprintf(stderr, "pcfgen: cannot start %s: %s\n", executable, std::strerror(rc));
      return E_FAIL;
    }
    if (process_id != nullptr) *process_id = static_cast<int>(pid);

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeout_seconds));
    int status = 0;
    if (!WaitUntil(pid, deadline, status)) {
      kill(pid, SIGKILL);
      Reap(pid);
      std::fprintf(stderr, "pcfgen: %s did not end within %g seconds and was stopped\n", executable,
                   timeout_seconds);
      return E_FAIL;
    }
    if (status == -1) return E_FAIL;
    if (exit_code != nullptr) *exit_code = ExitStatus(status);
    return S_OK;
  });
}
