// Turns the text of a model.json into the design model, checking it as it goes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "filehost/model/model_data.h"
#include "filehost/project/load_error.h"

namespace filehost {

// Reads `text` (the contents of `file`). Every problem found is appended to
// `errors`; the model is only returned when there was none. `readable` is how
// many bytes from text.data() may be read: with json::kPadding past the end
// the text is parsed where it stands, else it is copied first.
std::shared_ptr<ModelData> ReadModel(std::string_view text, const std::string& file, LoadErrors& errors,
                                     std::size_t readable = 0);

// The two ways ReadModel reads, for tests that hold them side by side. The
// fast one tells nothing and returns null on whatever the tracked one would
// report (and on what it cannot tell); the tracked one reports every problem
// with its line, column and JSON path.
std::shared_ptr<ModelData> ReadModelFast(std::string_view text, std::size_t readable, const std::string& file);
std::shared_ptr<ModelData> ReadModelTracked(std::string_view text, const std::string& file, LoadErrors& errors);

// The format version this build reads; older files keep loading.
inline constexpr int kModelFormat = 1;

}  // namespace filehost
