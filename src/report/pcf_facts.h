// What the report says of a PCF: its pipelines with their headers, bill of
// materials and cut list, and each component with its lines, its id and the
// numbers the sketch gives it. Read through pcfread, on past every problem,
// so a foreign or damaged PCF gets a report too.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "materials.h"
#include "pcfread/pcf_reader.h"

namespace report {

struct ComponentFacts {
  std::size_t record = 0;  // into the reading's records
  int first_line = 0, last_line = 0;
  std::string id;  // its identifier attribute, else "KEYWORD at line N"
  int pipeline = 0;
  int balloon = 0;   // the item number of its sketch balloon; 0 for none
  std::string weld;  // the number the sketch writes at a weld
};

struct PipelineFacts {
  std::string name;  // empty for components before any PIPELINE-REFERENCE
  int line = 0;      // of its PIPELINE-REFERENCE
  std::vector<std::size_t> components;  // into PcfFacts::components
  // Header attributes in file order (PIPING-SPEC, FLUID, DATE-DMY, ...).
  std::vector<std::pair<std::string, std::string>> header;
  std::vector<sketchrun::BomRow> bom;
  std::vector<sketchrun::CutPiece> cut_list;
};

struct PcfFacts {
  pcfread::PcfReading reading;
  std::vector<ComponentFacts> components;  // in file order
  std::vector<PipelineFacts> pipelines;
  std::vector<std::pair<std::string, std::string>> units;  // UNITS- keyword, value
  int line_count = 0;
  std::unordered_map<std::string, int> by_id;  // the first component of each id

  // The component whose lines hold `line`; -1 when it is none's.
  int ComponentAt(int line) const;
  // The first component with this id; -1 when none has it.
  int ComponentWithId(const std::string& id) const;
};

// The attributes a component's id is taken from, the first present winning.
inline constexpr const char* kIdAttributes[] = {"COMPONENT-IDENTIFIER", "NAME", "TAG", "UCI", "UNIQUE-COMPONENT-IDENTIFIER"};

PcfFacts ReadFacts(const std::string& text, const std::string& file);

}  // namespace report
