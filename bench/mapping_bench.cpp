// Lookups of the mapping services against resource tables of 10, 100 and
// 1,000 rows, served by the file-backed host from memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filehost/project/session.h"
#include "filehost/tables/tables.h"
#include "mapping/iso_attribute_mapping.h"
#include "mapping/iso_unit_mapping.h"
#include "mapping/specification_values.h"

namespace {

// The keywords one component record resolves.
constexpr int kKeywordsPerComponent = 20;

using Rows = std::vector<std::vector<std::string>>;

// An empty project with tables of `rows` data rows each.
class Project {
 public:
  // The session opens on the empty directory and the tables are put into it afterwards, so the
  // constructor itself writes no table files. The random suffix keeps runs side by side out of
  // each other's directory.
  explicit Project(int rows) {
    dir_ = std::filesystem::temp_directory_path() / ("pcfgen-mapping-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(dir_.string(), errors);
    if (!session_) std::abort();
    auto& tables = session_->GetTables();

    Rows attributes{{"AttributeName", "ISOGenAttributeName", "Type", "AttributeOwner"}};
    // Types cycle with the row number, so the Component rows are those with i % 3 == 2: 2, 5, 8
    // and so on. BM_GetAttributeNameLastRow relies on this order.
    for (int i = 0; i < rows; ++i) {
      const char* type = i % 3 == 0 ? "Pipeline" : i % 3 == 1 ? "Spool" : "Component";
      attributes.push_back({"V_Attr" + std::to_string(i), "KEY-" + std::to_string(i), type, ""});
    }
    tables.Put("ISOAttributeMapping", attributes);

    Rows units{{"Dimension", "ISOGenUnit", "Standard"}};
    // One row fewer than asked, as the Length row below completes the count: 10 rows are Dim0 to
    // Dim8 and then Length, which a scan from the top meets last.
    for (int i = 0; i + 1 < rows; ++i) units.push_back({"Dim" + std::to_string(i), "mm", ""});
    units.push_back({"Length", "mm", ""});
    tables.Put("ISOUnitMapping", units);

    Rows symbols{{"PipingSymbol", "ISOSymbol", "ISOComponent", "EndStyle"}};
    for (int i = 0; i + 1 < rows; ++i) symbols.push_back({"Sym" + std::to_string(i), "XXBW", "VALVE", ""});
    symbols.push_back({"GateValve", "VT", "VALVE", ""});
    tables.Put("ISOSymbols", symbols);
  }
  ~Project() {
    // The session goes before the directory it was opened on. The error code makes remove_all
    // report file errors without throwing out of the destructor.
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
 private:
  std::filesystem::path dir_;
  std::unique_ptr<filehost::Session> session_;
};

// One keyword at the end of the table: the longest scan.
void BM_GetAttributeNameLastRow(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Project project(rows);
  auto service = MakeObject<ORNEPipISOAttributeMapping>();
  // Steps back from the final row to the nearest index with remainder 2: for 10 rows 9 - (7 % 3) =
  // 8, for 100 rows 99 - (97 % 3) = 98. It needs at least 3 rows.
  const int last = rows - 1 - (rows - 1 - 2) % 3;  // last Component row
  const ORNUnicodeString type("Component"), keyword("KEY-" + std::to_string(last));
  for (auto _ : state) {
    // The outputs are made anew for each call, so no lookup starts with the previous result.
    std::optional<ORNUnicodeString> name;
    bool instance = false;
    benchmark::DoNotOptimize(service->GetAttributeName(&type, &keyword, &name, &instance));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetAttributeNameLastRow)->Arg(10)->Arg(100)->Arg(1000);

// What one component record costs: one lookup per keyword, spread over the table.
void BM_ComponentAttributeLookups(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Project project(rows);
  auto service = MakeObject<ORNEPipISOAttributeMapping>();
  const ORNUnicodeString type("Component");
  std::vector<ORNUnicodeString> keywords;
  // Integer division spaces the keywords evenly: 100 rows give KEY-0, KEY-5 up to KEY-95, while 10
  // rows give each key twice. Only indexes with remainder 2 lie on Component rows, 7 of the 20 at
  // 100 rows, so the mix includes keywords listed under other types.
  for (int k = 0; k < kKeywordsPerComponent; ++k) keywords.emplace_back("KEY-" + std::to_string(k * rows / kKeywordsPerComponent));
  for (auto _ : state) {
    for (const auto& keyword : keywords) {
      std::optional<ORNUnicodeString> name;
      bool instance = false;
      benchmark::DoNotOptimize(service->GetAttributeName(&type, &keyword, &name, &instance));
    }
  }
  // Items are single lookups, so the item rate counts 20 for each iteration while the time covers
  // all 20 together.
  state.SetItemsProcessed(state.iterations() * kKeywordsPerComponent);
  state.SetLabel("time is per component");
}
BENCHMARK(BM_ComponentAttributeLookups)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_GetISOUnitLastRow(benchmark::State& state) {
  Project project(static_cast<int>(state.range(0)));
  auto service = MakeObject<ORNEPipISOUnitMapping>();
  const ORNUnicodeString dimension("Length");
  for (auto _ : state) {
    std::optional<ORNUnicodeString> unit;
    benchmark::DoNotOptimize(service->GetISOUnit(&dimension, &unit));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetISOUnitLastRow)->Arg(10)->Arg(100)->Arg(1000);

void BM_GetISOSymbolLastRow(benchmark::State& state) {
  Project project(static_cast<int>(state.range(0)));
  auto service = MakeObject<ORNEPipSpecificationValues>();
  // The GateValve row was stored with a blank EndStyle, while the lookup passes FL.
  const ORNUnicodeString symbol("GateValve"), end_style("FL");
  for (auto _ : state) {
    std::optional<ORNUnicodeString> iso, component;
    benchmark::DoNotOptimize(service->GetISOSymbol(&symbol, &iso, &component, &end_style));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetISOSymbolLastRow)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
