// One business-rule run of the demo plant's rule, as a record's attribute
// block asks for it: the script read, the sandbox made and the rule run.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "filehost/rules/lua_rule.h"

namespace {

const std::string kRule = PCFGEN_SOURCE_DIR "/examples/demo-plant/rules/compute_attributes.lua";

void BM_RuleRun(benchmark::State& state) {
  const filehost::RuleInput input{{"COMPONENT-ATTRIBUTE1", "COMPONENT-ATTRIBUTE2", "COMPONENT-ATTRIBUTE3",
                                   "CONTINUATION", "MESSAGE-ROUND"},
                                  std::string("FLANGE")};
  const filehost::RuleAttributeReader reader = [](const std::string& name, bool) -> std::optional<std::string> {
    if (name == "V_Fabrication") return std::string("SHOP");
    return std::nullopt;
  };
  for (auto _ : state) {
    auto outcome = filehost::RunRuleFile(kRule, "rules/compute_attributes.lua", input, reader);
    if (!outcome.Ok()) state.SkipWithError(outcome.error.c_str());
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_RuleRun);

}  // namespace

BENCHMARK_MAIN();
