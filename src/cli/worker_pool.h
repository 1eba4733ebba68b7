// The worker processes of `pcfgen generate --each-pipeline`: up to N copies
// of this program, each loading the project once and generating the
// pipelines it is handed one at a time from a queue, so that a slow pipeline
// holds up only its own worker and a worker that dies loses only the
// pipeline it was on.
#pragma once

#include <cstddef>
#include <functional>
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
};

struct PoolProgress {
  std::size_t done = 0;
  std::size_t failed = 0;
  std::size_t total = 0;
};

// Runs every task in workers started as `worker_argv` (this program's
// arguments; the program is /proc/self/exe), at most `jobs` at a time, and
// returns a result for each task in task order. `progress` is called after
// each pipeline and about every quarter second.
std::vector<PipelineResult> RunInWorkers(const std::vector<std::string>& worker_argv,
                                         const std::vector<PipelineTask>& tasks, int jobs,
                                         const std::function<void(const PoolProgress&)>& progress);

}  // namespace pcfgen::cli
