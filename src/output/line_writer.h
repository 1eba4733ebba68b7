// The one PCF line writer: every line of the PCF (header, records, attribute
// lines, co-ordinates, materials) is built here, in either write method.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "host/result.h"
#include "host/text.h"
#include "output/pcf_sink.h"

namespace pcf {

// Writes lines into the run's PCF through the sink it is handed: through the
// host file API, or with the old method into the sink's stream. A line starts
// with a keyword, at column 0 (Keyword) or after four blanks (Attribute); each
// field follows one blank; End writes the line's ending as given ("\n",
// " \n", "  \n").
//
//   LineWriter out(sink);
//   out.Keyword("FLANGE").End(" \n");
//   out.Attribute("SKEY").Value(skey).End(" \n");
//   out.Attribute("CENTRE-POINT").Coordinate(x).Coordinate(y).Coordinate(z).End(" \n");
//
// Only End writes a line break: a CR or LF in a keyword or a value is written
// as a blank, so no value can start a PCF line of its own; a NUL is dropped.
//
// Write failures are not the writer's: the PCF output remembers the first
// one, refuses every write after it and reports it when the PCF is closed
// (PcfOutput::ClosePcfFile), where the run turns it into one error-log line.
// A writer's own result speaks only of its arguments and of the host.
class LineWriter {
 public:
  explicit LineWriter(const PcfSink& sink) : sink_(sink) {}

  // E_INVALIDARG when the old method has no stream: writers test this first
  // and then write nothing.
  HRESULT Check() const { return sink_.Check(); }
  // The run's bore unit is metric: 2 decimals and whole sizes.
  bool Metric() const { return sink_.Metric(); }
  const PcfSink& Sink() const { return sink_; }

  // Keywords given as host texts are written in their 8-bit form.
  LineWriter& Keyword(std::string_view keyword);
  LineWriter& Keyword(const char* keyword) { return Keyword(std::string_view(keyword)); }
  LineWriter& Keyword(const ORNUnicodeString& keyword);
  LineWriter& Attribute(std::string_view keyword);
  LineWriter& Attribute(const char* keyword) { return Attribute(std::string_view(keyword)); }
  LineWriter& Attribute(const ORNUnicodeString& keyword);

  // A text field, its bytes as they are; an empty or null one leaves only its blank.
  LineWriter& Value(std::string_view value);
  LineWriter& Value(const char* value) { return Value(std::string_view(value != nullptr ? value : "")); }
  LineWriter& Value(const std::string& value) { return Value(std::string_view(value)); }
  // A host text in its 8-bit form.
  LineWriter& Value(const ORNUnicodeString& value);
  // Numbers, always with "." (FormatPcfReal, FormatPcfInteger).
  LineWriter& Real(double value, int decimals);
  LineWriter& Integer(int value);
  // A co-ordinate: 2 decimals when metric, else 4.
  LineWriter& Coordinate(double value);
  // A size: a whole number (truncated) when metric, else 4 decimals.
  LineWriter& Size(double value);

  // Ends the line with `ending`, which holds its only line break.
  LineWriter& End(std::string_view ending);

 private:
  LineWriter& Start(std::string_view indent, std::string_view keyword);
  LineWriter& Field(std::string_view bytes);
  // Writes `next`, joined to the keyword while that is still waiting.
  void Join(std::string_view next);
  void Piece(std::string_view bytes);

  PcfSink sink_;
  // The keyword waits for what follows it, so that it is written together
  // with its blank or its ending, as the PCF's pieces always were.
  std::string label_;
  bool label_pending_ = false;
};

// `text` with every CR and LF replaced by a blank and every NUL left out.
std::string OneLine(std::string_view text);

}  // namespace pcf
