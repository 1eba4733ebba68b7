// Writes synthetic but valid model.json files of a chosen size for the
// benchmarks: pipelines of pipes, welds, elbows, flanges, gaskets and valves.
#pragma once

#include <cstddef>
#include <string>

namespace pcfgen::bench {

// Parts per generated pipeline; the last pipeline takes the remainder.
inline constexpr std::size_t kPartsPerPipeline = 60;

// The text of a model.json holding exactly `components` parts, in pipelines
// of `parts_per_pipeline` parts, each pipeline one spool.
std::string GenerateModelText(std::size_t components, std::size_t parts_per_pipeline = kPartsPerPipeline);

// Writes `out_dir`/model.json (creating the directory); false on an I/O failure.
bool WriteModel(const std::string& out_dir, std::size_t components, std::string* error = nullptr,
                std::size_t parts_per_pipeline = kPartsPerPipeline);

}  // namespace pcfgen::bench
