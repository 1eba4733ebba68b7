// Which ISO component type a component is: symbol name, SKEY, type keyword, type code.
#pragma once

#include <string_view>

#include "generation/run_steps.h"

namespace generation {

// Type code of an ISO type keyword (exact comparison); 0 for any other text.
int TypeCodeOfKeyword(std::string_view keyword);

}  // namespace generation
