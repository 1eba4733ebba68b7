// An IFC file in STEP form read into IfcModelData. The file is scanned
// first (step_scan.h): what is not STEP, an unknown schema and a file past
// the size limit are refused with a message; the IFC reader then parses only
// the piping's instances and what they refer to.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "ifcimport/ifc_model.h"

namespace ifcimport {

// Larger files are refused before they are read: the IFC reader holds about
// fifteen times the text it parses.
inline constexpr std::size_t kIfcFileLimitMb = 128;
// The instances handed to the IFC reader, as text.
inline constexpr std::size_t kPipingTextLimitMb = 48;

// The model, or why the text cannot be read as one ("line 3: ...").
std::variant<IfcModelData, std::string> ReadIfcText(const std::string& text);

// The file at `path`: a regular file within the limit, read whole.
std::variant<IfcModelData, std::string> ReadIfcFile(const std::string& path);

}  // namespace ifcimport
