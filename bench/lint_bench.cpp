// pcfgen lint on generated PCFs of 10,000 and 100,000 components: a run of
// pipes, every tenth with a branch pipe written before its set-on, so that
// the ends are checked pair by pair and the pipeline's web is built.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "pcfread/pcf_lint.h"

namespace {

std::string GeneratePcf(int components) {
  std::ostringstream out;
  out << "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE BENCH-1\n";
  for (int i = 0; i < components; ++i)
    out << "PIPE\n    END-POINT " << i * 1000 << ".00 0.00 0.00 100\n    END-POINT " << (i + 1) * 1000
        << ".00 0.00 0.00 100\n    ITEM-CODE P-100\n";
  for (int i = 0; i < components; i += 10) {
    const int x = i * 1000 + 500;
    out << "PIPE\n    END-POINT " << x << ".00 0.00 57.15 50\n    END-POINT " << x
        << ".00 0.00 500.00 50\n    ITEM-CODE P-50\nTEE-SET-ON\n    CENTRE-POINT " << x
        << ".00 0.00 0.00 100\n    BRANCH1-POINT " << x << ".00 0.00 57.15 50\n    ITEM-CODE TSO-50\n";
  }
  out << "MATERIALS\nITEM-CODE P-100\nITEM-CODE P-50\nITEM-CODE TSO-50\n";
  return out.str();
}

void BM_LintPcf(benchmark::State& state) {
  const std::string text = GeneratePcf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const pcfread::LintReport report = pcfread::LintPcfText(text, "bench.pcf", {});
    if (!report.findings.empty()) state.SkipWithError(report.findings.front().Render().c_str());
    benchmark::DoNotOptimize(report);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LintPcf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
