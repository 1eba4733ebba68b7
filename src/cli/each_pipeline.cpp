// pcfgen generate --each-pipeline: the pipelines to generate, each one's
// folder, the workers' progress on a terminal and the summary at the end.
#include "cli/each_pipeline.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "cli/host_setup.h"
#include "cli/run_report.h"
#include "cli/worker_pool.h"
#include "filehost/model/model.h"
#include "filehost/project/project_file.h"
#include "filehost/project/session.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

bool OptionsFit(const GenerateOptions& options) {
  const SelectionOptions& selection = options.run.selection;
  const char* other = selection.all ? "--all (one PCF of every pipeline)"
                      : !selection.pipeline.empty() ? "--pipeline (use --pipelines-from FILE for some pipelines)"
                      : !selection.ids.empty()      ? "--select"
                                                    : nullptr;
  if (other != nullptr) {
    std::cerr << "--each-pipeline selects each pipeline in turn; it cannot go with " << other << '\n';
    return false;
  }
  if (options.run.json) {
    std::cerr << "--each-pipeline prints a table of the pipelines' runs; --json is the outcome of one run\n";
    return false;
  }
  if (options.jobs < 1) {
    std::cerr << "--jobs: " << options.jobs << " is no number of worker processes; give 1 or more\n";
    return false;
  }
  if (options.out.empty() && !options.list_pipelines) {
    std::cerr << "--each-pipeline needs --out DIR: each pipeline's files go to DIR/<pipeline>/\n";
    return false;
  }
  return true;
}

// A folder name for each pipeline id, the same whichever pipelines a run
// generates (so that the tasks of an array job agree): bytes other than
// letters, digits, '.', '-', '_' and those of UTF-8 characters become '_',
// so no name holds a path; a leading '.' gets a '_' before it ("..",
// hidden names); names that meet (on case too, for file systems that ignore
// it) take "~2", "~3", …, which no name of the first kind can hold.
std::vector<std::string> FolderNames(const std::vector<std::string>& ids) {
  constexpr std::size_t kLongest = 200;
  std::vector<std::string> names;
  std::set<std::string> taken;
  const auto key = [](std::string name) {
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
  };
  for (const std::string& id : ids) {
    std::string name;
    for (const char c : id) {
      const auto byte = static_cast<unsigned char>(c);
      const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || byte >= 0x80;
      name += kept ? c : '_';
    }
    if (name.empty() || name[0] == '.') name.insert(0, "_");
    if (name.size() > kLongest) {
      std::size_t cut = kLongest;
      while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
      name.resize(cut);
    }
    std::string unique = name;
    for (int n = 2; taken.count(key(unique)) != 0; ++n) unique = name + "~" + std::to_string(n);
    taken.insert(key(unique));
    names.push_back(unique);
  }
  return names;
}

// A list of pipelines is read whole, and only from a regular file this large.
constexpr std::size_t kPipelineListLimitMb = 16;
// Unknown names said one by one, then counted.
constexpr int kUnknownShown = 20;
// How much of a line a message shows.
constexpr std::size_t kLineShown = 120;

std::string Shown(const std::string& line) {
  if (line.size() <= kLineShown) return line;
  std::size_t cut = kLineShown;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return line.substr(0, cut) + "… (" + std::to_string(line.size()) + " bytes)";
}

// The pipelines FILE names, one id or name a line (blank lines and lines
// starting with '#' skipped), as flags on the model's pipeline list.
bool ReadPipelineList(const filehost::Model& model, const std::string& file, std::vector<bool>& chosen) {
  const filehost::FileText read = filehost::ReadProjectFile(file, kPipelineListLimitMb);
  if (!read.Ok()) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec)))
      std::cerr << "--pipelines-from: cannot read " << file << '\n';
    else
      std::cerr << "--pipelines-from: " << file << ' ' << read.problem << '\n';
    return false;
  }
  const std::vector<std::string> ids = model.PipelineIds();
  std::istringstream in(read.text);
  std::string line;
  int unknown = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> named = PipelinesNamed(model, line);
    if (named.empty() && ++unknown <= kUnknownShown)
      std::cerr << file << ':' << number << ": no pipeline \"" << Shown(line) << "\" in model.json\n";
    for (const auto& id : named) chosen[std::find(ids.begin(), ids.end(), id) - ids.begin()] = true;
  }
  if (unknown > kUnknownShown)
    std::cerr << file << ": and " << unknown - kUnknownShown << " more lines that name no pipeline\n";
  return unknown == 0;
}

