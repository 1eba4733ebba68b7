// A small PCF reader: keyword lines, point lines and the indented attribute
// lines. sketchrun draws from it and pcfgen's lint and import read with it.
// It knows the keywords from the shared vocabulary but nothing of the
// module's writers, on purpose, so it checks them rather than mirrors them.
#pragma once

#include <cstddef>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "vocabulary/vocabulary.h"

namespace pcfread {

// What a keyword line opens, as the vocabulary says. Components are drawn by family.
using Family = vocabulary::Family;
using RecordKind = vocabulary::RecordKind;

enum class PointKind { End, Centre, Branch1, Branch2, CoOrds };

// A point, or the difference of two, of the std-only side (this reader and
// sketchrun, which see no host and so not its ORNMathPoint).
struct Point3 {
  double x = 0, y = 0, z = 0;
};

struct PointLine {
  PointKind kind = PointKind::End;
  Point3 at;
  std::optional<double> size;
  std::string end_text;
};

struct AttributeLine {
  std::string label;
  std::string value;  // rest of the line, without its trailing blanks
  int line = 0;
};

struct Record {
  std::string keyword;  // without trailing blanks
  std::string value;    // rest of the keyword line (header records)
  RecordKind kind = RecordKind::Header;
  Family family = Family::Other;
  int line = 0;
  std::vector<PointLine> points;
  // Other indented lines: label -> rest of the line (the last one wins).
  std::map<std::string, std::string> attributes;
  // The same lines in file order, repeats kept, for readers that rebuild
  // the record rather than draw it.
  std::vector<AttributeLine> lines;
};

struct PcfDocument {
  std::vector<std::string> pipelines;  // PIPELINE-REFERENCE values, in order
  std::string bore_unit;
  std::string coords_unit;
  std::vector<Record> records;  // every record, header ones included
  int component_count = 0;
};

struct PcfError {
  std::string file;
  int line = 0;
  std::string message;
  // "file:line: message"
  std::string Render() const;
};

using PcfResult = std::variant<PcfDocument, PcfError>;

// Reads PCF text; `file` names it in errors. The first problem ends the read.
PcfResult ReadPcf(std::istream& in, const std::string& file);
PcfResult ReadPcfFile(const std::string& path);

// A reading that went on past its problems.
struct PcfReading {
  PcfDocument doc;
  std::vector<PcfError> problems;  // in line order
  // Records (indices into doc.records) with a point line that could not be
  // read, and those of unknown keywords, kept where they stand.
  std::set<std::size_t> damaged;
  std::size_t unknown = 0;  // how many of the records are unknown keywords
};

// Reads all of `text`: a bad line is a problem and the reading goes on with
// the next line; the lines of an unknown keyword go with it. A text with no
// record of a known keyword is no PCF: its caller says so.
PcfReading ReadPcfKeepingOn(const std::string& text, const std::string& file);

// Classification of a keyword; false when the keyword is unknown.
bool ClassifyKeyword(const std::string& keyword, RecordKind& kind, Family& family);

const char* FamilyName(Family family);

// `s` without blanks (space, tab, CR, LF: the host's blanks) at either end:
// the one trim of PCF words and values.
std::string_view TrimBlanks(std::string_view s);

// The value of an indented `label` line of `r` without the blanks writers
// leave at its end; empty when there is none.
std::string AttributeValue(const Record& r, const std::string& label);

}  // namespace pcfread
