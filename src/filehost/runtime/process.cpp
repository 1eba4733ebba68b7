// ORNStartProcess on POSIX: posix_spawn with an argument vector (no shell, so
// no argument is ever re-read as a command), bounded by the runner timeout.
// Bare program names are found beside the running program or on PATH.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "filehost/runtime/program_lookup.h"
#include "filehost/runtime/runtime_support.h"
#include "host/runtime.h"

extern char** environ;

using filehost::FindProgram;
using filehost::ModuleEnvironment;
using filehost::ProgramDirectory;
using filehost::Settings;
using filehost::runtime::CurrentSettings;
using filehost::Injected;
using filehost::runtime::Guarded;

namespace fs = std::filesystem;

namespace filehost {

std::map<std::string, std::string> ModuleEnvironment(const Settings* s) {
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
  return env;
}

namespace {
bool IsExecutableFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}
}  // namespace

std::string ProgramDirectory() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

// A copied project names the runner without a directory. An empty PATH entry
// would mean the current directory, which is whatever the user happens to be
// in, so it is not searched.
std::string FindProgram(const std::string& name, const std::map<std::string, std::string>& env) {
  if (const fs::path dir = ProgramDirectory(); !dir.empty() && IsExecutableFile((dir / name).string()))
    return (dir / name).string();
  const auto path = env.find("PATH");
  if (path == env.end()) return {};
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = path->second.find(':', from);
    const std::string dir = path->second.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (!dir.empty() && IsExecutableFile((fs::path(dir) / name).string())) return (fs::path(dir) / name).string();
    if (to == std::string::npos) return {};
    from = to + 1;
  }
}

}  // namespace filehost

namespace {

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

// The process group of the child waited for now (0: none), for a signal
// handler that must take it along when the host is stopped.
std::atomic<pid_t> g_running_group{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

}  // namespace

void filehost::StopRunningProcess() {
  const pid_t group = g_running_group.load();
  if (group > 0) ::kill(-group, SIGKILL);
}

HRESULT ORNStartProcess(const char* executable, const char* const* argv, int wait, int* exit_code,
                        int* process_id) {
  return Guarded([&]() -> HRESULT {
    if (executable == nullptr || *executable == '\0' || argv == nullptr) return E_INVALIDARG;
    // A child that nobody waits for would be left as a zombie of the host.
    if (wait != 1) return E_NOTIMPL;
    if (Injected("ORNStartProcess")) return E_FAIL;

    const Settings* s = CurrentSettings();
    const double timeout_seconds = s ? s->runner_timeout_seconds : Settings().runner_timeout_seconds;
    const std::map<std::string, std::string> env = ModuleEnvironment(s);
    std::string program = executable;
    if (program.find('/') == std::string::npos) {
      program = FindProgram(executable, env);
      if (program.empty()) {
        std::fprintf(stderr, "pcfgen: cannot start %s: not found in %s nor on PATH\n", executable,
                     ProgramDirectory().c_str());
        return E_FAIL;
      }
    }
    std::vector<std::string> env_texts;
    env_texts.reserve(env.size());
    for (const auto& [name, value] : env) env_texts.push_back(name + "=" + value);
    std::vector<char*> envp;
    envp.reserve(env_texts.size() + 1);
    for (auto& e : env_texts) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The child leads a process group of its own, so that at the timeout
    // whatever it started goes with it.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return E_FAIL;
    (void)posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    (void)posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // posix_spawn takes `char* const*` for historical reasons; it does not write through it.
    const int rc =
        posix_spawn(&pid, program.c_str(), nullptr, &attributes, const_cast<char* const*>(argv), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
      std::fprintf(stderr, "pcfgen: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
      return E_FAIL;
    }
    if (process_id != nullptr) *process_id = static_cast<int>(pid);

    g_running_group.store(pid);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeout_seconds));
    int status = 0;
    const bool ended = WaitUntil(pid, deadline, status);
    if (!ended) {
      kill(-pid, SIGKILL);
      Reap(pid);
    }
    g_running_group.store(0);
    if (!ended) {
      std::fprintf(stderr, "pcfgen: %s did not end within %g seconds and was stopped\n", program.c_str(),
                   timeout_seconds);
      return ORN_E_TIMEOUT;
    }
    if (status == -1) return E_FAIL;
    if (exit_code != nullptr) *exit_code = ExitStatus(status);
    return S_OK;
  });
}
