// The strict reading of a PCF: what a reader of any kind would warn about,
// over and above what the sketch needs to draw.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace pcfread {

// Whether the component record `r` has as many END-POINT lines as its kind.
bool EndPointsFit(const Record& r);

// Every problem of `text` (already read into `doc`) that the strict reading
// names, and the notes of the checks, in the order it finds them: tabs and
// decimal commas line by line, then record by record. Records listed in
// `damaged` are passed over.
std::vector<PcfError> CheckPcfRecords(const std::string& text, const PcfDocument& doc, const std::string& file,
                                      const std::set<std::size_t>& damaged = {});

// The first problem of `text` (already read into `doc`), every note counted
// as one: a note of the reading, a tab, a decimal comma in a point line, an
// END-POINT or BRANCH1-POINT without bore, a record without the points its
// kind has, a wrong number of END-POINTs, or an ITEM-CODE that MATERIALS
// does not list. Empty when there is none.
std::optional<PcfError> CheckPcfStrictly(const std::string& text, const PcfDocument& doc, const std::string& file);

// ReadPcfFile and then the strict checks.
PcfResult ReadPcfFileStrictly(const std::string& path);

}  // namespace pcfread
