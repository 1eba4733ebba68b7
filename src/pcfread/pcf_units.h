// The units a PCF header declares: which values each UNITS- keyword takes,
// and that every quantity the records give has its unit declared.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace pcfread {

// Millimetres in one `value` of the length unit keyword `keyword`
// ("UNITS-BORE", "UNITS-CO-ORDS", ...), letter case ignored; empty for a
// value the keyword does not take and for weights.
std::optional<double> MillimetresPerUnit(std::string_view keyword, std::string_view value);

// Problems of the units: a UNITS- line whose value is not a unit of its
// kind, and the first line giving a quantity (co-ordinates, a bore, a
// weight, a bolt diameter or length) before a UNITS- line declares its unit.
std::vector<PcfError> CheckPcfUnits(const PcfDocument& doc, const std::string& file,
                                    const std::set<std::size_t>& damaged = {});

}  // namespace pcfread
