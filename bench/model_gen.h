// Writes model.json files of a chosen size for the benchmarks: synthetic
// pipelines of pipes, welds, elbows, flanges, gaskets and valves, or whole
// plants made of copies of the demo plant, all of whose parts classify
// with the demo's tables.
#pragma once

#include <cstddef>
#include <string>

namespace pcfgen::bench {

// How a generated model.json is laid out: as the generator writes it (a
// plant's items one a line, the synthetic model indented), on one line (no
// line break at all, as most JSON writers give), or indented two blanks a
// level, one value a line.
enum class Layout { AsWritten, OneLine, Indented };

// `text` (well-formed JSON) laid out as `layout` says; the values stay byte
// for byte, only the blanks and line breaks between them change.
std::string LaidOut(const std::string& text, Layout layout);

// Parts per generated pipeline; the last pipeline takes the remainder.
inline constexpr std::size_t kPartsPerPipeline = 60;

// The text of a model.json holding exactly `components` parts, in pipelines
// of `parts_per_pipeline` parts, each pipeline one spool.
std::string GenerateModelText(std::size_t components, std::size_t parts_per_pipeline = kPartsPerPipeline);

// Writes `out_dir`/model.json (creating the directory); false on an I/O failure.
bool WriteModel(const std::string& out_dir, std::size_t components, std::string* error = nullptr,
                std::size_t parts_per_pipeline = kPartsPerPipeline, Layout layout = Layout::AsWritten);

// Writes `text` as `out_dir`/model.json, laid out as `layout` says; false on an I/O failure.
bool WriteModelFile(const std::string& out_dir, const std::string& text, std::string* error = nullptr,
                    Layout layout = Layout::AsWritten);

// The text of a model.json of copies of the demo plant's pipelines, spools
// and equipment side by side (ids suffixed "-K<copy>", each copy
// kPlantSpacing mm above the last), enough copies for at least `components`
// parts; they share the demo's references. `demo_model` is the demo's
// model.json; `parts` gets the number of parts written. Empty when
// `demo_model` is not a model this can copy. With `one_pipeline` every component
// of every copy goes into one pipeline, the first copy's first.
std::string GeneratePlantText(std::size_t components, const std::string& demo_model, std::size_t* parts = nullptr,
                              std::string* error = nullptr, bool one_pipeline = false);

inline constexpr double kPlantSpacing = 10'000.0;

// Writes a project into `out_dir`: the demo project `demo_dir` without its
// model and scratch folder, and a plant of at least `components` parts.
bool WritePlant(const std::string& demo_dir, const std::string& out_dir, std::size_t components,
                std::size_t* parts = nullptr, std::string* error = nullptr, Layout layout = Layout::AsWritten,
                bool one_pipeline = false);

}  // namespace pcfgen::bench
