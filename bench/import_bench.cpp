// import-pcf on generated PCFs of 10,000 to 1,000,000 components, without
// the module's run: the import (model and tables, report) and the comparison
// of a PCF with itself that the command makes with the run's PCF. Each
// pipeline of 100 components has a bore, SKEYs and end styles of its own, so
// that the tables grow with the file (the rows the import adds are looked
// up by an index, not by scanning the table): flanges, gaskets with their
// bolts, valves, joint welds, pipes with bends, supports on pipes, olets and
// messages. Besides the time, the heap at its highest (`peak_MiB`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <variant>

#include "heap_count.h"
#include "pcfimport/import_pcf.h"
#include "pcfimport/pcf_compare.h"
#include "pcfread/pcf_reader.h"

namespace {

// Three letters and digits of `n`, for SKEYs and end style codes of their own.
std::string Code(int n, int letters) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s;
  for (int i = 0; i < letters; ++i, n /= 36) s += kDigits[n % 36];
  return s;
}

// Pipelines of 10 stretches of 12 components: FLANGE, GASKET and its BOLT,
// FLANGE, WELD, PIPE with a SUPPORT and an OLET on it, WELD, VALVE and a
// joint message, PIPE, BEND, PIPE; each pipeline at its own bore, with SKEYs
// and end styles of its own.
std::string GeneratePcf(int components) {
  std::ostringstream out;
  out << "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nUNITS-WEIGHT KG\nUNITS-BOLT-DIA MM\n"
         "UNITS-BOLT-LENGTH MM\n";
  constexpr int kPerStretch = 12;
  int written = 0;
  long y = 0;
  for (int line = 0; written < components; ++line) {
    out << "PIPELINE-REFERENCE BENCH-" << line << "\n    PIPING-SPEC S" << line % 97 << "\n";
    const int bore = 15 + line;  // each pipeline's own
    const std::string code = Code(line, 2), skey = Code(line, 3);
    for (int stretch = 0; stretch < 10 && written < components; ++stretch, y += 2000, written += kPerStretch) {
      const auto at = [&](long x, long z, int size) {
        std::ostringstream p;
        p << x << ".00 " << y << ".00 " << z << ".00 " << size;
        return p.str();
      };
      const auto end = [&](long x, long z) { return "    END-POINT " + at(x, z, bore) + "\n"; };
      out << "FLANGE \n" << end(0, 0) << end(100, 0) << "    SKEY F" << skey << "\n    ITEM-CODE F-" << bore << "\n"
          << "GASKET \n" << end(100, 0) << end(103, 0) << "    ITEM-CODE G-" << bore << "\n"
          << "BOLT\n    CO-ORDS " << at(100, 0, bore) << "\n    BOLT-QUANTITY 4\n    BOLT-DIA 16\n"
          << "    BOLT-LENGTH 100\n    ITEM-CODE B-" << bore << "\n"
          << "FLANGE \n" << end(103, 0) << end(203, 0) << "    SKEY F" << skey << "\n    ITEM-CODE F-" << bore << "\n"
          << "WELD\n" << end(203, 0) << end(203, 0) << "    SKEY WW\n    WELD-NUMBER " << written << "\n"
          << "PIPE\n    END-POINT " << at(203, 0, bore) << " " << code << "\n    END-POINT " << at(500, 0, bore) << " "
          << code << "\n    ITEM-CODE P-" << bore << "\n"
          << "SUPPORT\n    CO-ORDS " << at(400, 0, bore) << "\n    SKEY 01HG\n    ITEM-CODE S-" << bore << "\n"
          << "OLET\n    CENTRE-POINT " << at(300, 0, bore) << "\n    BRANCH1-POINT " << at(300, 100, 25)
          << "\n    SKEY OL\n    ITEM-CODE O-" << bore << "\n"
          << "WELD\n" << end(500, 0) << end(500, 0) << "    SKEY WW\n    WELD-NUMBER " << written + 1 << "\n"
          << "VALVE\n" << end(500, 0) << end(700, 0) << "    CENTRE-POINT " << at(600, 0, bore) << "\n    SKEY V"
          << skey << "\n    ITEM-CODE V-" << bore << "\n    SPINDLE-DIRECTION UP\n"
          << "MESSAGE-CIRCLE\n    CO-ORDS " << at(500, 0, bore) << "\n    TEXT CHECK " << line << "\n"
          << "PIPE\n" << end(700, 0) << end(900, 0) << "    ITEM-CODE P-" << bore << "\n"
          << "BEND\n" << end(900, 0) << end(1000, 100) << "    CENTRE-POINT " << at(1000, 0, bore)
          << "\n    SKEY PBBW\n    ITEM-CODE P-" << bore << "\n"
          << "PIPE\n" << end(1000, 100) << end(1000, 600) << "    ITEM-CODE P-" << bore << "\n";
    }
  }
  out << "MATERIALS\n";
  return out.str();
}

