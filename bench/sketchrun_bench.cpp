// sketchrun on generated PCFs: reading, drawing the sheets, writing DXF and
// PDF, and the whole run (DXF, PDF and an SVG per sheet), for 1,000 and
// 10,000 components.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "output.h"
#include "pcfread/pcf_reader.h"
#include "sketch.h"

namespace {

namespace fs = std::filesystem;

// A snake of pipes, elbows, flanges, valves, tees and supports climbing in z.
std::string GeneratePcf(int components) {
  // x, y, z hold the open end of the run, and each part but a support starts there and moves it
  // on. Sixteen components advance it 3,500 mm in x and 3,500 mm in y, as two of them are
  // supports.
  std::ostringstream out;
  out << "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE BENCH-1\n";
  double x = 0, y = 0, z = 0;
  auto point = [&out](const char* label, double px, double py, double pz) {
    out << "    " << label << ' ' << px << ' ' << py << ' ' << pz << " 100 BW \n";
  };
  // The code below tells kinds apart by their first letter alone, so the eight must keep different
  // ones.
  static const char* const kinds[] = {"PIPE", "ELBOW", "FLANGE ", "VALVE", "TEE", "SUPPORT", "GASKET ", "WELD"};
  for (int i = 0; i < components; ++i) {
    const char* kind = kinds[i % 8];
    out << kind << '\n';
    // Eight components go along x, the next eight along y, 500 mm each, and every fiftieth index
    // also climbs 300 mm. Index 0 thus runs from 0,0,0 to 500,0,300. A support never falls on a
    // climbing index: supports have odd indexes, multiples of 50 are even.
    const double nx = x + (i % 16 < 8 ? 500 : 0), ny = y + (i % 16 < 8 ? 0 : 500), nz = z + (i % 50 == 0 ? 300 : 0);
    // A support sits on the open end and leaves it where it is, so the next part joins the one
    // before the support.
    if (kind[0] == 'S') {
      out << "    CO-ORDS " << x << ' ' << y << ' ' << z << " 100 \n";
    } else {
      point("END-POINT", x, y, z);
      point("END-POINT", nx, ny, nz);
      if (kind[0] == 'E' || kind[0] == 'V' || kind[0] == 'T') point("CENTRE-POINT", (x + nx) / 2, (y + ny) / 2, z);
      // The branch leaves straight up from the centre: the tee at index 4 runs from x 2000 to 2500
      // at z 300, with its centre at 2250,0,300 and its branch end at 2250,0,500.
      if (kind[0] == 'T') point("BRANCH1-POINT", (x + nx) / 2, (y + ny) / 2, z + 200);
      out << "    SKEY XXBW \n";
      x = nx, y = ny, z = nz;
    }
  }
  return out.str();
}

// Creates the folder on every call, so a caller can write into it at once whichever benchmark runs
// first.
fs::path BenchDir() {
  const fs::path dir = fs::temp_directory_path() / ("pcfgen-sketchrun-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

void BM_ReadPcf(benchmark::State& state) {
  const std::string text = GeneratePcf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Reading uses the stream up, so each iteration needs a new one; copying the text into it is
    // part of the measured time.
    std::istringstream in(text);
    auto doc = pcfread::ReadPcf(in, "bench.pcf");
    benchmark::DoNotOptimize(doc);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DrawSketch(benchmark::State& state) {
  std::istringstream in(GeneratePcf(static_cast<int>(state.range(0))));
  // Parsed once, ahead of the timed loop. std::get throws if the reader returned something other
  // than a document, so a bad generated PCF cannot be timed as a good one.
  const auto doc = std::get<pcfread::PcfDocument>(pcfread::ReadPcf(in, "bench.pcf"));
  for (auto _ : state) {
    auto sheets = sketchrun::DrawSketch(doc, {"bench.pcf", "A3"});
    benchmark::DoNotOptimize(sheets);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteDxf(benchmark::State& state) {
  std::istringstream in(GeneratePcf(static_cast<int>(state.range(0))));
  const auto doc = std::get<pcfread::PcfDocument>(pcfread::ReadPcf(in, "bench.pcf"));
  // Reading and drawing are done before the loop, leaving only the DXF writer and its file output
  // in the measured time.
  const auto sheets = sketchrun::DrawSketch(doc, {"bench.pcf", "A3"});
  const std::string path = (BenchDir() / "bench.dxf").string();
  std::string error;
  for (auto _ : state) {
    if (!sketchrun::WriteDxf(sheets, path, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WritePdf(benchmark::State& state) {
  std::istringstream in(GeneratePcf(static_cast<int>(state.range(0))));
  const auto doc = std::get<pcfread::PcfDocument>(pcfread::ReadPcf(in, "bench.pcf"));
  const auto sheets = sketchrun::DrawSketch(doc, {"bench.pcf", "A3"});
  const std::string path = (BenchDir() / "bench.pdf").string();
  std::string error;
  for (auto _ : state) {
    if (!sketchrun::WritePdf(sheets, path, error)) state.SkipWithError(error.c_str());
  }
  // Reported beside the time, because the number of sheets is what the component count alone does
  // not show.
  state.counters["sheets"] = static_cast<double>(sheets.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What RunISOGen waits for: input file and PCF in, DXF and log out.
void BM_WholeRun(benchmark::State& state) {
  const fs::path dir = BenchDir();
  const fs::path pcf = dir / "bench.pcf";
  // Both files are written through temporaries that close at the end of their statements, so their
  // contents are flushed before the first run opens them.
  std::ofstream(pcf, std::ios::binary) << GeneratePcf(static_cast<int>(state.range(0)));
  std::ofstream(dir / "in.txt") << "RootDirectory=" << dir.string() << "\nProject=P\nStyle=S\nErrlogFile="
                                << (dir / "IRun.log").string() << "\n";
  const std::vector<std::string> args{"/run=" + (dir / "in.txt").string(), pcf.string()};
  for (auto _ : state) {
    // New streams for each run, so the error text shown belongs to the run that failed.
    std::ostringstream out, err;
    if (sketchrun::Run(args, out, err) != sketchrun::kExitOk) state.SkipWithError(err.str().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadPcf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSketch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDxf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN because the rendering caches and the folder may only go
// once every benchmark has finished.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sketchrun::ReleaseRenderingCaches();
  std::error_code ec;
  // BenchDir creates the folder if no benchmark did, so there is always one to remove; a failure
  // lands in `ec` and leaves the exit code at 0.
  fs::remove_all(BenchDir(), ec);
  return 0;
}
