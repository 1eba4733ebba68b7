// The worker processes of `pcfgen generate --each-pipeline`: up to N copies
// of this program, each loading the project once and generating the
// pipelines it is handed one at a time from a queue, so that a slow pipeline
// holds up only its own worker and a worker that dies loses only the
// pipeline it was on.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcfgen::cli {

// The descriptors a worker reads its pipelines from and writes its results to.
inline constexpr int kWorkerTaskFd = 3;
inline constexpr int kWorkerResultFd = 4;

struct PipelineTask {
  std::string id;
  std::string folder;  // the folder of its files, under --out
};

struct PipelineResult {
  enum class State { NotRun, Ok, Failed };
  State state = State::NotRun;
  std::string key;  // the run's error key; empty when it gave none
  std::string pcf;  // the PCF it finished; empty when none
  std::string out;  // what the run printed, as `pcfgen generate --pipeline` prints it
  std::string err;
  // The run's counts, when it wrote its error log: components handed to it,
  // written, left out and partly written, and log entries; and their line.
  bool counted = false;
  std::size_t selected = 0, written = 0, left_out = 0, partly_written = 0, log_entries = 0;
  std::string counts;
};

struct PoolProgress {
  std::size_t done = 0;
  std::size_t failed = 0;
  std::size_t total = 0;
};

// The workers, started as `worker_argv` (this program's arguments; the
// program is /proc/self/exe). The first `early` start as soon as the pool is
// made, so that they load the project while the caller does.
class WorkerPool {
 public:
  WorkerPool(std::vector<std::string> worker_argv, std::size_t early);
  // Stops the workers still running.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs every task in `jobs` workers (no more than there are tasks), one
  // at a time in each, and returns a result for each in task order.
  // `progress` is called after each pipeline and about every quarter second.
  std::vector<PipelineResult> Run(std::vector<PipelineTask> tasks, std::size_t jobs,
                                  const std::function<void(const PoolProgress&)>& progress);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pcfgen::cli
