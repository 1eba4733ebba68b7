// What a checker counts: the bill of materials from the MATERIALS section
// and the cut list of the pipe pieces, per pipeline.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace sketchrun {

// The records of one pipeline: its PIPELINE-REFERENCE (null for components
// written before any), the components after it and the records among them
// that are no component (bolts, insulation, end connections, markers).
struct Pipeline {
  std::string name;
  const pcfread::Record* header = nullptr;
  std::vector<const pcfread::Record*> components;
  std::vector<const pcfread::Record*> others;
};

// Pipelines in PCF order; components before the first reference form a
// pipeline without name.
std::vector<Pipeline> SplitPipelines(const pcfread::PcfDocument& doc);

// What a bill of materials row counts.
enum class BomKind { Component, Pipe, Bolt, Insulation, Support };

struct BomRow {
  int item = 0;  // item number, the same on every sheet of the PCF
  std::string code, description;
  std::string size;  // bolts: diameter x length; insulation: its thickness
  int quantity = 0;
  double pipe_length = 0;  // summed over the pipe pieces (or insulation) of this code
  bool pipe = false;
  BomKind kind = BomKind::Component;
};

struct CutPiece {
  int piece = 0;
  int item = 0;  // 0 when the pipe carries no item code of the MATERIALS section
  double length = 0;
  std::string bore;
};

// Item numbers of the MATERIALS section: each item code once, numbered in
// the order it first appears.
class Materials {
 public:
  explicit Materials(const pcfread::PcfDocument& doc);

  // 0 when the code is not listed.
  int ItemOf(const std::string& code) const;
  // The item a component is counted under: of several ITEM-CODE lines (a
  // support with its own and its catalogue's), the first the section
  // describes, else the last; 0 when none is listed.
  int ItemOf(const pcfread::Record& component) const;
  // The rows of one pipeline: the items its components carry, counted over
  // them. When no component of the PCF carries an item code, every pipeline
  // lists the whole section; items no component carries go with `first`.
  std::vector<BomRow> RowsFor(const Pipeline& line, bool first) const;
  std::vector<CutPiece> CutList(const Pipeline& line) const;

 private:
  std::vector<BomRow> rows_;
  std::map<std::string, int> index_;  // code -> position in rows_
  std::vector<int> entries_;          // MATERIALS entries per row
  std::vector<int> carried_;          // components of the PCF carrying each row's code
  std::vector<bool> by_record_;       // bolts and insulation: counted on their records
  bool linked_ = false;

  int RowOf(const pcfread::Record& component) const;  // index into rows_, or -1
  int AddRow(const std::string& code, BomKind kind);
};

// The co-ordinate unit of bolt diameters and lengths, "MM" when not given.
std::string BoltUnit(const pcfread::PcfDocument& doc, const char* keyword);

// Length of a straight piece between the first two end points.
double PieceLength(const pcfread::Record& r);
// A length in the co-ordinate unit: whole millimetres to a tenth, metres to a
// millimetre, inches and others to a hundredth; trailing zeros dropped.
std::string FormatLength(double length, const std::string& unit);

// How lengths read on a sheet: in the co-ordinate unit; an inch PCF's in feet
// and inches to the nearest 1/16" (1'-4 3/4"), unless the sheet keeps
// decimal inches.
struct LengthStyle {
  std::string unit;  // UNITS-CO-ORDS
  bool decimal_inches = false;
  bool FeetAndInches() const;
};
std::string FormatLength(double length, const LengthStyle& style);
// Inches as feet and inches to the nearest sixteenth: 1'-4 3/4", 3/8", 2'-0".
std::string FeetAndInches(double inches);

}  // namespace sketchrun
