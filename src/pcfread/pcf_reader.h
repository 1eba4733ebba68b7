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
  // The most decimals any of its co-ordinates is written with: a point is
  // known to half its last decimal.
  int decimals = 0;
  int line = 0;  // in the file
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
  // The reader could not use it: its keyword is none it knows, or one of its
  // point lines could not be read. Kept where it stands by a reading that
  // reads on, so that the records on either side are not taken for
  // neighbours; left out of a document read whole.
  bool unread = false;
};

// How much a finding of a reading weighs: a problem of the file, or a note
// on how it was read that asks nothing of its writer.
enum class Severity { Problem, Note };

struct PcfError {
  std::string file;
  int line = 0;
  std::string message;
  Severity severity = Severity::Problem;
  // "file:line: message", a note "file:line: note: message"
  std::string Render() const;
};

// One kind of record or line a reading passed over: what, why, how many and
// where the first stands.
struct Skipped {
  std::string what;  // the records' keyword, or the lines' label ("CO-ORDS"; empty for any line)
  bool records = true;
  std::string why;
  std::size_t count = 0;
  int first_line = 0;
  // "2 FLANGE-SPECTACLE records not read, the first at line 5: a keyword
  // the reader does not know"
  std::string Render() const;
};

struct PcfDocument {
  std::vector<std::string> pipelines;  // PIPELINE-REFERENCE values, in order
  std::string bore_unit;
  std::string coords_unit;
  std::vector<Record> records;  // every record, header ones included
  int component_count = 0;
  // What the reading has to tell of the text, in line order: lines not
  // valid UTF-8 that it read as Windows-1252, header lines written at the
  // margin; read whole, also every line or record it passed over, and why.
  std::vector<PcfError> notes;
  // What it passed over, one entry per keyword (or line label) and reason,
  // in the order of their first lines.
  std::vector<Skipped> skipped;
};

using PcfResult = std::variant<PcfDocument, PcfError>;

// Reads PCF text; `file` names it in errors. The first problem ends the
// read, an unknown keyword among them (for the strict reading and tests).
PcfResult ReadPcf(std::istream& in, const std::string& file);
PcfResult ReadPcfFile(const std::string& path);

// Reads PCF text whole, for a reader that draws or imports it: a line or
// record it cannot use is passed over, with a note and an entry in
// `skipped`, and the document holds the records it could use, in file
// order. An error only for a text that is no PCF (NoPcf).
PcfResult ReadPcfWhole(const std::string& text, const std::string& file);
PcfResult ReadPcfFileWhole(const std::string& path);

// A reading that went on past its problems.
struct PcfReading {
  PcfDocument doc;
  std::vector<PcfError> problems;  // in line order; the notes are the document's
  // Records (indices into doc.records) flagged unread: with a point line
  // that could not be read, or of unknown keywords; kept where they stand.
  std::set<std::size_t> damaged;
  std::size_t unknown = 0;  // how many of the records are unknown keywords
  bool stopped = false;     // the file holds more than kMaxRecords; the last problem says so
};

// Reads all of `text`: a bad line is a problem and the reading goes on with
// the next line; an unknown keyword is a note, and its lines go with it.
PcfReading ReadPcfKeepingOn(const std::string& text, const std::string& file);

// Why `text`, read into `reading`, is no PCF: a NUL byte (a binary file), no
// record of a known keyword (an empty text, or one whose first problem
// hides its records). Empty when it is one.
std::optional<PcfError> NoPcf(const std::string& text, const PcfReading& reading, const std::string& file);

// Classification of a keyword; false when the keyword is unknown.
bool ClassifyKeyword(const std::string& keyword, RecordKind& kind, Family& family);

const char* FamilyName(Family family);

// `s` without blanks (space, tab, CR, LF: the host's blanks) at either end:
// the one trim of PCF words and values.
std::string_view TrimBlanks(std::string_view s);

// A text from the file as a message shows it: whole up to 64 bytes, else its
// start and its length, so that a malformed 100 MB token gives a short line.
std::string Excerpt(std::string_view text);

// The most records a PCF may hold: past them the reading stops, so that a
// file of many tiny records cannot take all memory (a record costs some
// hundred bytes read, more checked or imported).
inline constexpr std::size_t kMaxRecords = 2'000'000;

// The value of an indented `label` line of `r` without the blanks writers
// leave at its end; empty when there is none.
std::string AttributeValue(const Record& r, const std::string& label);

}  // namespace pcfread
