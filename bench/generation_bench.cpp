// A whole GeneratePCF run (header, symbol pass, classification and dispatch)
// on generated models with the demo plant's tables; time must grow linearly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "filehost/model.h"
#include "filehost/session.h"
#include "host/isogen.h"
#include "model_gen.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchRoot() { return fs::temp_directory_path() / ("pcfgen-generation-bench-" + std::to_string(::getpid())); }

// A project per size: a generated model, the demo plant's tables and settings.
const std::string& ProjectOf(std::size_t components) {
  static std::map<std::size_t, std::string> dirs;
  if (auto it = dirs.find(components); it != dirs.end()) return it->second;
  const fs::path dir = BenchRoot() / std::to_string(components);
  if (!pcfgen::bench::WriteModel(dir.string(), components)) std::abort();
  fs::copy(fs::path(PCFGEN_SOURCE_DIR) / "examples" / "demo-plant" / "tables", dir / "tables",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(dir / "isogen" / "Proj" / "Style");
  std::ofstream(dir / "project.toml") << "[isogen]\nroot = \"isogen\"\nproject = \"isogen/Proj\"\n"
                                         "style = \"isogen/Proj/Style\"\nerror_log = \"isogen/Proj/ErrorLog.txt\"\n"
                                         "[switches]\nLA_3DF_PCFGeneration = true\nLA_3DF_PCFGeneStep2 = true\n";
  return dirs.emplace(components, dir.string()).first->second;
}

void BM_GeneratePcf(benchmark::State& state) {
  const auto components = static_cast<std::size_t>(state.range(0));
  const std::string& dir = ProjectOf(components);
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(dir, errors);
  if (!session) {
    state.SkipWithError("the generated project did not load");
    return;
  }
  {
    auto& model = session->GetModel();
    ORNListValORNBaseUnknown_var parts;
    for (const auto& id : model.PipelineIds())
      for (const auto& part : model.ListPipelineParts(id)) parts.Append(part);
    auto generator = Query<ORNIL3dISOGenCreate>(model.Root());
    if (!generator || FAILED(generator->SetInputObjects(model.Root().Get(), parts, nullptr, nullptr))) {
      state.SkipWithError("no generator");
      return;
    }
    const std::string pcf = dir + "/out.pcf", log = dir + "/out.log";
    for (auto _ : state) {
      ORNUnicodeString key;
      bool split = false;
      benchmark::DoNotOptimize(generator->GeneratePCF(pcf, log, key, &split));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GeneratePcf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(BenchRoot(), ec);
  }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