pcfread::PcfDocument Read(const std::string& text) {
  std::istringstream in(text);
  return std::get<pcfread::PcfDocument>(pcfread::ReadPcf(in, "bench.pcf"));
}

void Report(benchmark::State& state, std::size_t base) {
  state.counters["peak_MiB"] = static_cast<double>(bench::g_heap_peak - base) / (1024.0 * 1024.0);
  state.counters["bytes/comp"] = static_cast<double>(bench::g_heap_peak - base) / static_cast<double>(state.range(0));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The import of a read PCF: the model, its tables and the report.
void BM_Import(benchmark::State& state) {
  const pcfread::PcfDocument doc = Read(GeneratePcf(static_cast<int>(state.range(0))));
  const std::size_t base = bench::StartHeapPeak();
  std::size_t model = 0;
  for (auto _ : state) {
    const pcfimport::ImportResult result = pcfimport::ImportPcf(doc, "bench.pcf");
    benchmark::DoNotOptimize(pcfimport::RenderReport(result, "bench.pcf"));
    model = result.files.at("model.json").size();
  }
  Report(state, base);
  // Past the 512 MB the loader reads, model.json is cut short (the writer refuses it).
  state.counters["model_MB"] = static_cast<double>(model) / 1e6;
}
BENCHMARK(BM_Import)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The comparison of two PCFs of one text: every record found again.
void BM_Compare(benchmark::State& state) {
  const pcfread::PcfDocument doc = Read(GeneratePcf(static_cast<int>(state.range(0))));
  const std::size_t base = bench::StartHeapPeak();
  for (auto _ : state) {
    const pcfimport::Comparison comparison = pcfimport::ComparePcfs(doc, doc, {});
    benchmark::DoNotOptimize(comparison.Whole());
  }
  Report(state, base);
}
BENCHMARK(BM_Compare)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same on a PCF file named by PCFGEN_IMPORT_PCF (a plant written by
// `pcfgen pcf`, say), read whole as the command reads it; N is its
// component count.
void FileCase(benchmark::State& state, bool compare) {
  auto read = pcfread::ReadPcfFileWhole(std::getenv("PCFGEN_IMPORT_PCF"));
  if (const auto* error = std::get_if<pcfread::PcfError>(&read)) {
    state.SkipWithError(error->Render().c_str());
    return;
  }
  const pcfread::PcfDocument& doc = std::get<pcfread::PcfDocument>(read);
  const std::size_t base = bench::StartHeapPeak();
  for (auto _ : state) {
    if (compare) {
      benchmark::DoNotOptimize(pcfimport::ComparePcfs(doc, doc, {}).Whole());
    } else {
      const pcfimport::ImportResult result = pcfimport::ImportPcf(doc, "file.pcf");
      benchmark::DoNotOptimize(pcfimport::RenderReport(result, "file.pcf"));
    }
  }
  state.counters["N"] = doc.component_count;
  state.counters["peak_MiB"] = static_cast<double>(bench::g_heap_peak - base) / (1024.0 * 1024.0);
  state.counters["bytes/comp"] = static_cast<double>(bench::g_heap_peak - base) / std::max(1, doc.component_count);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("PCFGEN_IMPORT_PCF") != nullptr) {
    benchmark::RegisterBenchmark("BM_ImportFile", FileCase, false)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("BM_CompareFile", FileCase, true)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
