// What a sketch leaves out of a document it draws: the records other than
// components with points (bolts, markers, end connections, messages, ...),
// for the runner's log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace sketchrun {

struct NotDrawn {
  std::string keyword;
  std::size_t count = 0;
};

// By keyword, in the order of their first records.
std::vector<NotDrawn> RecordsNotDrawn(const pcfread::PcfDocument& doc);

// "Not drawn: 12 BOLT, 1 FLOW-ARROW (a sketch draws components with points)";
// empty when everything is drawn.
std::string NotDrawnLogLine(const std::vector<NotDrawn>& not_drawn);

}  // namespace sketchrun
