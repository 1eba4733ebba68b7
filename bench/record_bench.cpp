// Record writing: a whole GeneratePCF run over lines of flanges, gaskets,
// valves and instruments that the component family writes, at 1k, 10k and
// 100k components, beside the raw cost of writing the same lines with the
// line writer alone. Time must grow linearly; the difference per record is
// what classification, geometry and the template cost on top of the text.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "generate_pcf_run.h"
#include "host/isogen.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"
#include "output/point_lines.h"

namespace {

namespace fs = std::filesystem;

// Ten passes of the six parts in kRun, so a full line always ends on a flow element. 1,000
// components give 16 full lines and a last one of 40 parts.
constexpr std::size_t kPartsPerLine = 60;

// The process id keeps two runs on one machine apart. All that these benchmarks write belongs
// under this folder, since RemoveRoot deletes only this tree.
fs::path BenchRoot() { return fs::temp_directory_path() / ("pcfgen-record-bench-" + std::to_string(::getpid())); }

// One part of the repeating run: flange, gasket, valve, gasket, flange, flow element.
struct PartKind {
  const char* type;
  const char* reference;
  // Distance in mm between the part's two ports, along x.
  double length;
};
// Each type and reference must match an entry of the "references" list in ModelText. One pass is
// 599 mm long, so a full line of ten passes is 5,990 mm.
constexpr PartKind kRun[] = {{"ORNPipingFlange", "WNF", 69.9},  {"ORNPipingGasket", "GSK", 3.0},
                             {"ORNPipingValve", "GATE", 203.2}, {"ORNPipingGasket", "GSK", 3.0},
                             {"ORNPipingFlange", "WNF", 69.9},  {"ORNPipingInstrument", "FE", 250.0}};

// Builds the model by string pieces alone. `written` runs on across the lines, so the "C-" ids
// stay unique in the whole plant and the last line simply stops when the count is reached; zero
// components leave "pipelines" an empty array.
std::string ModelText(std::size_t components) {
  std::ostringstream m;
  m << R"({"format": 1, "units": "mm", "root": {"id": "PLANT"}, "references": [
  {"id": "WNF", "type": "ORNPipingFlange", "attributes": {"V_SubPartType": "WeldNeckFlange", "V_ItemCode": "FWN", "V_NominalSize": "DN80", "V_EndStyle": "RF"}},
  {"id": "GSK", "type": "ORNPipingGasket", "attributes": {"V_SubPartType": "Gasket", "V_ItemCode": "GSW", "V_NominalSize": "DN80"}},
  {"id": "GATE", "type": "ORNPipingValve", "attributes": {"V_SubPartType": "GateValve", "V_ItemCode": "VGA", "V_NominalSize": "DN80", "V_EndStyle": "RF"}},
  {"id": "FE", "type": "ORNPipingInstrument", "attributes": {"V_SubPartType": "FlowElement", "V_ItemCode": "FE", "V_NominalSize": "DN80", "V_EndStyle": "BW"}}
], "pipelines": [)";
  std::size_t written = 0;
  for (std::size_t line = 0; written < components; ++line) {
    m << (line ? ",\n" : "\n") << R"({"id": "L-)" << line << R"(", "parts": [)";
    double x = 0;
    const double y = 1000.0 * static_cast<double>(line);
    for (std::size_t i = 0; i < kPartsPerLine && written < components; ++i, ++written) {
      const PartKind& k = kRun[i % std::size(kRun)];
      // The first port faces back and the second forward, and x then moves on by the length, so
      // neighbours share a point: the first flange spans 0 to 69.9 and its gasket 69.9 to 72.9.
      m << (i ? "," : "") << R"({"id": "C-)" << written << R"(", "type": ")" << k.type << R"(", "reference": ")"
        << k.reference << R"(", "ports": [{"position": [)" << x << ", " << y << R"(, 0], "direction": [-1, 0, 0]}, )"
        << R"({"position": [)" << x + k.length << ", " << y << R"(, 0], "direction": [1, 0, 0]}]})";
      x += k.length;
    }
    m << "]}";
  }
  m << "]}\n";
  return m.str();
}

