// Throughput of the PCF co-ordinate line writers in both write methods, beside
// a plain buffered write of the same bytes, so the cost of the pieces shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "output/pcf_output.h"
#include "output/pcf_sink.h"
#include "output/point_lines.h"

namespace {

constexpr int kLinesPerRecord = 5;
constexpr const char* kSink = "/dev/null";

// Millimetres: the metric decimals.
pcf::RunUnits MetricUnits() {
  pcf::RunUnits units;
  units.metric = true;
  return units;
}
const pcf::RunUnits kUnits = MetricUnits();

// A component's worth of lines, as a record writer produces them.
void WriteRecord(std::ostream* old_stream, double shift) {
  const pcf::PcfSink stream(pcf::ThePcfOutput(), old_stream, kUnits);
  const double a[3] = {1000.0 + shift, 2000.5, 3.25};
  const double b[3] = {1250.0 + shift, 2000.5, 3.25};
  const double c[3] = {1125.0 + shift, 2125.75, 3.25};
  (void)pcf::WriteEndPoint(a, 50.8, "BW", stream);
  (void)pcf::WriteEndPoint(b, 50.8, "BW", stream);
  (void)pcf::WriteCentrePoint(c, stream);
  (void)pcf::WriteBranch1Point(c, 25.4, "BW", stream);
  (void)pcf::WriteCoOrds(c, stream);
}

void Prepare(bool old_method) {
  auto& out = pcf::ThePcfOutput();
  out.Reset();
  out.old_write_method = old_method;
}

void BM_NewMethod(benchmark::State& state) {
  Prepare(false);
  auto& out = pcf::ThePcfOutput();
  if (FAILED(out.OpenPcfFile(ORNUnicodeString(kSink)))) {
    state.SkipWithError("cannot open /dev/null through ORNFOpen");
    return;
  }
  double shift = 0.0;
  for (auto _ : state) WriteRecord(nullptr, shift += 0.5);
  if (FAILED(out.ClosePcfFile())) state.SkipWithError("close reported a write failure");
  state.SetItemsProcessed(state.iterations() * kLinesPerRecord);
}
BENCHMARK(BM_NewMethod);

void BM_OldMethod(benchmark::State& state) {
  Prepare(true);
  std::ofstream stream(kSink, std::ios::out | std::ios::trunc);
  double shift = 0.0;
  for (auto _ : state) WriteRecord(&stream, shift += 0.5);
  stream.close();
  if (stream.fail()) state.SkipWithError("close reported a write failure");
  state.SetItemsProcessed(state.iterations() * kLinesPerRecord);
  pcf::ThePcfOutput().old_write_method = false;
}
BENCHMARK(BM_OldMethod);

// The same bytes, formatted beforehand, written with stdio's buffering: the
// floor that any writer is measured against.
void BM_PlainBufferedWrite(benchmark::State& state) {
  Prepare(true);
  std::ostringstream text;
  WriteRecord(&text, 0.5);
  const std::string bytes = text.str();
  pcf::ThePcfOutput().old_write_method = false;
  std::FILE* f = std::fopen(kSink, "w");
  if (f == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  state.SetItemsProcessed(state.iterations() * kLinesPerRecord);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_PlainBufferedWrite);

// The same lines formatted with snprintf ("C" locale) into stdio: what a
// straightforward writer that formats as it goes costs.
void BM_SnprintfAndBufferedWrite(benchmark::State& state) {
  std::FILE* f = std::fopen(kSink, "w");
  if (f == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  char line[128];
  double shift = 0.0;
  for (auto _ : state) {
    shift += 0.5;
    const double x = 1000.0 + shift, x2 = 1250.0 + shift, xc = 1125.0 + shift;
    int n = std::snprintf(line, sizeof line, "    END-POINT %.2f %.2f %.2f %d %s \n", x, 2000.5, 3.25, 50, "BW");
    std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    n = std::snprintf(line, sizeof line, "    END-POINT %.2f %.2f %.2f %d %s \n", x2, 2000.5, 3.25, 50, "BW");
    std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    n = std::snprintf(line, sizeof line, "    CENTRE-POINT %.2f %.2f %.2f  \n", xc, 2125.75, 3.25);
    std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    n = std::snprintf(line, sizeof line, "    BRANCH1-POINT %.2f %.2f %.2f %d %s \n", xc, 2125.75, 3.25, 25, "BW");
    std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    n = std::snprintf(line, sizeof line, "    CO-ORDS %.2f %.2f %.2f\n", xc, 2125.75, 3.25);
    std::fwrite(line, 1, static_cast<std::size_t>(n), f);
  }
  std::fclose(f);
  state.SetItemsProcessed(state.iterations() * kLinesPerRecord);
}
BENCHMARK(BM_SnprintfAndBufferedWrite);

}  // namespace

BENCHMARK_MAIN();
