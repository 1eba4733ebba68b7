// Starting the workers (posix_spawn of our own executable with an argument
// vector, no shell), handing out pipelines over pipes, and telling a worker
// that ended from one that finished.
#include "cli/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/stop_signals.h"
#include "cli/worker_messages.h"

extern char** environ;

namespace pcfgen::cli {
namespace {

struct Worker {
  pid_t pid = -1;
  int task_fd = -1;    // our end of its task pipe
  int result_fd = -1;  // our end of its result pipe
  std::unique_ptr<MessageReader> reader;
  std::optional<std::size_t> current;  // the task it is on
};

void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Our pipe ends above the workers' fixed descriptors, and closed on exec, so
// that no worker holds another's pipes (a worker's end would never be seen).
int MovedHigh(int fd) {
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return moved;
}

bool Pipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ends[0] = MovedHigh(ends[0]);
  ends[1] = MovedHigh(ends[1]);
  if (ends[0] >= 0 && ends[1] >= 0) return true;
  Close(ends[0]);
  Close(ends[1]);
  return false;
}

bool Spawn(const std::vector<std::string>& argv, Worker& worker, std::string& error) {
  int task[2], result[2];
  if (!Pipe(task)) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (!Pipe(result)) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    Close(task[0]);
    Close(task[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, task[0], kWorkerTaskFd);
  posix_spawn_file_actions_adddup2(&actions, result[1], kWorkerResultFd);
  // The worker reads nothing else, and what it (or the runner it starts)
  // prints goes to our standard error: our standard output is the summary.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  // We ignore SIGPIPE while the workers run; they must not inherit that.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  Close(task[0]);
  Close(result[1]);
  if (rc != 0) {
    error = std::string("cannot start a worker process: ") + std::strerror(rc);
    Close(task[1]);
    Close(result[0]);
    return false;
  }
  WatchChild(pid);
  worker.pid = pid;
  worker.task_fd = task[1];
  worker.result_fd = result[0];
  worker.reader = std::make_unique<MessageReader>(result[0]);
  worker.current.reset();
  return true;
}

std::string EndOf(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "the worker process generating it was killed by signal " + std::to_string(signal) + " (" +
           ::strsignal(signal) + ")";
  }
  if (WIFEXITED(status))
    return "the worker process generating it ended (exit code " + std::to_string(WEXITSTATUS(status)) +
           ") without a result";
  return "the worker process generating it ended without a result";
}

}  // namespace

struct WorkerPool::State {
  std::vector<std::string> argv;
  std::vector<PipelineTask> tasks;
  std::vector<PipelineResult> results;
  std::deque<std::size_t> queue;
  std::vector<Worker> workers;
  PoolProgress progress;
  std::string spawn_error;

  void Loop(const std::function<void(const PoolProgress&)>& report) {
    constexpr int kProgressMs = 250;
    for (;;) {
      std::vector<pollfd> fds;
      std::vector<Worker*> polled;
      for (auto& worker : workers) {
        if (worker.result_fd < 0) continue;
        fds.push_back({worker.result_fd, POLLIN, 0});
        polled.push_back(&worker);
      }
      if (fds.empty()) return;
      const int ready = ::poll(fds.data(), fds.size(), kProgressMs);
      if (ready < 0 && errno != EINTR) return;
      for (std::size_t k = 0; ready > 0 && k < fds.size(); ++k)
        if (fds[k].revents != 0) Read(*polled[k]);
      report(progress);
    }
  }

  void Read(Worker& worker) {
    if (!worker.reader->Fill()) return Ended(worker);
    while (auto message = worker.reader->Next()) {
      if (!Finish(worker, *message)) return;
      Give(worker);
    }
    // A worker that says what we cannot read is not to be trusted with more.
    if (worker.reader->Broken()) {
      ::kill(worker.pid, SIGKILL);
      Ended(worker);
    }
  }

