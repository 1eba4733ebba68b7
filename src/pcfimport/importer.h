// The import's one pass over a PCF and the joins after it (importer.cpp);
// the record handlers are split by what they build: import_components.cpp
// (parts, their attribute lines, welds, bolts), import_routes.cpp (pipes,
// supports, branches), import_pipelines.cpp (pipelines, line ends) and
// import_materials.cpp (materials, insulation).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pcfread/pcf_reader.h"
#include "pcfimport/import_data.h"
#include "pcfimport/import_pcf.h"
#include "pcfimport/import_tables.h"

namespace pcfimport {

using pcfread::PointKind;
using pcfread::Record;
using pcfread::RecordKind;

// How many records before a WELD or BOLT the part it joins or bolts may stand
// (a branch's weld follows the run's parts).
inline constexpr std::size_t kNear = 8;

// Why an end style on an END-POINT comes back only on a straight pipe's.
inline constexpr const char* kEndTextNote = "the module writes an end style on the END-POINTs of a straight pipe only";

// The end style of a straight pipe's end that the PCF writes without one.
inline constexpr const char* kNoEndStyle = "NONE";

class Importer {
 public:
  Importer(const pcfread::PcfDocument& doc, const std::string& name);

  ImportResult Run();

 private:
  // Co-ordinates of the file in model millimetres; in another unit, the
  // roundest millimetres a line of the file's finest precision allows
  // (coarser lines are placed by the finer ones around them).
  Vec At(const pcfread::PointLine& p) const {
    const Vec mm = Vec{p.at.x, p.at.y, p.at.z} * coords_scale_;
    if (coords_scale_ == 1.0 || p.decimals < finest_decimals_) return mm;
    const double half = 0.5 * std::pow(10.0, -p.decimals) * coords_scale_ * 0.999;
    return {Roundest(mm.x, half), Roundest(mm.y, half), Roundest(mm.z, half)};
  }
  const pcfread::PointLine* PointOf(const Record& r, PointKind kind, int nth = 0) const {
    for (const auto& p : r.points)
      if (p.kind == kind && nth-- == 0) return &p;
    return nullptr;
  }
  // An end of bore 0 has none: the module writes no size of 0, and the
  // geometry gives an end without one its part's.
  std::string SizeOf(const pcfread::PointLine& p) {
    if (!p.size) return "";
    if (*p.size <= 0) {
      Note(p.line, "an end of bore 0 takes its part's size: the module writes no bore of 0");
      return "";
    }
    return tables_.NominalSizeFor(*p.size, bore_inch_);
  }
  // How far apart (mm, each co-ordinate) points of lines of these decimals meet.
  double Tolerance(int decimals_a, int decimals_b) const { return model_.Tolerance(decimals_a, decimals_b); }

  void Lost(const std::string& what, int line, const std::string& why) {
    Count(lost_, what, line, why);
    reasons_.at_line[line] = why;  // over a note: what is lost says why first
  }
  // Why what the PCF says at `line` is written otherwise, for the report.
  void Note(int line, const std::string& why) { reasons_.at_line.emplace(line, why); }
  void Assumed(const std::string& what, int line, const std::string& why) { Count(assumed_, what, line, why); }
  static void Count(std::vector<ReportLine>& lines, const std::string& what, int line, const std::string& why) {
    for (auto& l : lines)
      if (l.what == what) {
        ++l.count;
        return;
      }
    lines.push_back({what, 1, line, why});
  }

  void Header(const Record& r);
  void Pipeline(const Record& r);
  void Material(const Record& r);
  void Component(const Record& r);
  // A component record of its own: a part with the ports of its points.
  void ComponentPart(const Record& r);
  void PipePiece(const Record& r);
  void Support(const Record& r);
  // A BEND no pipe writes as its own (import_routes.cpp).
  void BendPart(const Record& r, bool turns, std::optional<Vec> along);
  void Weld(const Record& r);
  void SetOn(const Record& r);
  void Bolt(const Record& r);
  void Marker(const Record& r);
  Part& NewPart(const Record& r, const std::string& name);
  void PortsFromPoints(Part& part, const Record& r);
  void Lines(Part& part, const Record& r, int item_codes_to_skip = 0);
  // Its symbol, SKEY and options; `iso_component` names its type where it is not its keyword's.
  void Classify(Part& part, const Record& r, const std::string& iso_component = "");
  int LastPipe() const;
  // Whether `at`, of a line of `decimals`, lies on the pipe's route.
  bool OnRoute(const Part& pipe, Vec at, int decimals, std::size_t* segment = nullptr) const;

