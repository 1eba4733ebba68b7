// What the module's writer of a record keyword does with the rows the
// import writes for it: the component options it asks for, and whether and
// when it appends an end style code to the SKEY.
#pragma once

#include <string>

#include "pcf/record_family.h"

namespace pcfimport {

struct RecordWriter {
  std::string type_keyword;  // the component identifier its options are read by ("BEND-ANGLE")
  pcf::Suffix suffix = pcf::Suffix::None;
  bool skey_line = true;  // GASKET and NOZZLE write none
  bool nut = false;       // the SKEY must be BNUT
};

// The writer of a record of `keyword` as a reader sees it, of the ISO type
// `iso_type` where given ("RETURN_BEND"), else of the keyword's primary type;
// a pipe's BEND and BEND-TEED are written by the pipe ("BEND-ANGLE", "BEND-TEED").
RecordWriter WriterOf(const std::string& keyword, const std::string& iso_type = "");

// Whether a writer appends the end style code to an SKEY of two characters.
bool AppendsEndStyle(pcf::Suffix suffix);

// Why the module writes no line of a component record's `label` from the
// part's attribute of it; empty for the lines it writes.
std::string UnwrittenLine(const std::string& label);

}  // namespace pcfimport
