// Turns the text of a model.json into the design model, checking it as it goes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "filehost/load_error.h"
#include "filehost/model_data.h"

namespace filehost {

// Reads `text` (the contents of `file`). Every problem found is appended to
// `errors`; the model is only returned when there was none.
std::shared_ptr<ModelData> ReadModel(std::string_view text, const std::string& file, LoadErrors& errors);

// The format version this build reads; older files keep loading.
inline constexpr int kModelFormat = 1;

}  // namespace filehost
