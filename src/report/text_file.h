// A page written whole or not at all: PATH.part, renamed when complete.
#pragma once

#include <string>

namespace report {

bool WriteTextFile(const std::string& text, const std::string& path, std::string& error);

}  // namespace report