  void Finish();
  void CloseRoutes();
  void RefineBends(Route& route);
  void OrientZeroLength();
  void ResolveBranches();
  void ResolvePipelines();
  void PlaceRouteSupports();
  void AddLineEnds();
  void ResolveMaterials();
  void ResolveInsulation();
  // The rows that write the PCF's derived records and lines again
  // (import_rows.cpp): joint welds and messages, imbedded messages,
  // component options, bolt sets.
  void ResolveJointMarks();
  void ResolveImbeddedMessages();
  void ResolveOptions();
  void ResolveBolts();
  void Orient(Part& part, const pcfread::AttributeLine& l, const std::string& value);

  const pcfread::PcfDocument* doc_;                // the PCF, or mended_
  std::optional<pcfread::PcfDocument> mended_;  // a copy whose texts are made UTF-8, where they were not
  ImportTables tables_;
  ImportedModel model_;
  std::vector<ReportLine> lost_, assumed_;
  Reasons reasons_;
  double coords_scale_ = 1.0;
  bool bore_inch_ = false;
  int finest_decimals_ = 0;  // of the file's point lines
  // The BEND-RADIUS and straight length lines read in co-ordinate units (a
  // length unit of the PCF's co-ordinates) rather than in millimetres.
  std::optional<bool> radius_in_coords_;
  bool in_materials_ = false;
  int open_run_ = -1;  // the pipe whose pieces the next PIPE or BEND may continue
  std::unordered_set<std::string> ids_;
  // `id` with the fewest underscores after it that no id has yet, taken.
  std::string UniqueId(std::string id);
  std::unordered_map<std::string, std::size_t> underscores_;  // by id: how many the last one taken of it has

  struct PendingBranch {
    std::string keyword;
    int line = 0;
    int part = -1;        // the olet, or the bend's pipe
    int corner = -1;      // BEND-TEED: 1-based route point of the bend
    Vec centre, branch;   // CENTRE-POINT (on the header), BRANCH1-POINT
    std::string branch_size;
    std::optional<double> angle;
    int centre_decimals = kOwnDecimals, branch_decimals = kOwnDecimals;
    bool tagged = false;  // the record names its part by TAG
    int near = 0;         // the parts read before it: its header and branch stand close by in the file
  };
  std::vector<PendingBranch> branches_;
  // The first part, nearest to `from` in PCF order, that `take` accepts; -1 for none.
  template <typename Take>
  int Nearest(int from, Take take) const {
    const int n = static_cast<int>(model_.parts.size());
    for (int d = 0; d <= n; ++d)
      for (int i : {from - 1 - d, from + d})
        if (i >= 0 && i < n && take(i)) return i;
    return -1;
  }
  struct SpoolLine {
    std::string spool, line;
    int record_line;
    Vec at;
    int decimals;
  };
  std::vector<SpoolLine> spool_lines_, line_ends_;
  struct MaterialItem {
    std::string code;
    std::map<std::string, std::string> reference;
    bool insulation = false;
    int line = 0;
    std::vector<int> lines;  // of its indented lines
    std::map<std::string, std::string> by_label;  // its lines' values
  };
  std::vector<MaterialItem> materials_;
  struct Symbol {
    int part;
    Vec at;
    std::string item_code, size;
    int line;
    int decimals;
    std::optional<double> length;  // mm: its LENGTH, the covered pieces' summed length
  };
  std::vector<Symbol> insulation_symbols_;
  // A message inside a component record: MESSAGE-..., its STATUS and TEXT.
  struct Imbedded {
    std::string part;  // its id: the parts are put in order before the messages are resolved
    std::string keyword, status, text;
    int line;
  };
  std::vector<Imbedded> imbedded_;
  // A record's straight length, MESSAGE and TEXT: the lines of each.
  std::vector<std::pair<int, int>> straight_lengths_;
  // Header lines at the margin before any PIPELINE-REFERENCE: the next pipeline's.
  std::vector<pcfread::AttributeLine> margin_lines_;
  // Why the module writes a record otherwise than the PCF, by what its member's writer does.
  void NoteShape(const Record& r);
};

}  // namespace pcfimport