// The worker's command line: this command's project, module and run options.
std::vector<std::string> WorkerArguments(const GenerateOptions& options, const fs::path& out) {
  std::vector<std::string> argv{"pcfgen", "generate", options.run.project, "--each-pipeline", "--worker",
                                "--out", out.string()};
  if (!options.run.module.empty()) argv.insert(argv.end(), {"--module", options.run.module});
  if (options.kind >= 0) argv.insert(argv.end(), {"--kind", std::to_string(options.kind)});
  if (options.split_points) argv.push_back("--split-points");
  if (options.run_isogen) argv.push_back("--run-isogen");
  if (options.import_drawings) argv.push_back("--import");
  return argv;
}

// The CPUs this process may run on (taskset, cgroups' cpusets).
std::size_t UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// A number in kB from a "Name:   123 kB" line of /proc/self/status or
// /proc/meminfo; 0 when there is none.
std::uint64_t ProcKb(const char* file, const std::string& name) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, name.size() + 1, name + ":") == 0) return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10);
  return 0;
}

// Bytes this process may still take: what the system has available, less
// when a cgroup (a container, a batch job) allows less; 0 when unknown.
std::uint64_t AvailableMemory() {
  std::uint64_t available = ProcKb("/proc/meminfo", "MemAvailable") << 10;
  std::ifstream max_file("/sys/fs/cgroup/memory.max"), current_file("/sys/fs/cgroup/memory.current");
  std::string max_text;
  std::uint64_t current = 0;
  if (max_file >> max_text && max_text != "max" && current_file >> current) {
    const std::uint64_t max = std::strtoull(max_text.c_str(), nullptr, 10);
    const std::uint64_t left = max > current ? max - current : 0;
    if (available == 0 || left < available) available = left;
  }
  return available;
}

// How many workers run: no more than asked, than pipelines, than CPUs, nor
// than the memory holds, at about what this process holds with the project
// loaded, twice over for a run's own records. Says why when fewer than asked.
std::size_t WorkerCount(std::size_t asked, std::size_t pipelines) {
  std::size_t jobs = std::min(asked, pipelines);
  const std::size_t cpus = UsableCpus();
  if (jobs > cpus) {
    std::cerr << "--jobs " << asked << ": " << cpus << (cpus == 1 ? " worker" : " workers")
              << ", one for each CPU this process may use\n";
    jobs = cpus;
  }
  const std::uint64_t per_worker = 2 * (ProcKb("/proc/self/status", "VmRSS") << 10);
  const std::uint64_t available = AvailableMemory();
  if (per_worker > 0 && available > 0) {
    const auto fit = static_cast<std::size_t>(std::max<std::uint64_t>(1, available * 3 / 4 / per_worker));
    if (jobs > fit) {
      std::cerr << "--jobs " << asked << ": " << fit << (fit == 1 ? " worker" : " workers") << ", as "
                << (available >> 20) << " MB of memory is available and a worker takes about " << (per_worker >> 20)
                << " MB\n";
      jobs = fit;
    }
  }
  return std::max<std::size_t>(jobs, 1);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string Indented(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    out += "  " + text.substr(at, end == std::string::npos ? std::string::npos : end - at) + '\n';
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

void PrintSummary(const std::vector<PipelineTask>& tasks, const std::vector<PipelineResult>& results) {
  const auto outcome = [](const PipelineResult& r) { return r.state == PipelineResult::State::Ok ? "ok" : "failed"; };
  const auto dash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
  // What each run counted: "written" as written of handed, "-" for a run that wrote no error log.
  const auto counted = [](const PipelineResult& r, std::size_t n) { return r.counted ? std::to_string(n) : "-"; };
  const auto written = [](const PipelineResult& r) {
    return r.counted ? std::to_string(r.written) + "/" + std::to_string(r.selected) : std::string("-");
  };
  std::vector<std::vector<std::string>> rows = {
      {"pipeline", "outcome", "error key", "written", "left out", "partly", "log", "PCF"}};
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const PipelineResult& r = results[i];
    rows.push_back({tasks[i].id, outcome(r), dash(r.key), written(r), counted(r, r.left_out),
                    counted(r, r.partly_written), counted(r, r.log_entries), dash(r.pcf)});
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c + 1 < row.size(); ++c) line += row[c] + std::string(widths[c] - row[c].size() + 2, ' ');
    std::cout << line << row.back() << '\n';
  }
  // The components each run did not write whole, by name.
  for (std::size_t i = 0; i < tasks.size(); ++i)
    if (results[i].left_out + results[i].partly_written > 0)
      std::cout << "pipeline " << tasks[i].id << ": " << results[i].counts << '\n';
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (results[i].state == PipelineResult::State::Ok) continue;
    std::cerr << "pipeline " << tasks[i].id << " failed"
              << (results[i].key.empty() ? std::string() : " (" + results[i].key + ")") << ":\n"
              << Indented(results[i].out + results[i].err);
  }
}

}  // namespace

