// pcfgen lint on generated PCFs of 10,000 to 1,000,000 components: runs of
// pipes, every tenth with a branch pipe written before its set-on, so that
// the ends are checked pair by pair and each pipeline's web is built, in
// pipelines of 100 and in one pipeline of them all; and in other writers'
// shapes (no MATERIALS, messages without CO-ORDS, header lines at the
// margin, markers pcfgen does not write, Windows-1252 text), whose notes
// take their own paths. Besides the time, the heap the
// lint holds at its highest beyond the text (`peak_MiB`, `bytes/comp`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "heap_count.h"
#include "pcfread/pcf_lint.h"

namespace {

// Pipelines of `per_line` pipes (one pipeline of them all when 0), every
// tenth pipe with a branch pipe written after the pipeline's run, before its
// set-on.
std::string GeneratePcf(int components, int per_line) {
  if (per_line <= 0) per_line = components;
  std::ostringstream out;
  out << "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\n";
  for (int line = 0; line < components; line += per_line) {
    const int end = std::min(components, line + per_line);
    out << "PIPELINE-REFERENCE BENCH-" << line << "\n";
    for (int i = line; i < end; ++i)
      out << "PIPE\n    END-POINT " << i * 1000 << ".00 0.00 0.00 100\n    END-POINT " << (i + 1) * 1000
          << ".00 0.00 0.00 100\n    ITEM-CODE P-100\n";
    for (int i = line; i < end; i += 10) {
      const int x = i * 1000 + 500;
      out << "PIPE\n    END-POINT " << x << ".00 0.00 57.15 50\n    END-POINT " << x
          << ".00 0.00 500.00 50\n    ITEM-CODE P-50\nTEE-SET-ON\n    CENTRE-POINT " << x
          << ".00 0.00 0.00 100\n    BRANCH1-POINT " << x << ".00 0.00 57.15 50\n    ITEM-CODE TSO-50\n";
    }
  }
  out << "MATERIALS\nITEM-CODE P-100\nITEM-CODE P-50\nITEM-CODE TSO-50\n";
  return out.str();
}

// Pipelines of 100 pipes as other writers write them: the notes they get
// are one for the Windows-1252 text, one for the missing MATERIALS, one a
// pipeline for its header line at the margin and one for each message
// (every tenth pipe).
std::string GenerateForeignPcf(int components) {
  std::ostringstream out;
  out << "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nUNITS-WEIGHT KGS\n";
  for (int i = 0; i < components; ++i) {
    if (i % 100 == 0) out << "PIPELINE-REFERENCE BENCH-" << i << "\nDATE-MDY 12/31/2026\n    PIPING-SPEC A1A\n";
    if (i % 10 == 0) out << "MESSAGE-SQUARE\n    TEXT HOLD " << i << "\n";
    out << "PIPE\n    END-POINT " << i * 1000 << ".00 0.00 0.00 100\n    END-POINT " << (i + 1) * 1000
        << ".00 0.00 0.00 100\n    ITEM-CODE P-100\n    UID " << i << "\n    WEIGHT 25.5\n"
        << "    COMPONENT-ATTRIBUTE1 700 KPA\n    ITEM-DESCRIPTION PIPE 100 \x96 120\xB0" "C\n";
    if (i % 10 == 5) out << "FLOW-ARROW\n    CO-ORDS " << i * 1000 + 500 << ".00 0.00 0.00\n    DIRECTION EAST\n";
  }
  return out.str();
}

void Lint(benchmark::State& state, const std::string& text, std::size_t notes) {
  // Once untimed, so that every size is timed on memory the process has had
  // before: a single cold run of the largest would count the kernel's first
  // touch of each page, which the smaller sizes' many runs do not.
  benchmark::DoNotOptimize(pcfread::LintPcfText(text, "bench.pcf", {}));
  for (auto _ : state) {
    const std::size_t base = bench::StartHeapPeak();
    const pcfread::LintReport report = pcfread::LintPcfText(text, "bench.pcf", {});
    const double peak = static_cast<double>(bench::g_heap_peak - base);
    if (report.Problems() != 0) state.SkipWithError(report.findings.front().Render().c_str());
    if (report.Notes() != notes) state.SkipWithError("not the notes the text has");
    state.counters["peak_MiB"] = peak / (1 << 20);
    state.counters["bytes/comp"] = peak / static_cast<double>(state.range(0));
    benchmark::DoNotOptimize(report);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Pipelines of 100 pipes, as plants are cut into lines.
void BM_LintPcf(benchmark::State& state) { Lint(state, GeneratePcf(static_cast<int>(state.range(0)), 100), 0); }
BENCHMARK(BM_LintPcf)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One pipeline of them all: the ends check's web of the whole line.
void BM_LintOneLine(benchmark::State& state) { Lint(state, GeneratePcf(static_cast<int>(state.range(0)), 0), 0); }
BENCHMARK(BM_LintOneLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LintForeignPcf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Lint(state, GenerateForeignPcf(n), 2 + static_cast<std::size_t>(n / 100 + n / 10));
}
BENCHMARK(BM_LintForeignPcf)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
