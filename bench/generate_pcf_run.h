// A whole GeneratePCF run of every pipeline part of a project, timed per
// iteration; the benchmarks that time the run share it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "host/isogen.h"

namespace pcfgen::bench {

// Opens `dir`, selects every pipeline part and runs GeneratePCF once per
// iteration into `dir`/out.pcf. With `skip_failed_runs` a failed run ends
// the benchmark with an error instead of being timed.
inline void RunGeneratePcf(benchmark::State& state, const std::string& dir, bool skip_failed_runs) {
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
      const HRESULT hr = generator->GeneratePCF(pcf, log, key, &split);
      benchmark::DoNotOptimize(hr);
      if (skip_failed_runs && FAILED(hr)) state.SkipWithError("the run failed");
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}

}  // namespace pcfgen::bench