  // A result: index, "ok" or "failed", key, PCF, what was printed, the
  // counts as five numbers (empty when not counted) and their line.
  bool Finish(Worker& worker, const Message& message) {
    if (message.size() != 8 || !worker.current || message[0] != std::to_string(*worker.current)) {
      ::kill(worker.pid, SIGKILL);
      Ended(worker);
      return false;
    }
    PipelineResult& result = results[*worker.current];
    result.state = message[1] == "ok" ? PipelineResult::State::Ok : PipelineResult::State::Failed;
    result.key = message[2];
    result.pcf = message[3];
    result.out = message[4];
    result.err = message[5];
    std::istringstream numbers(message[6]);
    result.counted = static_cast<bool>(numbers >> result.selected >> result.written >> result.left_out >>
                                       result.partly_written >> result.log_entries);
    result.counts = message[7];
    Count(result);
    worker.current.reset();
    return true;
  }

  void Give(Worker& worker) {
    if (queue.empty()) {
      Close(worker.task_fd);  // its end of file: the worker exits
      return;
    }
    const std::size_t i = queue.front();
    queue.pop_front();
    worker.current = i;
    // A worker gone already shows as its result pipe's end, with this task lost there.
    (void)WriteAll(worker.task_fd, EncodeMessage({std::to_string(i), tasks[i].id, tasks[i].folder}));
  }

  void Ended(Worker& worker) {
    const int status = Reap(worker);
    if (worker.current) Fail(*worker.current, EndOf(status));
    worker.current.reset();
    // The pipelines left get a new worker; each worker that dies takes one
    // pipeline with it, so this ends.
    if (!queue.empty() && Spawn(argv, worker, spawn_error)) Give(worker);
  }

  static int Reap(Worker& worker) {
    Close(worker.task_fd);
    Close(worker.result_fd);
    int status = 0;
    while (worker.pid > 0 && ::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (worker.pid > 0) UnwatchChild(worker.pid);
    worker.pid = -1;
    return status;
  }

  void Fail(std::size_t i, const std::string& why) {
    results[i].state = PipelineResult::State::Failed;
    results[i].err = why + "\n";
    Count(results[i]);
  }

  void Count(const PipelineResult& result) {
    ++progress.done;
    if (result.state == PipelineResult::State::Failed) ++progress.failed;
  }
};

namespace {

// SIGPIPE ignored for as long as the pool runs: a worker that died must not
// take us with it when we write its next task.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &saved_, nullptr); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

}  // namespace

WorkerPool::WorkerPool(std::vector<std::string> worker_argv, std::size_t early) : state_(std::make_unique<State>()) {
  state_->argv = std::move(worker_argv);
  state_->workers.resize(early);
  for (auto& worker : state_->workers) (void)Spawn(state_->argv, worker, state_->spawn_error);
}

WorkerPool::~WorkerPool() {
  // Workers not needed (the project did not load for us) go without a word:
  // what they print while loading is kept for their first result.
  for (auto& worker : state_->workers) {
    if (worker.pid > 0) ::kill(worker.pid, SIGKILL);
    State::Reap(worker);
  }
}

std::vector<PipelineResult> WorkerPool::Run(std::vector<PipelineTask> tasks, std::size_t jobs,
                                            const std::function<void(const PoolProgress&)>& progress) {
  const PipeSignalIgnored ignored;
  State& s = *state_;
  s.tasks = std::move(tasks);
  s.results.assign(s.tasks.size(), PipelineResult());
  s.progress = PoolProgress{0, 0, s.tasks.size()};
  for (std::size_t i = 0; i < s.tasks.size(); ++i) s.queue.push_back(i);
  const std::size_t wanted = std::min(std::max<std::size_t>(jobs, 1), s.tasks.size());
  // More workers than pipelines: the rest go.
  for (std::size_t k = wanted; k < s.workers.size(); ++k) {
    if (s.workers[k].pid > 0) ::kill(s.workers[k].pid, SIGKILL);
    State::Reap(s.workers[k]);
  }
  const std::size_t started = s.workers.size();
  s.workers.resize(wanted);
  for (std::size_t k = started; k < wanted; ++k) (void)Spawn(s.argv, s.workers[k], s.spawn_error);
  for (auto& worker : s.workers)
    if (worker.pid > 0) s.Give(worker);
  s.Loop(progress);
  // Whatever no worker could take (none could be started) fails with why.
  for (const std::size_t i : s.queue)
    s.Fail(i, s.spawn_error.empty() ? "no worker process took it" : s.spawn_error);
  s.queue.clear();
  progress(s.progress);
  return std::move(s.results);
}

}  // namespace pcfgen::cli
