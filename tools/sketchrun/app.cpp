// sketchrun's run, step by step: arguments, input file, PCF, DXF, log.
#include "app.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sstream>

#include "not_drawn.h"
#include "pcfread/input_file.h"
#include "output.h"
#include "pcfread/pcf_check.h"
#include "pcfread/pcf_reader.h"
#include "sketch.h"

namespace sketchrun {

using pcfread::kRunnerInputLimitMb;
using pcfread::PcfDocument;
using pcfread::PcfError;
using pcfread::PcfResult;
using pcfread::ReadInputFile;
using pcfread::ReadPcfFileStrictly;
using pcfread::ReadPcfFileWhole;
using pcfread::Severity;
using pcfread::Skipped;

namespace {

namespace fs = std::filesystem;

// A Windows command line quotes its arguments; a caller that passes those
// quotes through must still work.
std::string Unquote(std::string arg) {
  // The length test keeps a lone quote from counting as both ends. Only a pair round the whole
  // argument is removed, and only one pair.
  if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') return arg.substr(1, arg.size() - 2);
  return arg;
}

// Writes `lines` as the runner log, which is what RunISOGen reads; without a
// log file they go to standard error. False when the log cannot be written.
bool WriteLog(const std::string& path, const std::vector<std::string>& lines, std::ostream& err) {
  // Having no log file is not a failure: the lines go to standard error and the run may still
  // succeed.
  if (path.empty()) {
    for (const auto& l : lines) err << "sketchrun: " << l << '\n';
    return true;
  }
  std::ofstream log(path, std::ios::binary | std::ios::trunc);
  for (const auto& l : lines) log << l << '\n';
  // Closing flushes the buffer, so a full disk may show only now; the test must follow it. A
  // failed open is caught there as well, since writes to a failed stream do nothing.
  log.close();
  if (!log) {
    err << "sketchrun: cannot write the log " << path << '\n';
    for (const auto& l : lines) err << "sketchrun: " << l << '\n';
    return false;
  }
  return true;
}

// RunISOGen takes a line holding ".DXF" or ".DWG" for a drawing: text of the
// PCF in a note must not pass for one.
std::string Loggable(std::string line) {
  for (const char* part : {".DXF", ".DWG"})
    for (std::size_t at = line.find(part); at != std::string::npos; at = line.find(part, at + 1))
      for (std::size_t i = at + 1; i < at + 4; ++i) line[i] = static_cast<char>(line[i] - 'A' + 'a');
  return line;
}

// What the reading passed over and the sketch leaves out, after the summary.
void ReadingLines(const PcfDocument& doc, std::vector<std::string>& lines) {
  for (PcfError note : doc.notes) {
    note.severity = Severity::Problem;  // rendered without "note:", which the line begins with
    lines.push_back(Loggable("NOTE " + note.Render()));
  }
  for (const Skipped& s : doc.skipped) lines.push_back(Loggable("Skipped: " + s.Render()));
  if (std::string line = NotDrawnLogLine(RecordsNotDrawn(doc)); !line.empty()) lines.push_back(Loggable(line));
}

// The most sheets a run writes (each an SVG of its own, in the DXF and PDF too).
constexpr std::size_t kMaxSheets = 1000;

}  // namespace

// A missing key and a key with an empty value look the same to callers, which test for empty.
std::string RunnerInput::Get(const std::string& key) const {
  const auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

bool ReadRunnerInput(const std::string& path, RunnerInput& input, std::string& error) {
  std::string text;
  if (!ReadInputFile(path, "the runner input file", kRunnerInputLimitMb, text, error)) {
    error = path + ": " + error;
    return false;
  }
  std::istringstream in(std::move(text));
  std::string line;
  while (std::getline(in, line)) {
    // Lines ending in CR LF keep their CR after getline; left in, it would become the last
    // character of every path and setting.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splits at the first equals sign, so "A=b=c" gives key "A" and value "b=c". Lines with no
    // sign or no key are skipped, and blanks are kept as they stand.
    const auto eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    input.values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return true;
}

// With RootDirectory "/iso", Project "P1" and Style "S" the result is "/iso/P1/S/Drawings"; with
// Style "/styles/S" it is "/styles/S/Drawings".
std::string DrawingsDirectory(const RunnerInput& input) {
  fs::path style(input.Get("Style"));
  if (!style.is_absolute()) style = fs::path(input.Get("RootDirectory")) / input.Get("Project") / style;
  return (style / "Drawings").string();
}

// The upper-case ".DXF" in the fixed text is what gets counted; the path itself ends in lower-case
// ".dxf".
std::string DrawingLogLine(const std::string& dxf_path) { return "Drawing written (.DXF): " + dxf_path; }

std::string SheetFileName(const std::string& stem, int number, const std::string& extension) {
  return stem + "-" + std::to_string(number) + extension;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string input_path, pcf_path;
  // Strict reading, for checking a PCF writer: by option, or for runs started
  // by others (the module names only the input and the PCF) by environment.
  const char* strict_env = std::getenv("SKETCHRUN_STRICT");
  bool strict = strict_env != nullptr && std::string(strict_env) == "1";
  for (const std::string& raw : args) {
    const std::string arg = Unquote(raw);
    if (arg == "--strict")
      strict = true;
    else if (arg.rfind("/run=", 0) == 0)
      input_path = arg.substr(5);
    else if (pcf_path.empty())
      pcf_path = arg;
    else {
      err << "sketchrun: unexpected argument \"" << arg << "\"\n";
      return kExitUsage;
    }
  }
  if (input_path.empty() || pcf_path.empty()) {
    err << "usage: sketchrun [--strict] /run=<input file> <file.pcf>\n";
    return kExitUsage;
  }
  RunnerInput input;
  std::string error;
  if (!ReadRunnerInput(input_path, input, error)) {
    err << "sketchrun: " << error << '\n';
    return kExitUsage;
  }
  const std::string log_path = input.Get("ErrlogFile");
  if (input.Get("Style").empty()) {
    WriteLog(log_path, {input_path + ": no Style= line"}, err);
    return kExitUsage;
  }

  // A run that ends without a log (memory ran out) must not leave an earlier
  // run's in its place.
  if (std::error_code earlier_ec; !log_path.empty()) fs::remove(log_path, earlier_ec);

  // Read whole, a record that cannot be drawn is passed over and named in the log.
  const PcfResult read = strict ? ReadPcfFileStrictly(pcf_path) : ReadPcfFileWhole(pcf_path);
  if (const auto* e = std::get_if<PcfError>(&read)) {
    WriteLog(log_path, {"ERROR " + e->Render()}, err);
    return kExitPcfError;
  }
  const PcfDocument& doc = std::get<PcfDocument>(read);

  const fs::path dir = DrawingsDirectory(input);
  // The sheet size is the style's: its sketch-style.txt, or the input file.
  SketchOptions options;
  options.source_name = fs::path(pcf_path).filename().string();
  RunnerInput style;
  std::string style_error;
  const fs::path style_file = fs::path(dir).parent_path() / kStyleFileName;
  if (std::error_code exists_ec; fs::exists(style_file, exists_ec) && !ReadRunnerInput(style_file.string(), style, style_error)) {
    WriteLog(log_path, {"ERROR " + style_error}, err);
    return kExitUsage;
  }
  if (!input.Get("SheetSize").empty()) options.sheet_size = input.Get("SheetSize");
  else if (!style.Get("SheetSize").empty()) options.sheet_size = style.Get("SheetSize");
  // An inch PCF reads in feet and inches unless the sheet keeps decimal inches.
  std::string inch = input.Get("InchDimensions");
  if (inch.empty()) inch = style.Get("InchDimensions");
  if (!inch.empty() && inch != "FEET-INCHES" && inch != "DECIMAL") {
    WriteLog(log_path, {"ERROR unknown inch dimensions \"" + inch + "\" (FEET-INCHES or DECIMAL)"}, err);
    return kExitUsage;
  }
  options.decimal_inches = inch == "DECIMAL";
  if (double w = 0, h = 0; !SheetSize(options.sheet_size, w, h)) {
    WriteLog(log_path, {"ERROR unknown sheet size \"" + options.sheet_size + "\" (A4, A3, A2, A1 or A0)"}, err);
    return kExitUsage;
  }

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    WriteLog(log_path, {"ERROR " + dir.string() + ": cannot create the drawings directory: " + ec.message()}, err);
    return kExitPcfError;
  }
  const std::string stem = fs::path(pcf_path).stem().string();
  const std::string dxf_path = (dir / (stem + ".dxf")).string();
  std::vector<Sketch> sheets = DrawSketch(doc, options);
  std::vector<std::string> lines{"sketchrun " + pcf_path + ": " + std::to_string(doc.component_count) +
                                 " components, " + std::to_string(sheets.size()) + " sheets, " + kSketchNote};
  if (sheets.size() > kMaxSheets) {
    lines.push_back("WARNING only the first " + std::to_string(kMaxSheets) + " of " + std::to_string(sheets.size()) +
                    " sheets are written: a sketch of more is no use to anyone, and would fill the disk");
    sheets.resize(kMaxSheets);
  }
  ReadingLines(doc, lines);
  // What a checker would send back unread: texts on texts, symbols or pipes.
  int overlaps = 0;
  for (const Sketch& s : sheets) overlaps += s.overlaps;
  lines.push_back("Overlapping texts: " + std::to_string(overlaps) + " (on each other, a symbol or a pipe)");
  if (!WriteDxf(sheets, dxf_path, error)) {
    WriteLog(log_path, {"ERROR " + error}, err);
    return kExitPcfError;
  }
  lines.push_back(DrawingLogLine(dxf_path));
  const std::string pdf_path = (dir / (stem + ".pdf")).string();
  if (!WritePdf(sheets, pdf_path, error)) {
    WriteLog(log_path, {"ERROR " + error}, err);
    return kExitPcfError;
  }
  lines.push_back("Sheets written (PDF): " + pdf_path);
  for (const Sketch& sheet : sheets) {
    const std::string svg_path = (dir / SheetFileName(stem, sheet.number, ".svg")).string();
    if (!WriteSvg(sheet, svg_path, error)) {
      WriteLog(log_path, {"ERROR " + error}, err);
      return kExitPcfError;
    }
    lines.push_back("Sheet " + std::to_string(sheet.number) + " of " + std::to_string(sheets.size()) +
                    " (SVG), pipeline " + (sheet.pipeline.empty() ? std::string("-") : sheet.pipeline) + ": " +
                    svg_path);
  }
  // Sheets an earlier, longer run left behind would pass for this run's.
  for (std::size_t n = sheets.size() + 1;; ++n) {
    std::error_code remove_ec;
    if (!fs::remove(dir / SheetFileName(stem, static_cast<int>(n), ".svg"), remove_ec)) break;
  }
  // Without its log line the drawing would not be found: that is no success.
  if (!WriteLog(log_path, lines, err)) return kExitLogError;
  out << "sketchrun: " << dxf_path << ": " << kSketchNote << '\n';
  return kExitOk;
}

}  // namespace sketchrun
