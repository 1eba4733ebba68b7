// A whole GeneratePCF run (header, symbol pass, classification and dispatch)
// on generated models with the demo plant's tables, in pipelines of 60 parts
// and as one long pipeline; time must grow linearly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "generate_pcf_run.h"
#include "host/isogen.h"
#include "model_gen.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchRoot() { return fs::temp_directory_path() / ("pcfgen-generation-bench-" + std::to_string(::getpid())); }

enum class Shape { ManyPipelines, OnePipeline };

// A project per shape and size: a generated model, the demo plant's tables
// and settings. One pipeline is one line and one spool holding all the parts, which
// the header's spool pass walks with the step-3 switch on.
const std::string& ProjectOf(Shape shape, std::size_t components) {
  static std::map<std::pair<Shape, std::size_t>, std::string> dirs;
  const auto key = std::make_pair(shape, components);
  if (auto it = dirs.find(key); it != dirs.end()) return it->second;
  const bool one = shape == Shape::OnePipeline;
  const fs::path dir = BenchRoot() / ((one ? "one-" : "many-") + std::to_string(components));
  const std::size_t per_pipeline = one ? components : pcfgen::bench::kPartsPerPipeline;
  if (!pcfgen::bench::WriteModel(dir.string(), components, nullptr, per_pipeline)) std::abort();
  fs::copy(fs::path(PCFGEN_SOURCE_DIR) / "examples" / "demo-plant" / "tables", dir / "tables",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(dir / "isogen" / "Proj" / "Style");
  std::ofstream(dir / "project.toml") << "[isogen]\nroot = \"isogen\"\nproject = \"isogen/Proj\"\n"
                                         "style = \"isogen/Proj/Style\"\nerror_log = \"isogen/Proj/ErrorLog.txt\"\n"
                                         "[switches]\nLA_3DF_PCFGeneration = true\nLA_3DF_PCFGeneStep2 = true\n"
                                      << (one ? "LA_3DF_PCFExtraStep3 = true\n" : "");
  return dirs.emplace(key, dir.string()).first->second;
}

void GeneratePcf(benchmark::State& state, Shape shape) {
  pcfgen::bench::RunGeneratePcf(state, ProjectOf(shape, static_cast<std::size_t>(state.range(0))), false);
}

void BM_GeneratePcf(benchmark::State& state) { GeneratePcf(state, Shape::ManyPipelines); }
BENCHMARK(BM_GeneratePcf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// All parts on one line: membership in the selection and among the spool
// parts already seen must stay constant time per part.
void BM_GeneratePcfOnePipeline(benchmark::State& state) { GeneratePcf(state, Shape::OnePipeline); }
BENCHMARK(BM_GeneratePcfOnePipeline)
    ->Arg(5750)
    ->Arg(23000)
    ->Arg(92000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(BenchRoot(), ec);
  }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