int RunEachPipeline(const GenerateOptions& options) {
  if (!OptionsFit(options)) return kExitBadInput;
  std::error_code ec;
  const fs::path out = options.list_pipelines ? fs::path() : fs::absolute(options.out, ec).lexically_normal();
  const auto start = std::chrono::steady_clock::now();
  // The workers load the project while we do; more than the cores would
  // only wait, and there may be fewer pipelines than --jobs.
  std::optional<WorkerPool> pool;
  if (!options.list_pipelines)
    pool.emplace(WorkerArguments(options, out), std::min(static_cast<std::size_t>(options.jobs), UsableCpus()));
  std::vector<PipelineTask> tasks;
  std::size_t worker_count = 1;
  {
    // The module is loaded too, so that a module that cannot be is said once, here.
    HostSetup host;
    if (!SetUpHost(options.run.project, options.run.module, host)) return kExitBadInput;
    const filehost::Model& model = host.session->GetModel();
    const std::vector<std::string> ids = model.PipelineIds();
    if (ids.empty()) {
      std::cerr << options.run.project << ": model.json holds no pipelines; --each-pipeline has nothing to generate\n";
      return kExitBadInput;
    }
    std::vector<bool> chosen(ids.size(), options.pipelines_from.empty());
    if (!options.pipelines_from.empty() && !ReadPipelineList(model, options.pipelines_from, chosen))
      return kExitBadInput;
    const std::vector<std::string> folders = FolderNames(ids);
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (chosen[i]) tasks.push_back({ids[i], folders[i]});
    if (tasks.empty()) {
      std::cerr << "--pipelines-from: " << options.pipelines_from << " names no pipeline\n";
      return kExitBadInput;
    }
    // Measured with the project loaded, as a worker holds it.
    if (!options.list_pipelines) worker_count = WorkerCount(static_cast<std::size_t>(options.jobs), tasks.size());
  }
  if (options.list_pipelines) {
    for (const auto& task : tasks) std::cout << task.id << '\n';
    return kExitOk;
  }
  fs::create_directories(out, ec);
  if (ec || !fs::is_directory(out, ec)) {
    std::cerr << "--out: cannot make the directory " << options.out << (ec ? ": " + ec.message() : "") << '\n';
    return kExitBadInput;
  }
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const int jobs = static_cast<int>(worker_count);
  auto drawn = start - std::chrono::seconds(1);
  const auto progress = [&](const PoolProgress& p) {
    // Redrawn a few times a second at most: a thousand quick pipelines need not be a thousand lines.
    if (!terminal || (std::chrono::steady_clock::now() - drawn < std::chrono::milliseconds(100) && p.done < p.total))
      return;
    drawn = std::chrono::steady_clock::now();
    std::fprintf(stderr, "\r%zu/%zu pipelines done, %zu failed, %.1f s\x1b[K", p.done, p.total, p.failed,
                 Seconds(start));
    std::fflush(stderr);
  };
  const std::vector<PipelineResult> results = pool->Run(tasks, static_cast<std::size_t>(jobs), progress);
  if (terminal) std::fputs("\r\x1b[K", stderr);

  PrintSummary(tasks, results);
  WriteEachPipelineIndex(out, tasks, results);
  const auto failed = static_cast<std::size_t>(std::count_if(results.begin(), results.end(), [](const auto& r) {
    return r.state != PipelineResult::State::Ok;
  }));
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f", Seconds(start));
  std::cout << tasks.size() << (tasks.size() == 1 ? " pipeline: " : " pipelines: ") << tasks.size() - failed
            << " succeeded, " << failed << " failed, in " << elapsed << " s by " << jobs
            << (jobs == 1 ? " worker" : " workers") << '\n';
  return failed == 0 ? kExitOk : kExitRunFailed;
}

}  // namespace pcfgen::cli