// The benchmark library may call a benchmark function several times while it settles the iteration
// count; the map makes each size's project once per process. The returned reference stays good
// because std::map never moves its nodes.
const std::string& ProjectOf(std::size_t components) {
  static std::map<std::size_t, std::string> dirs;
  if (auto it = dirs.find(components); it != dirs.end()) return it->second;
  const fs::path dir = BenchRoot() / std::to_string(components);
  // This also creates `dir` itself, so it has to come before the files below are written. The
  // folders are the ones project.toml names.
  fs::create_directories(dir / "isogen" / "Proj" / "Style");
  // The temporary stream closes at the end of the statement, so the model is flushed to disk
  // before anything loads it.
  std::ofstream(dir / "model.json") << ModelText(components);
  fs::copy(fs::path(PCFGEN_SOURCE_DIR) / "examples" / "demo-plant" / "tables", dir / "tables",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ofstream(dir / "project.toml") << "[isogen]\nroot = \"isogen\"\nproject = \"isogen/Proj\"\n"
                                         "style = \"isogen/Proj/Style\"\nerror_log = \"isogen/Proj/ErrorLog.txt\"\n"
                                         "[switches]\nLA_3DF_PCFGeneration = true\nLA_3DF_PCFGeneStep2 = true\n";
  return dirs.emplace(components, dir.string()).first->second;
}

void BM_WriteRecords(benchmark::State& state) {
  // The project is an argument, so it is complete before the run helper starts.
  pcfgen::bench::RunGeneratePcf(state, ProjectOf(static_cast<std::size_t>(state.range(0))), true);
}
BENCHMARK(BM_WriteRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same number of records' lines (keyword, two END-POINTs, a CENTRE-POINT
// for every third, SKEY) through the line writer alone, into a PCF file.
void BM_RawRecordLines(benchmark::State& state) {
  const auto components = static_cast<std::size_t>(state.range(0));
  // Needed when a filter runs this benchmark alone and no project has created the folder yet.
  fs::create_directories(BenchRoot());
  const std::string path = (BenchRoot() / "raw.pcf").string();
  auto& out = pcf::ThePcfOutput();
  pcf::RunUnits units;
  units.metric = true;  // millimetres
  const pcf::PcfSink sink(out, nullptr, units);
  const double p1[3] = {1152.4, 1674.5, 0}, p2[3] = {1152.4, 1877.7, 0};
  for (auto _ : state) {
    // Opening and closing the file are inside the timed loop, so an iteration costs a whole file
    // and not just its lines.
    if (FAILED(out.OpenPcfFile(ORNUnicodeString(path)))) {
      state.SkipWithError("cannot open the PCF");
      return;
    }
    for (std::size_t i = 0; i < components; ++i) {
      pcf::LineWriter(sink).Keyword("FLANGE").End(" \n");
      (void)pcf::WriteEndPoint(p1, 80, "", sink);
      (void)pcf::WriteEndPoint(p2, 80, "", sink);
      // Indexes 2 and 5 of each six are the valve and the flow element of kRun. For 1,000
      // components this adds 333 lines to the 4,000 others.
      if (i % 3 == 2) (void)pcf::WriteCentrePoint(p1, sink);
      pcf::LineWriter(sink).Attribute("SKEY").Value("FLWN").End(" \n");
    }
    (void)out.ClosePcfFile();
  }
  // Items are components, not lines, so the rate compares with other per-component figures.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RawRecordLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A static object's destructor runs after main returns, when no benchmark uses the projects any
// more. The error_code overload keeps a failed removal from throwing out of the destructor, which
// would end the process.
struct RemoveRoot {
  ~RemoveRoot() {
    std::error_code ec;
    fs::remove_all(BenchRoot(), ec);
  }
} g_remove_root;

}  // namespace

BENCHMARK_MAIN();
