// Time to load model.json as the model grows; loading should stay linear.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "filehost/model/json_document.h"
#include "filehost/model/model.h"
#include "filehost/model/model_reader.h"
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

// The two ways a model is read, side by side on the same text: the fast
// parse every good file takes, and the line-tracking one that a file with a
// problem is read again with for its messages.
void BM_ReadModelPath(benchmark::State& state) {
  const bool tracked = state.range(1) != 0;
  std::string text = pcfgen::bench::GenerateModelText(static_cast<std::size_t>(state.range(0)));
  text.reserve(text.size() + filehost::json::kPadding);
  for (auto _ : state) {
    filehost::LoadErrors errors;
    auto model = tracked ? filehost::ReadModelTracked(text, "model.json", errors)
                         : filehost::ReadModelFast(text, text.capacity(), "model.json");
    if (!model) {
      state.SkipWithError("the generated model did not load");
      break;
    }
    benchmark::DoNotOptimize(model.get());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadModelPath)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"components", "tracked"})
    ->Unit(benchmark::kMillisecond);

// One pipeline of N parts, indented or on one line (as most JSON writers
// write it): the lines of its objects are counted once over the text, so
// both stay linear in N.
void BM_ReadOnePipeline(benchmark::State& state) {
  const auto parts = static_cast<std::size_t>(state.range(0));
  const auto layout = state.range(1) != 0 ? pcfgen::bench::Layout::OneLine : pcfgen::bench::Layout::AsWritten;
  std::string text = pcfgen::bench::LaidOut(pcfgen::bench::GenerateModelText(parts, parts), layout);
  text.reserve(text.size() + filehost::json::kPadding);
  for (auto _ : state) {
    auto model = filehost::ReadModelFast(text, text.capacity(), "model.json");
    if (!model) {
      state.SkipWithError("the generated model did not load");
      break;
    }
    benchmark::DoNotOptimize(model.get());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadOnePipeline)
    ->ArgsProduct({{5750, 23000, 92000}, {0, 1}})
    ->ArgNames({"parts", "one_line"})
    ->Unit(benchmark::kMillisecond);

// One object with N attributes, or one part with N ports: the duplicate-key
// and port-name checks must stay linear in N.
std::string WideModel(std::size_t n, bool ports) {
  std::string text = R"({"equipment": [{"id": "E", "type": "T", )";
  text += ports ? R"("ports": [)" : R"("attributes": {)";
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    const std::string name = "n" + std::to_string(i);
    text += ports ? R"({"name": ")" + name + R"(", "position": [0, 0, 0], "direction": [1, 0, 0]})"
                  : "\"" + name + "\": \"v\"";
  }
  text += ports ? "]}]}" : "}}]}";
  return text;
}

void BM_ReadWideObject(benchmark::State& state) {
  const std::string text = WideModel(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    filehost::LoadErrors errors;
    auto model = filehost::ReadModel(text, "model.json", errors);
    if (!model) {
      state.SkipWithError("the wide model did not load");
      break;
    }
    benchmark::DoNotOptimize(model.get());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadWideObject)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"members", "ports"})
    ->Unit(benchmark::kMillisecond);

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
