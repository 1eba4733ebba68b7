// Time to load model.json as the model grows; loading should stay linear.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <unistd.h>

#include "filehost/model.h"
#include "model_gen.h"

namespace {

// One generated project per size, written before the first timed run.
const std::string& ProjectOf(std::size_t components) {
  static std::map<std::size_t, std::string> dirs;
  auto it = dirs.find(components);
  if (it != dirs.end()) return it->second;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("pcfgen-model-bench-" + std::to_string(::getpid())) / std::to_string(components);
  if (!pcfgen::bench::WriteModel(dir.string(), components)) std::abort();
  return dirs.emplace(components, dir.string()).first->second;
}

void BM_LoadModel(benchmark::State& state) {
  const auto components = static_cast<std::size_t>(state.range(0));
  const std::string& dir = ProjectOf(components);
  for (auto _ : state) {
    filehost::LoadErrors errors;
    auto model = filehost::LoadModel(dir, errors);
    if (!model || !errors.empty()) {
      state.SkipWithError("the generated model did not load");
      break;
    }
    benchmark::DoNotOptimize(model.get());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadModel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("pcfgen-model-bench-" + std::to_string(::getpid())),
                                ec);
  }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
