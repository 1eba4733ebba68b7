// The report page: sections in HTML, the PCF's text and the sheets packed
// for the page's script, which builds the 3D view from them.
#include "report/report.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "pcfread/pcf_lint.h"
#include "pcfread/pcf_units.h"
#include "report/assets.h"
#include "report/error_log.h"
#include "report/html.h"
#include "report/payload.h"
#include "report/pcf_facts.h"
#include "report/problems.h"
#include "report/sheet_svg.h"
#include "report/text_file.h"
#include "sketch.h"

namespace report {
namespace {

namespace fs = std::filesystem;
using pcfread::Family;
using pcfread::Record;
using pcfread::RecordKind;

// Builds the whole report page as one string. ReportHtml lints the text, reads the facts from it
// and hands both to a Page, whose constructor groups the problems and whose Build appends the
// sections to out_ in page order. The PCF's text, the component rows and the sheets go in packed,
// ahead of the scripts. Positions in facts_.pipelines and facts_.components tie the parts
// together: links, data attributes and packed rows refer to them, so they must mean the same
// throughout.
constexpr Family kFamilies[] = {Family::Pipe,    Family::Bend,    Family::Tee,    Family::Flange, Family::Valve,
                                Family::Reducer, Family::Support, Family::Gasket, Family::Weld,   Family::Other};

// The number is a position in kFamilies, whose names Data writes to the page in the same order. A
// family not listed there gets the last position, so Family::Other must stay last.
int FamilyIndex(Family f) {
  for (std::size_t i = 0; i < std::size(kFamilies); ++i)
    if (kFamilies[i] == f) return static_cast<int>(i);
  return static_cast<int>(std::size(kFamilies)) - 1;
}

// A path without a file part, such as one ending in a slash, is returned whole so that the title
// has something to show.
std::string FileName(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.empty() ? path : name;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// A component as a link the page's script follows to the 3D view.
std::string ComponentLink(const PcfFacts& facts, int component) {
  // `component` must be a valid index: the caller keeps -1 out, which the cast would turn into a
  // huge one.
  return "<a href=\"#view\" class=\"c\" data-c=\"" + std::to_string(component) + "\">" +
         Html(facts.components[static_cast<std::size_t>(component)].id) + "</a>";
}

// Holds references to the input, the facts and the lint, so all three must outlive it. It serves
// for one Build, which moves the finished text away. The section methods write nothing but out_,
// so the order of their calls is the order on the page.
class Page {
 public:
  // The groups are made up front because two sections need them: Outcome counts the log's entries
  // and Problems prints both sets. An empty log text leaves log_groups_ empty.
  Page(const ReportInput& input, const PcfFacts& facts, const pcfread::LintReport& lint)
      : in_(input), facts_(facts), lint_(lint) {
    pcf_groups_ = GroupPcfProblems(lint.findings, facts);
    if (!input.log_text.empty()) log_groups_ = GroupLogEntries(ReadLogEntries(input.log_text), facts);
  }

  // Starts out_ afresh, then lets each section append to it. The navigation comes before the
  // sections it points to, so its anchors must match the ids that Outcome, View, Problems, Header
  // and Pipeline write later.
  std::string Build() {
    const std::string name = FileName(in_.pcf_path);
    out_ = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta name=\"generator\" content=\"" + Html(in_.generator) + "\">"
           "<title>" + Html(name) + " \xE2\x80\x94 PCF report</title><style>" +
           InlineCode(assets::ReportCss()) + "</style></head>\n<body>\n";
    out_ += "<header><h1>" + Html(name) + "</h1><p class=\"source\">" + Html(in_.pcf_path) +
            (in_.log_path.empty() ? std::string() : " \xC2\xB7 error log " + Html(in_.log_path)) + "</p>";
    out_ += "<nav><a href=\"#outcome\">Outcome</a><a href=\"#view\">3D view</a><a href=\"#problems\">Problems</a>"
            "<a href=\"#pcf-header\">Header</a>";
    // Anchors count from 1 while `p` counts from 0; Header and Pipeline do the same sum and must
    // change along with this.
    for (std::size_t p = 0; p < facts_.pipelines.size(); ++p)
      out_ += "<a href=\"#pipeline-" + std::to_string(p + 1) + "\">" + Html(PipelineTitle(p)) + "</a>";
    out_ += "</nav></header>\n<main>\n";
    Outcome();
    View();
    Problems();
    Header();
    for (std::size_t p = 0; p < facts_.pipelines.size(); ++p) Pipeline(p);
    out_ += "</main>\n<footer>Made by " + Html(in_.generator) + " from " + Html(name) +
            ". The sheets are sketches, not fabrication isometrics.</footer>\n";
    // Must come before the scripts: they run as soon as the parser reaches them, so the data
    // elements have to be in the document by then.
    Data();
    // The scripts run in the order listed, which puts three.js ahead of its orbit controls and
    // both ahead of the page's own code.
    for (const std::string_view code :
         {assets::ThreeJs(), assets::OrbitControlsJs(), assets::SceneJs(), assets::ViewJs()})
      out_ += "<script>" + InlineCode(code) + "</script>\n";
    out_ += "</body></html>\n";
    // A member is not moved on return by itself; without the move the whole page, packed data
    // included, would be copied.
    return std::move(out_);
  }

 private:
  std::string PipelineTitle(std::size_t p) const {
    const std::string& n = facts_.pipelines[p].name;
    return n.empty() ? "Components before any pipeline" : n;
  }

  // Adds up counts, not items, so log entries folded into one item are all counted.
  std::size_t ProblemCount(const std::vector<ProblemGroup>& groups) const {
    std::size_t n = 0;
    for (const auto& g : groups)
      for (const auto& item : g.items) n += item.count;
    return n;
  }

  // The verdict comes from the run when there is one, and otherwise from the lint: readable
  // without problems is "ok", readable with problems "warn", unreadable "failed". Notes are
  // mentioned but do not spoil an "ok". The table of counts follows in either case.
  void Outcome() {
    out_ += "<section id=\"outcome\"><h2>Outcome</h2>";
    if (in_.run) {
      out_ += std::string("<p class=\"outcome ") + (in_.run->succeeded ? "ok" : "failed") + "\">" +
              Html(in_.run->summary) + "</p>";
      if (!in_.run->key.empty()) out_ += "<p class=\"key\">error key: " + Html(in_.run->key) + "</p>";
    } else {
      const std::size_t problems = lint_.Problems(), notes = lint_.Notes();
      const bool clean = lint_.readable && problems == 0;
      // Reads, for example, "read 12 components in 1 pipeline; 2 problems, 1 note".
      out_ += std::string("<p class=\"outcome ") + (clean ? "ok" : lint_.readable ? "warn" : "failed") + "\">" +
              (lint_.readable ? "read " + Plural(facts_.components.size(), "component", "components") + " in " +
                                    Plural(facts_.pipelines.size(), "pipeline", "pipelines") +
                                    (clean ? "; no problems" : "; " + Plural(problems, "problem", "problems")) +
                                    (notes > 0 ? ", " + Plural(notes, "note", "notes") : "")
                              : std::string("the file could not be read as a PCF")) +
              "</p>";
    }
    // A sorted map, so the families are listed by name and not by which came first in the file.
    std::map<std::string, std::size_t> by_family;
    for (const auto& c : facts_.components)
      ++by_family[pcfread::FamilyName(facts_.reading.doc.records[c.record].family)];
    out_ += "<table class=\"counts\"><tbody>";
    Row({"pipelines", std::to_string(facts_.pipelines.size())});
    std::string families;
    for (const auto& [family, n] : by_family) families += (families.empty() ? "" : ", ") + std::to_string(n) + ' ' + family;
    // Records, not the run's parts: a run's welds and bolts are records of their own.
    Row({"component records", std::to_string(facts_.components.size()) + (families.empty() ? "" : " (" + families + ")")});
    Row({"PCF lines", std::to_string(facts_.line_count)});
    Row({"problems in the PCF", std::to_string(lint_.Problems()) +
                                    (lint_.Notes() > 0 ? " (and " + Plural(lint_.Notes(), "note", "notes") + ")" : "")});
    // Depends on the path, not the text: a log that was given but is empty still gets its row,
    // with 0.
    if (!in_.log_path.empty()) {
      std::string kinds;
      for (const auto& g : log_groups_) kinds += (kinds.empty() ? "" : ", ") + std::to_string(ProblemCountOf(g)) + ' ' + g.kind;
      Row({"error log entries", std::to_string(ProblemCount(log_groups_)) + (kinds.empty() ? "" : " (" + kinds + ")")});
    }
    out_ += "</tbody></table></section>\n";
  }

  // Items with counts of 1 and 3 give 4, the number shown beside the group's kind.
  static std::size_t ProblemCountOf(const ProblemGroup& g) {
    std::size_t n = 0;
    for (const auto& item : g.items) n += item.count;
    return n;
  }

  // The first cell becomes the row's heading. The cells are escaped here, so callers pass plain
  // text; markup such as a link would show up as text.
  void Row(std::initializer_list<std::string> cells, bool head = false) {
    out_ += "<tr>";
    bool first = true;
    for (const std::string& cell : cells) {
      const char* tag = head ? "th" : first ? "th" : "td";
      out_ += std::string("<") + tag + ">" + Html(cell) + "</" + tag + ">";
      first = false;
    }
    out_ += "</tr>";
  }

  // Fixed markup that takes nothing from the facts. The section's id is the target of the links
  // ComponentLink writes. The status text is what a reader sees when no script runs.
  void View() {
    out_ += "<section id=\"view\"><h2>3D view</h2><div class=\"viewer\"><div class=\"stage\">"
            "<canvas id=\"scene\" aria-label=\"3D view of the PCF's records\"></canvas>"
            "<div class=\"tools\"><button type=\"button\" id=\"fit\">Fit</button>"
            "<span class=\"hint\">drag: orbit \xC2\xB7 right drag: pan \xC2\xB7 wheel: zoom \xC2\xB7 click: a "
            "component's lines</span></div><p id=\"scene-status\" class=\"status\">The 3D view needs "
            "JavaScript and WebGL.</p></div>"
            "<aside id=\"picked\"><p class=\"hint\">Click a component, or a component id on this page, to see its "
            "PCF lines.</p></aside></div></section>\n";
  }

  void Group(const ProblemGroup& g) {
    out_ += std::string("<details class=\"group") + (g.notes ? " notes" : "") + "\" open><summary>" +
            (g.notes ? "<span class=\"note\">note</span> " : "") + Html(g.kind) + " <span class=\"n\">" +
            std::to_string(ProblemCountOf(g)) + "</span></summary><p class=\"fix\">Fix: " + Html(g.fix) +
            "</p><ul>";
    for (const auto& item : g.items) {
      out_ += "<li>";
      if (item.component >= 0) out_ += ComponentLink(facts_, item.component) + ' ';
      if (item.line > 0)
        out_ += std::string("<span class=\"at\">") + (g.from_log ? "log line " : "line ") +
                std::to_string(item.line) + "</span> ";
      out_ += Html(item.text);
      if (item.count > 1) out_ += " <span class=\"n\">\xC3\x97" + std::to_string(item.count) + "</span>";
      out_ += "</li>";
    }
    out_ += "</ul></details>";
  }

  // Goes through the PCF's groups twice, once for problems and once for notes, which splits them
  // without disturbing the order within either. The log's part appears when a log path was given,
  // and says so if the log has no entries.
  void Problems() {
    out_ += "<section id=\"problems\"><h2>Problems</h2>";
    out_ += "<h3>In the PCF</h3>";
    if (pcf_groups_.empty()) out_ += "<p class=\"none\">pcfgen lint finds none.</p>";
    // Problems first; the notes ask nothing of the file's writer.
    for (const bool notes : {false, true})
      for (const auto& g : pcf_groups_)
        if (g.notes == notes) Group(g);
    if (!in_.log_path.empty()) {
      out_ += "<h3>In the error log</h3>";
      if (log_groups_.empty()) out_ += "<p class=\"none\">The log holds no entries.</p>";
      for (const auto& g : log_groups_) Group(g);
    }
    out_ += "</section>\n";
  }

  // Writes the units, then a table with a row for each pipeline and a column for each label found
  // in at least one header. Columns stand in order of first appearance: headers with A, B and then
  // B, C give A, B, C, and the second pipeline's cell under A stays empty.
  void Header() {
    out_ += "<section id=\"pcf-header\"><h2>Header</h2><table class=\"header\"><tbody>";
    for (const auto& [keyword, value] : facts_.units) Row({keyword, value});
    out_ += "</tbody></table>";
    if (!facts_.pipelines.empty()) {
      std::vector<std::string> labels;
      // Only tells whether a label was seen; the vector beside it keeps the order, which a set
      // would lose.
      std::set<std::string> seen;
      for (const auto& p : facts_.pipelines)
        for (const auto& [label, value] : p.header)
          if (seen.insert(label).second) labels.push_back(label);
      out_ += "<table class=\"header\"><thead><tr><th>pipeline</th>";
      for (const auto& label : labels) out_ += "<th>" + Html(label) + "</th>";
      out_ += "</tr></thead><tbody>";
      for (std::size_t p = 0; p < facts_.pipelines.size(); ++p) {
        out_ += "<tr><th><a href=\"#pipeline-" + std::to_string(p + 1) + "\">" + Html(PipelineTitle(p)) + "</a></th>";
        for (const auto& label : labels) {
          // A label that repeats within one header shows its last value, as the loop runs on after
          // a match.
          std::string value;
          for (const auto& [l, v] : facts_.pipelines[p].header)
            if (l == label) value = v;
          out_ += "<td>" + Html(value) + "</td>";
        }
        out_ += "</tr>";
      }
      out_ += "</tbody></table>";
    }
    out_ += "</section>\n";
  }

  // The records between this pipeline's reference and the next, by keyword.
  void RecordsByKind(std::size_t p) {
    // A row of the table. Markers and bolts add to `records` only, so a row made up of them has no
    // `components`.
    struct Kind {
      std::size_t records = 0;
      std::vector<int> components;
    };
    std::vector<std::pair<std::string, Kind>> kinds;
    // Finds or adds the row of a keyword, keeping rows in order of first appearance. The reference
    // holds only until the next call, since adding a row may move the others.
    const auto kind = [&](const std::string& keyword) -> Kind& {
      for (auto& [k, v] : kinds)
        if (k == keyword) return v;
      return kinds.emplace_back(keyword, Kind{}).second;
    };
    const auto& records = facts_.reading.doc.records;
    const int from = facts_.pipelines[p].line;
    const int to = p + 1 < facts_.pipelines.size() ? facts_.pipelines[p + 1].line : facts_.line_count + 1;
    // Components are counted before markers and bolts, so their rows come first in the table.
    for (std::size_t c : facts_.pipelines[p].components) {
      const ComponentFacts& cf = facts_.components[c];
      Kind& k = kind(records[cf.record].keyword);
      ++k.records;
      k.components.push_back(static_cast<int>(c));
    }
    for (const Record& r : records)
      if ((r.kind == RecordKind::Marker || r.kind == RecordKind::Bolt) && r.line > from && r.line < to)
        ++kind(r.keyword).records;
    // The ids come with the packed data (the page's script lists them): a
    // large PCF's ids would be a fifth of its page.
    out_ += "<table class=\"kinds\"><thead><tr><th>record</th><th>count</th><th>components</th></tr></thead><tbody>";
    for (const auto& [keyword, k] : kinds) {
      out_ += "<tr><th>" + Html(keyword) + "</th><td>" + std::to_string(k.records) + "</td><td class=\"ids\"";
      // Pipeline index and keyword together say which components belong in the cell; a row without
      // components gets neither attribute.
      if (!k.components.empty()) out_ += " data-p=\"" + std::to_string(p) + "\" data-k=\"" + Html(keyword) + '"';
      out_ += "></td></tr>";
    }
    out_ += "</tbody></table>";
  }

  // The section's id counts pipelines from 1, while the data-p attributes keep the index from 0
  // that the packed data uses. A pipeline without materials or pipe pieces gets a sentence in
  // place of an empty table.
  void Pipeline(std::size_t p) {
    const PipelineFacts& line = facts_.pipelines[p];
    const std::string unit = facts_.reading.doc.coords_unit;
    out_ += "<section class=\"pipeline\" id=\"pipeline-" + std::to_string(p + 1) + "\" data-pipeline=\"" +
            Html(line.name) + "\"><h2>Pipeline " + Html(PipelineTitle(p)) + "</h2>";
    out_ += "<h3>Records by kind</h3>";
    RecordsByKind(p);
    // Only a place for the sheets: Data packs them as pairs of pipeline index and SVG, and data-p
    // here is that index.
    out_ += "<h3>Sketch</h3><div class=\"sheets\" data-p=\"" + std::to_string(p) +
            "\"><p class=\"status\">The sheets are drawn by the page's script.</p></div>";
    out_ += "<h3>Bill of materials</h3>";
    if (line.bom.empty()) {
      out_ += "<p class=\"none\">No item of the MATERIALS section.</p>";
    } else {
      out_ += "<table class=\"bom\"><thead><tr><th>item</th><th>code</th><th>description</th><th>qty</th>"
              "<th>length</th></tr></thead><tbody>";
      for (const auto& row : line.bom)
        out_ += "<tr><td>" + std::to_string(row.item) + "</td><td>" + Html(row.code) + "</td><td>" +
                Html(row.description) + "</td><td>" + std::to_string(row.quantity) + "</td><td>" +
                (row.pipe ? Html(sketchrun::FormatLength(row.pipe_length, unit)) : std::string()) + "</td></tr>";
      out_ += "</tbody></table>";
    }
    out_ += "<h3>Cut list</h3>";
    if (line.cut_list.empty()) {
      out_ += "<p class=\"none\">No pipe pieces.</p>";
    } else {
      double total = 0;
      out_ += "<table class=\"cut\"><thead><tr><th>piece</th><th>item</th><th>bore</th><th>length</th></tr></thead>"
              "<tbody>";
      for (const auto& piece : line.cut_list) {
        // Adds the raw lengths and not the formatted ones, so rounding in the rows cannot build up
        // in the total.
        total += piece.length;
        out_ += "<tr><td>" + std::to_string(piece.piece) + "</td><td>" +
                (piece.item > 0 ? std::to_string(piece.item) : std::string()) + "</td><td>" + Html(piece.bore) +
                "</td><td>" + Html(sketchrun::FormatLength(piece.length, unit)) + "</td></tr>";
      }
      out_ += "</tbody><tfoot><tr><th colspan=\"3\">total</th><td>" + Html(sketchrun::FormatLength(total, unit)) +
              "</td></tr></tfoot></table>";
    }
    out_ += "</section>\n";
  }

  // The sheets sketchrun draws of the records the reader could read.
  std::vector<sketchrun::Sketch> Sheets() const {
    // A copy, because the facts must keep the damaged records for the other sections. `damaged`
    // holds positions in the original list, so the loop below counts through the original and not
    // through the copy it refills.
    pcfread::PcfDocument doc = facts_.reading.doc;
    if (!facts_.reading.damaged.empty()) {
      doc.records.clear();
      for (std::size_t i = 0; i < facts_.reading.doc.records.size(); ++i)
        if (facts_.reading.damaged.count(i) == 0) doc.records.push_back(facts_.reading.doc.records[i]);
    }
    sketchrun::SketchOptions options;
    options.source_name = FileName(in_.pcf_path);
    options.sheet_size = in_.sheet_size;
    return sketchrun::DrawSketch(doc, options);
  }

  // Writes two script elements whose types make the browser keep them as data and not run them.
  // The first stands in the page as readable JSON, so its strings need the escaped "<"; the second
  // ends up in base64, which has no such character, so its strings are written without that
  // escape.
  void Data() {
    const auto& doc = facts_.reading.doc;
    const auto bore_mm = pcfread::MillimetresPerUnit("UNITS-BORE", doc.bore_unit);
    const auto coords_mm = pcfread::MillimetresPerUnit("UNITS-CO-ORDS", doc.coords_unit);
    // Co-ordinate units in one unit of bore: bores in inches and co-ordinates in millimetres give
    // 25.4. The other way round gives 1 / 25.4, written as 0.039370079. If either unit has no
    // known size, the factor is 1.
    const double bore_scale = bore_mm && coords_mm ? *bore_mm / *coords_mm : 1.0;
    std::string data = "{\"file\":" + Json(FileName(in_.pcf_path)) + ",\"unit\":" + Json(doc.coords_unit) +
                       ",\"boreScale\":" + Number(bore_scale, 9) + ",\"families\":[";
    for (std::size_t i = 0; i < std::size(kFamilies); ++i)
      data += (i ? "," : "") + Json(pcfread::FamilyName(kFamilies[i]));
    data += "],\"pipelines\":[";
    for (std::size_t p = 0; p < facts_.pipelines.size(); ++p) data += (p ? "," : "") + Json(PipelineTitle(p));
    data += "]}";
    out_ += "<script type=\"application/json\" id=\"report-data\">" + data + "</script>\n";

    // The heavy part, packed: the PCF's text, the components as rows [first
    // line, last line, family, pipeline, balloon, weld number, id] and the
    // sheets as [pipeline, svg].
    std::string packed = "{\"pcf\":" + Json(in_.pcf_text, false) + ",\"components\":[";
    // A row's position is the component's index, the same number ComponentLink writes into data-c.
    // The fields carry no names, so the script that reads them depends on their order.
    for (std::size_t i = 0; i < facts_.components.size(); ++i) {
      const ComponentFacts& c = facts_.components[i];
      packed += (i ? ",[" : "[") + std::to_string(c.first_line) + ',' + std::to_string(c.last_line) + ',' +
                std::to_string(FamilyIndex(doc.records[c.record].family)) + ',' + std::to_string(c.pipeline) + ',' +
                std::to_string(c.balloon) + ',' + Json(c.weld, false) + ',' + Json(c.id, false) + ']';
    }
    packed += "],\"sheets\":[";
    // Kept from sheet to sheet: further sheets of one pipeline match at once, and the search only
    // moves forward, which needs the sheets in the order of the pipelines.
    std::size_t p = 0;
    bool first = true;
    for (const sketchrun::Sketch& sheet : Sheets()) {
      while (p < facts_.pipelines.size() && facts_.pipelines[p].name != sheet.pipeline) ++p;
      if (p == facts_.pipelines.size()) p = 0;  // a sheet of components before any pipeline
      packed += (first ? "[" : ",[") + std::to_string(p) + ',' + Json(SheetSvg(sheet), false) + ']';
      first = false;
    }
    packed += "]}";
    // data-encoding names the two steps in the order they were applied, so unpacking goes from
    // right to left. If the compression fails, the element is empty and the rest of the page is
    // still written.
    out_ += "<script type=\"application/octet-stream\" id=\"report-packed\" data-encoding=\"gzip-base64\">" +
            Base64(Gzip(packed)) + "</script>\n";
  }

  const ReportInput& in_;
  const PcfFacts& facts_;
  const pcfread::LintReport& lint_;
  std::vector<ProblemGroup> pcf_groups_, log_groups_;
  std::string out_;
};

}  // namespace

// For callers with no use for the message: they get the page either way.
std::string ReportHtml(const ReportInput& input) {
  std::string error;
  return ReportHtml(input, error);
}

// Returns a page even for a file that cannot be read. `error` is set only when the lint calls the
// file unreadable and has a finding to show, and is otherwise left as it was, so callers who test
// it must clear it first.
std::string ReportHtml(const ReportInput& input, std::string& error) {
  const pcfread::LintReport lint = pcfread::LintPcfText(input.pcf_text, input.pcf_path, {});
  if (!lint.readable && !lint.findings.empty()) error = lint.findings.front().Render();
  const PcfFacts facts = ReadFacts(input.pcf_text, input.pcf_path);
  // The Page refers to the locals above; it is gone by the end of this statement, before they are.
  return Page(input, facts, lint).Build();
}

// `error` is cleared first because an empty one is taken for success below. When ReportHtml sets
// it, nothing is written and a file already at `path` stays as it is.
bool WriteReportFile(const ReportInput& input, const std::string& path, std::string& error) {
  error.clear();
  const std::string html = ReportHtml(input, error);
  return error.empty() && WriteTextFile(html, path, error);
}

// Only the last extension is replaced: out/a.b.pcf gives out/a.b.html, and a name without an
// extension has .html added.
std::string ReportPathFor(const std::string& pcf_path) {
  return fs::path(pcf_path).replace_extension(".html").string();
}

}  // namespace report
