// The PCF vocabulary: one row per word a PCF is written in, saying what the
// word is to each side. The module classifies and dispatches by it, the
// reader takes keyword lines by it, the import reads keywords back by it.
#pragma once

#include <span>
#include <string_view>

namespace vocabulary {

// What a keyword line opens; `Attribute` for a word that is no keyword line
// but an indented line of a record (UID, WEIGHT, ...), which opens nothing.
enum class RecordKind { Header, Section, Marker, Bolt, Component, Attribute };

// The family a reader draws a component record as.
enum class Family { Pipe, Bend, Tee, Flange, Valve, Reducer, Support, Gasket, Weld, Other };

// Whether a record must have a CENTRE-POINT, a BRANCH1-POINT or its CO-ORDS.
enum class Need {
  No,
  Yes,
  WithoutEnds,  // only when it has no END-POINT
};

// The point lines a record of the keyword has.
struct PointRule {
  int low = 2, high = 2;  // END-POINT lines
  Need centre = Need::No, branch = Need::No;
  // A point line to stand at (its CO-ORDS): markers, bolts and supports that
  // pcfgen writes; of the words it does not write the reader judges none.
  Need coords = Need::No;
};

// The module's writer of the word, named after the function (and its file)
// that writes it: the six the run dispatches type codes to, then those of
// records no type code asks for.
enum class Writer {
  None,             // pcfgen writes none; a type of it is listed by the run under "InvalidSymbolName"
  ComponentRecord,  // WriteComponentRecord (pcf/component_record.cpp) with the code's row of pcf/record_family.cpp
  PipeRecord,       // WritePipeRecord (pcf/pipe_record.cpp), also a pipe's BEND and INSULATION-SYMBOL records
  OletRecord,       // WriteOletRecord (pcf/branch_record.cpp)
  SetOnRecord,      // WriteSetOnRecord (pcf/branch_record.cpp), called by the pipe the branch is set onto
  SupportRecord,    // WriteSupportRecord (pcf/support_record.cpp); a pipe writes its own supports there too
  WeldComponent,    // WriteWeldComponent (pcf/weld_component.cpp)
  PcfHeader,        // WritePcfHeader (pcf/header.cpp)
  Materials,        // WriteMaterials (pcf/materials.cpp)
  SplitPoints,      // WriteSplitPoints (pcf/pipe_record.cpp)
  EndConnections,   // WriteEndConnections (pcf/end_connections.cpp)
  BoltRecords,      // WriteBoltRecords (pcf/bolt_record.cpp)
  MessageRecord,    // WriteMessageRecord (attributes/message_records.cpp)
  // WriteComponentAttributes (attributes/attribute_lines.cpp): the attribute
  // lines under a record; any other line pcfgen writes only when a table names it.
  ComponentAttributes,
};

// Whether the run dispatches type codes to the writer.
constexpr bool WritesTypes(Writer w) { return w >= Writer::ComponentRecord && w <= Writer::WeldComponent; }

// One word of the vocabulary.
struct Term {
  int code;                   // ISO type code; 0 for a word that is no component type
  std::string_view iso_type;  // ISO type keyword of the code ("ANGLE_BEND"); empty without code
  // The keyword as a reader sees it: the keyword line without its trailing
  // blanks ("VALVE-4 WAY"); empty for a type no PCF is written with. For an
  // attribute line, its label.
  std::string_view keyword;
  RecordKind kind;
  Family family;
  Writer writer;
  PointRule points;
  // Several types may share a keyword (BEND: ANGLE_BEND and RETURN_BEND);
  // a reader takes the keyword for its one primary row.
  bool primary = true;
  // The keyword starts a family of keywords: any rest after one ending in
  // "-" ("MESSAGE-" for MESSAGE-SQUARE, ...), a number after any other
  // ("COMPONENT-ATTRIBUTE" for COMPONENT-ATTRIBUTE1, ...).
  bool prefix = false;
  // An attribute line of the pipeline header (under PIPELINE-REFERENCE),
  // which a reader also takes at the left margin, where some writers put it.
  bool header = false;
  // Another spelling a reader takes for the keyword ("VALVE-4WAY").
  std::string_view also = {};
};

// Every row, in table order: the types by code, then the words without code.
std::span<const Term> AllTerms();

// The row of a type code; null for a code that is none.
const Term* FindType(int code);

// The row of an ISO type keyword (exact comparison); null for any other text.
const Term* FindIsoType(std::string_view iso_type);

// Type code of an ISO type keyword; 0 for any other text.
inline int TypeCodeOfIsoType(std::string_view iso_type) {
  const Term* term = FindIsoType(iso_type);
  return term == nullptr ? 0 : term->code;
}

// The primary row of a keyword as a reader sees it (exact comparison of
// its keyword or other spelling, no families); null for a keyword that is
// none. Attribute lines are no keywords.
const Term* FindKeyword(std::string_view keyword);

// The row of the family a keyword belongs to: it starts with the family's
// keyword and is longer ("MESSAGE-SQUARE"); null when it belongs to none.
const Term* FindKeywordFamily(std::string_view keyword);

// The row of an attribute line's label, exact or of its family
// ("COMPONENT-ATTRIBUTE7"); null for a label the vocabulary does not know.
// ITEM-CODE is one at the margin of MATERIALS (FindKeyword) and one under a
// component (here).
const Term* FindAttributeLine(std::string_view label);

}  // namespace vocabulary
