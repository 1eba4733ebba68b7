// sketchrun's sheets: bill of materials and cut list, symbols by SKEY,
// dimension strings placed clear of the drawing, sheets per pipeline with
// continuation marks, and the files a run writes.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "dimensions.h"
#include "line_ends.h"
#include "materials.h"
#include "output.h"
#include "pcfread/pcf_reader.h"
#include "placement.h"
#include "sheet_painter.h"
#include "sketch.h"
#include "symbols.h"

namespace fs = std::filesystem;
using namespace sketchrun;
using namespace pcfread;

namespace {

// PCFGEN_FIXTURES is a string literal set by the build and joined to the one behind it by the
// compiler. The slash at the end lets a file name be appended directly.
const std::string kFixtures = PCFGEN_FIXTURES "/sketchrun/";

// cairo's and fontconfig's caches go when the tests are done, as in main().
class RenderingCaches : public testing::Environment {
 public:
  void TearDown() override { ReleaseRenderingCaches(); }
};
// GoogleTest takes ownership of the environment, so it must not be deleted here. The pointer
// exists so that its initialiser registers the environment before the tests start.
const testing::Environment* const kCaches = testing::AddGlobalTestEnvironment(new RenderingCaches);

// An unreadable file fails the test and gives back an empty document. ASSERT macros return without
// a value and so cannot be used in a function with a result; callers go on and must cope with a
// document without records.
PcfDocument Read(const std::string& name) {
  PcfResult r = ReadPcfFile(kFixtures + name);
  if (const auto* e = std::get_if<PcfError>(&r)) {
    ADD_FAILURE() << e->Render();
    return {};
  }
  return std::get<PcfDocument>(r);
}

// The same for a PCF given as text; t.pcf is just the name it is read under.
PcfDocument ReadText(const std::string& text) {
  std::istringstream in(text);
  PcfResult r = ReadPcf(in, "t.pcf");
  if (const auto* e = std::get_if<PcfError>(&r)) {
    ADD_FAILURE() << e->Render();
    return {};
  }
  return std::get<PcfDocument>(r);
}

// The texts keep the order in which the sheet holds them, duplicates included, so a caller that
// compares whole lists sorts first.
std::vector<std::string> Texts(const Sketch& s, Layer layer) {
  std::vector<std::string> out;
  for (const SketchText& t : s.texts)
    if (t.layer == layer) out.push_back(t.text);
  return out;
}

// Compares whole texts, not parts: looking for "6" does not find "16'-4 3/4"".
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A line of short legs: a pipe of 60 to 140 units, then an elbow turning
// to the next axis; every fifth piece a flange pair with a gasket.
std::string GeneratedLine(int components) {
  std::ostringstream out;
  out << "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE GEN-1\n";
  // The end of the line so far. Each piece starts at this point and moves it to its own far end,
  // which keeps the line joined.
  double p[3] = {0, 0, 0};
  int axis = 0, written = 0;
  auto point = [&out](const char* label, const double* q) {
    out << "    " << label << ' ' << q[0] << ' ' << q[1] << ' ' << q[2] << " 50 \n";
  };
  auto straight = [&](const char* keyword, double length, const char* skey) {
    double q[3] = {p[0], p[1], p[2]};
    q[axis] += length;
    out << keyword << '\n';
    point("END-POINT", p);
    point("END-POINT", q);
    if (skey) out << "    SKEY " << skey << " \n";
    std::copy(q, q + 3, p);
    ++written;
  };
  while (written < components) {
    // Gives lengths from 60 to 139 that look irregular but are the same on each run: 60 for the
    // first piece, 97 with one written.
    straight("PIPE", 60 + (written * 37) % 80, nullptr);
    // The second condition leaves the flange pair out when fewer than three components remain, so
    // the total is not overshot.
    if (written % 5 == 0 && written + 3 <= components) {
      straight("FLANGE ", 40, "FLWN");
      straight("GASKET ", 3, nullptr);
      straight("FLANGE ", 40, "FLWN");
    }
    // Without this an elbow would follow the last pipe and the line would have one component too
    // many.
    if (written >= components) break;
    // Elbow: to the centre along this axis, then out along the next one.
    double c[3] = {p[0], p[1], p[2]}, e[3];
    c[axis] += 76;
    // The step is 1 or 2 out of 3 axes, so the elbow turns off its own axis in either case. With
    // one component written and the line along x, it is 0 + 1 + 1 and the line goes on along z.
    const int next = (axis + 1 + written % 2) % 3;
    std::copy(c, c + 3, e);
    e[next] += 76;
    out << "ELBOW\n";
    point("END-POINT", p);
    point("END-POINT", e);
    point("CENTRE-POINT", c);
    out << "    SKEY ELBW \n";
    std::copy(e, e + 3, p);
    axis = next;
    ++written;
  }
  return out.str();
}

// A dense line of `records` component records, made up here: short pipes
// between welded flanged valves with gaskets, reducers, tees with a short
// open branch, supports, turning every few pieces; bolts at the flanges
// besides.
std::string DenseLine(int records) {
  std::ostringstream out;
  out << "UNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE DENSE-1\n";
  double p[3] = {0, 0, 0};
  int axis = 0, written = 0, turn = 0;
  // An empty bore leaves the fourth value off the line, as the centre points and the bolts'
  // co-ordinates are written.
  auto at = [&out](const char* label, const double* q, const char* bore = " 80") {
    out << "    " << label << ' ' << q[0] << ' ' << q[1] << ' ' << q[2] << bore << "\n";
  };
  auto straight = [&](const char* keyword, double length, const char* skey, bool centre = false) {
    double q[3] = {p[0], p[1], p[2]};
    q[axis] += length;
    out << keyword << "\n";
    at("END-POINT", p);
    at("END-POINT", q);
    if (centre) {
      double c[3] = {p[0], p[1], p[2]};
      c[axis] += length / 2;
      at("CENTRE-POINT", c, "");
    }
    if (skey) out << "    SKEY " << skey << "\n";
    // Pieces made here are coded by keyword and SKEY, such as FLANGE-FLWN, or with an X where
    // there is no SKEY. The list in the MATERIALS section at the end has to use the same codes, or
    // the bill would lack their descriptions.
    out << "    ITEM-CODE " << keyword << "-" << (skey ? skey : "X") << "\n";
    std::copy(q, q + 3, p);
    ++written;
  };
  // Both ends lie on the same point and p stays where it is, since a weld has no length.
  auto weld = [&] {
    out << "WELD\n";
    at("END-POINT", p);
    at("END-POINT", p);
    ++written;
  };
  while (written < records) {
    // The count itself chooses the next piece, so a piece that writes two records moves the cycle
    // on by two.
    switch (written % 9) {
      case 0: straight("PIPE", 120 + (written * 37) % 90, nullptr); break;
      case 1: weld(); break;
      case 2:
        straight("FLANGE", 70, "FLWN");
        // The bolt record is not added to the count: it is no component. The test of the dense
        // line confirms this, where 150 asked for gives a component_count of 150.
        out << "BOLT\n";
        at("CO-ORDS", p, "");
        out << "    BOLT-QUANTITY 8\n    BOLT-DIA 16\n    BOLT-LENGTH 90\n    ITEM-CODE SB-16-90\n";
        break;
      case 3: straight("GASKET", 3, nullptr); break;
      // The round of nine is odd, so this count alternates between even and odd from one valve to
      // the next: VBFL at 4, VTFL at 13.
      case 4: straight("VALVE", 180, written % 2 ? "VTFL" : "VBFL", true); break;
      case 5: straight("GASKET", 3, nullptr); break;
      case 6: straight("FLANGE", 70, "FLWN"); break;
      case 7: {
        // A tee, its short branch and a cap; or a support on a short pipe.
        if (turn % 2 == 0) {
          double c[3] = {p[0], p[1], p[2]}, e[3], b[3];
          c[axis] += 90;
          std::copy(c, c + 3, e);
          e[axis] += 90;
          std::copy(c, c + 3, b);
          // Two axes on from the run's, so the branch stands at a right angle to it.
          b[(axis + 2) % 3] += 90;
          out << "TEE\n";
          at("END-POINT", p);
          at("END-POINT", e);
          at("CENTRE-POINT", c, "");
          at("BRANCH1-POINT", b, " 50");
          out << "    SKEY TEBW\n    ITEM-CODE TEE-80\n";
          // The line goes on from the far end of the tee's run; the branch is left to its short
          // pipe, whose other end stays open.
          std::copy(e, e + 3, p);
          ++written;
          // The tee may already have been the last record asked for.
          if (written < records) {
            double q[3] = {b[0], b[1], b[2]};
            q[(axis + 2) % 3] += 150;
            out << "PIPE\n";
            at("END-POINT", b, " 50");
            at("END-POINT", q, " 50");
            out << "    ITEM-CODE PIPE-50\n";
            ++written;
          }
        } else {
          double s[3] = {p[0], p[1], p[2]};
          s[axis] += 60;
          straight("PIPE", 160, nullptr);
          if (written < records) {
            out << "SUPPORT\n";
            at("CO-ORDS", s, " 0");
            out << "    SKEY 01HG\n    ITEM-CODE SHOE-80\n";
            ++written;
          }
        }
        break;
      }
      case 8: {
        // An elbow turning to the next axis.
        double c[3] = {p[0], p[1], p[2]}, e[3];
        c[axis] += 114;
        const int next = (axis + 1 + turn % 2) % 3;
        std::copy(c, c + 3, e);
        e[next] += 114;
        out << "ELBOW\n";
        at("END-POINT", p);
        at("END-POINT", e);
        at("CENTRE-POINT", c, "");
        out << "    SKEY ELBW\n    ITEM-CODE ELBOW-80\n";
        std::copy(e, e + 3, p);
        axis = next;
        ++turn;
        ++written;
        break;
      }
    }
  }
  out << "MATERIALS\n";
  for (const char* code : {"PIPE-X", "FLANGE-FLWN", "GASKET-X", "VALVE-VTFL", "VALVE-VBFL", "TEE-80", "PIPE-50",
                           "SHOE-80", "ELBOW-80"})
    out << "ITEM-CODE " << code << "\n    DESCRIPTION " << code << " part\n";
  return out.str();
}

// Dimension and label texts must touch neither each other nor a centre line.
void ExpectNothingOverlaps(const Sketch& s, const std::string& what) {
  // The texts of the Text layer in the right-hand 140 units are the tables' cells and are left
  // out; they stand close by design of the columns. Dimension texts are checked wherever they are.
  std::vector<Box> boxes;
  for (const SketchText& t : s.texts)
    if (t.layer == Layer::Dimension || (t.layer == Layer::Text && t.at.u < s.width - 140)) boxes.push_back(TextBox(t));
  // Starting j behind i takes each pair once and keeps a text from being compared with itself.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << what << " sheet " << s.number << ": texts " << i << " and " << j;
  // The bounds are far larger than any sheet, so a box can fail to be free because of a pipe but
  // not because it lies outside.
  Occupancy pipes({-1e9, -1e9, 1e9, 1e9});
  for (const SketchLine& l : s.lines)
    if (l.layer == Layer::Pipe) pipes.AddSegment(l.a, l.b);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    EXPECT_TRUE(pipes.Free(boxes[i])) << what << " sheet " << s.number << ": text " << i << " on a centre line";
  for (const SketchText& t : s.texts)
    EXPECT_EQ(t.text.find("could not be placed"), std::string::npos) << what << " sheet " << s.number;
  // Nor a symbol, as the sheet counts it for the log.
  EXPECT_EQ(s.overlaps, 0) << what << " sheet " << s.number;
  // Counting the finished sheet again must agree with the count stored while it was drawn.
  EXPECT_EQ(CountOverlaps(s, LayoutFor(s.width, s.height).area), 0) << what << " sheet " << s.number;
}

// A row sums the pipes of one code, 1000 + 500.5, while the cut list keeps the two pieces apart. A
// cut piece's item is the number of its row in the bill, 2 for P-100.
TEST(Materials, BillOfMaterialsAndCutList) {
  const PcfDocument doc = Read("bom.pcf");
  const Materials m(doc);
  const std::vector<Pipeline> lines = SplitPipelines(doc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "L-200");
  EXPECT_EQ(lines[0].components.size(), 6u);
  const std::vector<BomRow> rows = m.RowsFor(lines[0], true);
  const struct {
    int item;
    const char* code;
    const char* description;
    int quantity;
    double length;
  } expected[] = {{1, "FL-100", "Flange weld neck DN100", 1, 0},
                  {2, "P-100", "Pipe DN100", 2, 1500.5},  // 1000 + 500.5
                  {3, "EL-100", "Elbow 90 DN100", 1, 0},
                  {4, "V-100", "Valve DN100", 1, 0},
                  {5, "SPARE-1", "Spare gasket", 1, 0}};  // carried by nothing: listed once
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].item, expected[i].item) << i;
    EXPECT_EQ(rows[i].code, expected[i].code) << i;
    EXPECT_EQ(rows[i].description, expected[i].description) << i;
    EXPECT_EQ(rows[i].quantity, expected[i].quantity) << i;
    EXPECT_DOUBLE_EQ(rows[i].pipe_length, expected[i].length) << i;
  }
  const std::vector<CutPiece> cut = m.CutList(lines[0]);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].item, 2);
  EXPECT_DOUBLE_EQ(cut[0].length, 1000);
  EXPECT_EQ(cut[0].bore, "100");
  EXPECT_DOUBLE_EQ(cut[1].length, 500.5);
}

TEST(Materials, DemoRowsCountTheComponentsCarryingThem) {
  // The demo's section has an entry per component and its records carry
  // their item codes: fourteen welds BW, three DN100 pipe pieces
  // (1000 - 79.2, 800 - 152.4 and 1500 - 1009.6 long).
  const PcfDocument doc = Read("demo.pcf");
  const Materials m(doc);
  const std::vector<BomRow> rows = m.RowsFor(SplitPipelines(doc)[0], true);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0].code, "GSW150-100");
  EXPECT_EQ(rows[0].quantity, 1);
  EXPECT_EQ(rows[2].code, "BW");
  EXPECT_EQ(rows[2].quantity, 14);
  EXPECT_EQ(rows[3].code, "PBE-S40-100");
  EXPECT_EQ(rows[3].quantity, 3);
  // The three lengths are 920.8, 647.6 and 490.4. They come from subtracting co-ordinates that
  // have no exact binary form, hence the tolerance.
  EXPECT_NEAR(rows[3].pipe_length, 2058.8, 1e-9);
}

// Gives the first row with the code, or null. The pointer refers into the vector passed in, so
// that vector must outlive it.
const BomRow* RowOf(const std::vector<BomRow>& rows, const std::string& code) {
  for (const BomRow& row : rows)
    if (row.code == code) return &row;
  return nullptr;
}

TEST(Materials, BoltsInsulationAndSupportsAsACheckerCountsThem) {
  // The demo's four bolt sets: 8 + 4 + 4 of SB-16-100 and 4 of SB-16-90;
  // its two insulation runs by material; its support once, under the code
  // the section describes (its other code is the same shoe).
  const PcfDocument doc = Read("demo.pcf");
  const Materials m(doc);
  const std::vector<BomRow> rows = m.RowsFor(SplitPipelines(doc)[0], true);
  const struct {
    const char* code;
    BomKind kind;
    int quantity;
    double length;
    const char* size;
    const char* description;
  } expected[] = {
      {"SB-16-100", BomKind::Bolt, 16, 0, "16 x 100 MM", "STUD BOLT M16 X 100 WITH 2 NUTS"},
      {"SB-16-90", BomKind::Bolt, 4, 0, "16 x 90 MM", "STUD BOLT M16 X 90 WITH 2 NUTS"},
      {"INS-MW-40", BomKind::Insulation, 1, 1000, "40mm", "Insulation, Mineral wool, Heat conservation"},
      {"INS-MW-50", BomKind::Insulation, 1, 1104.7, "50mm", "Insulation, Mineral wool, Heat conservation"},
      {"PS-SHOE-100", BomKind::Support, 1, 0, "", "Pipe shoe, welded, 100 mm high, DN100"},
      {"GSW150-080", BomKind::Component, 2, 0, "", "Gasket, spiral wound, ASME B16.20, Class 150, 316/graphite, DN80"},
  };
  for (const auto& e : expected) {
    const BomRow* row = RowOf(rows, e.code);
    // The checks below go through the pointer, so a missing row ends the test here.
    ASSERT_NE(row, nullptr) << e.code;
    EXPECT_EQ(row->kind, e.kind) << e.code;
    EXPECT_EQ(row->quantity, e.quantity) << e.code;
    EXPECT_DOUBLE_EQ(row->pipe_length, e.length) << e.code;
    EXPECT_EQ(row->size, e.size) << e.code;
    EXPECT_EQ(row->description, e.description) << e.code;
  }
  // Not the insulated objects' identifiers, not the shoe a second time.
  for (const char* gone : {"INS-1001-01", "INS-1002-01", "SHOE-DN100"}) EXPECT_EQ(RowOf(rows, gone), nullptr) << gone;
  // The same rows are looked for on the drawn sheets, where a bolt's size is added to its
  // description and a length is a cell by itself.
  const std::vector<Sketch> sheets = DrawSketch(doc, {"demo.pcf", "A3"});
  std::vector<std::string> text;
  for (const Sketch& s : sheets)
    for (const std::string& t : Texts(s, Layer::Text)) text.push_back(t);
  for (const char* cell : {"SB-16-100", "STUD BOLT M16 X 100 WITH 2 NUTS; DIA x LENGTH 16 x 100 MM", "INS-MW-50",
                           "1104.7"})
    EXPECT_TRUE(Has(text, cell)) << cell;
}

// Bolts without an item code are gathered under a code made of diameter and length, and their size
// takes its units from the UNITS-BOLT lines. The two records add up as 4 + 1. The support's code
// is in the section without a description, so one is made from its SKEY.
TEST(Materials, BoltsWithoutCodesSupportsWithoutDescriptionsInsulationOfTheSection) {
  const PcfDocument doc = ReadText(
      "UNITS-BOLT-DIA INCH\nUNITS-BOLT-LENGTH MM\nPIPELINE-REFERENCE A\n"
      "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 1000 0 0 50\n    ITEM-CODE P\n"
      "BOLT\n    CO-ORDS 0 0 0\n    BOLT-QUANTITY 4\n    BOLT-DIA 0.625\n    BOLT-LENGTH 90\n"
      "BOLT\n    CO-ORDS 1000 0 0\n    BOLT-DIA 0.625\n    BOLT-LENGTH 90\n"
      "SUPPORT\n    CO-ORDS 500 0 0 50\n    SKEY 01HG\n    ITEM-CODE S-1\n"
      "MATERIALS\nITEM-CODE P\n    DESCRIPTION Pipe\nITEM-CODE S-1\n"
      "ITEM-CODE INS-1\n    ITEM-DESCRIPTION Rock wool\n    SIZE 30mm\n    LENGTH 1000\n    ITEM-GROUP INSULATION\n");
  const Materials m(doc);
  const std::vector<BomRow> rows = m.RowsFor(SplitPipelines(doc)[0], true);
  const BomRow* bolts = RowOf(rows, "BOLT 0.625 X 90");
  ASSERT_NE(bolts, nullptr);
  EXPECT_EQ(bolts->quantity, 5);  // a record without its quantity is one bolt
  EXPECT_EQ(bolts->size, "0.625 INCH x 90 MM");
  const BomRow* support = RowOf(rows, "S-1");
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(support->description, "Support 01HG");
  EXPECT_EQ(support->quantity, 1);
  // Without insulation records the section's insulation is the material.
  const BomRow* insulation = RowOf(rows, "INS-1");
  ASSERT_NE(insulation, nullptr);
  EXPECT_EQ(insulation->kind, BomKind::Insulation);
  EXPECT_EQ(insulation->size, "30mm");
  EXPECT_DOUBLE_EQ(insulation->pipe_length, 1000);
}

// X stands twice in the section and Y once, which gives the quantities 2 and 1. Both pipelines get
// the same rows, whether or not they come first in the file.
TEST(Materials, SectionWithoutCarriersListsEverything) {
  // Nothing links items to components: every line lists the whole section.
  const PcfDocument doc = ReadText(
      "PIPELINE-REFERENCE A\nPIPE\n    END-POINT 0 0 0 50\n    END-POINT 10 0 0 50\nPIPELINE-REFERENCE B\n"
      "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 0 10 0 50\nMATERIALS\nITEM-CODE X \nITEM-CODE X \nITEM-CODE Y \n");
  const Materials m(doc);
  const std::vector<Pipeline> lines = SplitPipelines(doc);
  ASSERT_EQ(lines.size(), 2u);
  for (bool first : {true, false}) {
    const std::vector<BomRow> rows = m.RowsFor(lines[first ? 0 : 1], first);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].quantity, 2);
    EXPECT_EQ(rows[1].quantity, 1);
  }
}

// Item numbers run through the whole file: the one row of the second pipeline is item 2, not 1
// again.
TEST(Materials, PipelinesKeepTheirOwnItems) {
  const PcfDocument doc = Read("two_lines.pcf");
  const Materials m(doc);
  const std::vector<Pipeline> lines = SplitPipelines(doc);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<BomRow> a = m.RowsFor(lines[0], true), b = m.RowsFor(lines[1], false);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].code, "PA");
  EXPECT_DOUBLE_EQ(a[0].pipe_length, 500);
  EXPECT_EQ(b[0].code, "PB");
  EXPECT_EQ(b[0].item, 2);
  EXPECT_DOUBLE_EQ(b[0].pipe_length, 250);
}

// Millimetres are rounded to one decimal, inches to two and metres to three, and zeros at the end
// are dropped: 1.25049 M becomes 1.250 and then 1.25. A small negative length that rounds to
// nothing is written as 0 without a sign.
TEST(Materials, LengthsInTheCoOrdinateUnit) {
  const struct {
    double length;
    const char* unit;
    const char* text;
  } cases[] = {{1000, "MM", "1000"}, {500.54, "MM", "500.5"}, {76.2, "", "76.2"}, {1.25049, "M", "1.25"},
               {12.3456, "INCH", "12.35"}, {-0.01, "MM", "0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatLength(c.length, c.unit), c.text) << c.length << ' ' << c.unit;
}

// Lengths are rounded to the nearest sixteenth before they are split, so the rounding can carry
// over into feet. 196.7813 is 3148.5 sixteenths and a little more, which goes up to 3149, or 16'-4
// 13/16". 11.97 rounds to 192 sixteenths and reads 1'-0", not 12". Below a foot the feet are left
// out.
TEST(Materials, InchLengthsInFeetAndInches) {
  const struct {
    double inches;
    const char* text;
  } cases[] = {{16.75, "1'-4 3/4\""}, {12, "1'-0\""}, {0.375, "3/8\""}, {4, "4\""}, {196.7813, "16'-4 13/16\""},
               {11.97, "1'-0\""},     {0.01, "0\""},  {-6.5, "-6 1/2\""}, {24.0625, "2'-0 1/16\""}};
  for (const auto& c : cases) EXPECT_EQ(FeetAndInches(c.inches), c.text) << c.inches;
  EXPECT_EQ(FormatLength(16.75, LengthStyle{"INCH", false}), "1'-4 3/4\"");
  EXPECT_EQ(FormatLength(16.75, LengthStyle{"INCH", true}), "16.75");  // the sheet keeps decimal inches
  // The choice between decimals and fractions has no effect on other units; here 16.75 is rounded
  // to one decimal like any millimetre length.
  EXPECT_EQ(FormatLength(16.75, LengthStyle{"MM", false}), "16.8");
}

// An inch line: a pipe of 16'-4 3/4", an elbow of 6" to its centre, a pipe of 2'-6 1/16".
const char* kInchLine =
    "UNITS-BORE INCH\nUNITS-CO-ORDS INCH\nPIPELINE-REFERENCE I-1\n"
    "PIPE\n    END-POINT 0 0 0 6\n    END-POINT 196.75 0 0 6\n    ITEM-CODE P6\n"
    "ELBOW\n    END-POINT 196.75 0 0 6\n    END-POINT 202.75 6 0 6\n    CENTRE-POINT 202.75 0 0\n    SKEY ELBW\n"
    "PIPE\n    END-POINT 202.75 6 0 6\n    END-POINT 202.75 36.0625 0 6\n    ITEM-CODE P6\n"
    "MATERIALS\nITEM-CODE P6\n    DESCRIPTION Pipe 6in\n";

// The second pipe runs from 6 to 36.0625, which is 30.0625 or 2'-6 1/16". Both pipes together are
// 226.8125, and the bill shows that as 18'-10 13/16". In decimal inches the same piece is rounded
// to 30.06, and the heading of the length column changes along with the figures.
TEST(Dimensions, AnInchLineReadsInFeetAndInchesOrKeepsDecimalInches) {
  std::vector<Sketch> sheets = DrawSketch(ReadText(kInchLine), {"inch.pcf", "A3"});
  ASSERT_EQ(sheets.size(), 1u);
  std::vector<std::string> dims = Texts(sheets[0], Layer::Dimension);
  for (const char* d : {"16'-4 3/4\"", "6\"", "2'-6 1/16\""}) EXPECT_TRUE(Has(dims, d)) << d;
  const std::vector<std::string> text = Texts(sheets[0], Layer::Text);
  EXPECT_TRUE(Has(text, "LENGTH (FT-IN)"));
  EXPECT_TRUE(Has(text, "18'-10 13/16\""));  // the pipe's length in the bill
  SketchOptions decimal{"inch.pcf", "A3"};
  decimal.decimal_inches = true;
  sheets = DrawSketch(ReadText(kInchLine), decimal);
  dims = Texts(sheets[0], Layer::Dimension);
  for (const char* d : {"196.75", "6", "30.06"}) EXPECT_TRUE(Has(dims, d)) << d;
  EXPECT_TRUE(Has(Texts(sheets[0], Layer::Text), "LENGTH (INCH)"));
}

// Known SKEY prefixes pick the precise shape. A flange whose SKEY is not known, FLRJ, falls back
// on the plain flange, but a valve with QQFL becomes "unknown", since no plain valve shape stands
// in for it. For bends and elbows the keyword settles it, and their TEED and REDUCING forms follow
// the same rule.
TEST(Symbols, ChosenBySkeyPrefixThenKeyword) {
  const struct {
    const char* record;
    const char* shape;
  } cases[] = {
      {"FLANGE \n    SKEY FLWN \n", "flange weld neck"},  {"FLANGE \n    SKEY FLSO \n", "flange slip-on"},
      {"FLANGE \n    SKEY FLRJ \n", "flange"},            {"FLANGE-BLIND \n    SKEY FBFL \n", "flange blind"},
      {"GASKET \n", "gasket"},                            {"VALVE\n    SKEY VTFL \n", "gate valve"},
      {"VALVE\n    SKEY VGBW \n", "globe valve"},         {"VALVE\n    SKEY VCFL \n", "check valve"},
      {"VALVE\n    SKEY VBFL \n", "ball valve"},          {"VALVE\n    SKEY VYFL \n", "butterfly valve"},
      {"REDUCER-CONCENTRIC \n    SKEY RCBW \n", "reducer concentric"},
      {"REDUCER-ECCENTRIC \n    SKEY REBW \n", "reducer eccentric"},
      {"TEE\n    SKEY TEBW \n", "tee"},                 {"OLET\n    SKEY OLBW \n", "olet"},
      {"ELBOW\n    SKEY ELBW \n", "elbow"},             {"BEND\n    SKEY BEBW \n", "bend"},
      // Every bend family is a bend, whatever SKEY its writer gave it.
      {"BEND\n    SKEY PBBW \n", "bend"},             {"BEND\n    SKEY BEFL \n", "bend"},
      {"BEND\n    SKEY ZZBW \n", "bend"},             {"ELBOW\n    SKEY ZZBW \n", "elbow"},
      {"BEND-TEED\n    SKEY PBBW \n", "bend"},       {"ELBOW-TEED\n    SKEY ZZBW \n", "elbow"},
      {"CAP\n    SKEY CABW \n", "cap"},                 {"SUPPORT\n    SKEY 01HG \n", "support"},
      {"INSTRUMENT \n    SKEY IIBW \n", "instrument"},  {"WELD\n", "weld"},
      {"PIPE\n", "pipe"},                               {"VALVE\n    SKEY QQFL \n", "unknown"},
      {"TRAP\n", "unknown"},
      // Bends of SKEYs the table does not know are still bends.
      {"BEND\n    SKEY PBSW \n", "bend"},               {"BEND\n    SKEY QQBW \n", "bend"},
      {"ELBOW\n    SKEY E9LR \n", "elbow"},             {"BEND-TEED\n    SKEY QQ \n", "bend"},
      {"ELBOW-REDUCING\n    SKEY ERBW \n", "elbow"},
  };
  for (const auto& c : cases) {
    const PcfDocument doc = ReadText(c.record);
    // Each text must read as one record even without any points, because the symbol depends on
    // keyword and SKEY alone.
    ASSERT_EQ(doc.records.size(), 1u) << c.record;
    EXPECT_EQ(SymbolName(doc.records[0]), c.shape) << c.record;
  }
}

// The box carries the SKEY itself, so the reader of the sheet can tell what the symbol stands for.
TEST(Symbols, UnknownSkeyIsALabelledBox) {
  const std::vector<Sketch> sheets = DrawSketch(Read("bom.pcf"), {"bom.pcf", "A3"});
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(Has(Texts(sheets[0], Layer::Symbol), "VXFL"));
}

TEST(Dimensions, LegsAreChainsBetweenFittings) {
  const PcfDocument doc = Read("bom.pcf");
  std::vector<const Record*> components;
  for (const Record& r : doc.records)
    if (r.kind == RecordKind::Component) components.push_back(&r);
  // The second argument is the smallest distance between stations; 1 is below the shortest piece
  // here, so none of them is merged.
  const std::vector<Leg> legs = FindLegs(components, 1);
  ASSERT_EQ(legs.size(), 2u);
  // Along x: flange face, flange to pipe, pipe to elbow, elbow centre.
  std::vector<double> xs, ys;
  for (const Point3& p : legs[0].stations) xs.push_back(p.x);
  for (const Point3& p : legs[1].stations) ys.push_back(p.y);
  EXPECT_EQ(xs, (std::vector<double>{0, 100, 1100, 1250}));
  // The second leg starts at the elbow's centre: 150 to its end, 500.5 of pipe, then the valve's
  // two halves of 150 each. The elbow's centre is thus the last station of one leg and the first
  // of the next.
  EXPECT_EQ(ys, (std::vector<double>{0, 150, 650.5, 800.5, 950.5}));
  // Stations closer than the gap merge, the leg's ends stay.
  const std::vector<Leg> coarse = FindLegs(components, 160);
  // With a gap of 160, the station at 100 is too near the start and the one at 1100 is 150 from
  // the end, so both go. The ends have to stay, or the leg would be measured short.
  ASSERT_EQ(coarse.size(), 2u);
  EXPECT_EQ(coarse[0].stations.front().x, 0);
  EXPECT_EQ(coarse[0].stations.back().x, 1250);
  EXPECT_EQ(coarse[0].stations.size(), 2u);  // 100 and 1100 give way
}

TEST(Dimensions, TextsInTheCoOrdinateUnit) {
  const std::vector<Sketch> sheets = DrawSketch(Read("bom.pcf"), {"bom.pcf", "A3"});
  ASSERT_EQ(sheets.size(), 1u);
  std::vector<std::string> dims = Texts(sheets[0], Layer::Dimension);
  // Sorted as text, not by value, so "1000" comes before "150"; the expected lists below are in
  // the same order.
  std::sort(dims.begin(), dims.end());
  // The valve's 300 face to face besides its halves.
  EXPECT_EQ(dims, (std::vector<std::string>{"100", "1000", "150", "150", "150", "150", "300", "500.5"}));
}

// Collects the dimensions of all the sheets a PCF gives and sorts them as text, so a test does not
// depend on the order in which they were placed.
std::vector<std::string> SortedDimensions(const std::string& pcf) {
  std::vector<std::string> dims;
  for (const Sketch& s : DrawSketch(ReadText(pcf), {"t.pcf", "A3"}))
    for (const std::string& t : Texts(s, Layer::Dimension)) dims.push_back(t);
  std::sort(dims.begin(), dims.end());
  return dims;
}

TEST(Dimensions, InlineComponentsFaceToFaceAndGasketsAlikeOnBothSides) {
  // The demo's gate valve between two flanged joints: each gasket counted
  // with its flange (69.9 + 3), the valve's halves, and its 203.2 face to face.
  const PcfDocument demo = Read("demo.pcf");
  std::vector<const Record*> group;
  // Picks the run along y at x 1152.4 and z 0 by where each component starts. Welds are left out,
  // since they would add members without length to the group of five.
  for (const Record& r : demo.records)
    if (r.kind == RecordKind::Component && r.family != Family::Weld && r.points[0].at.y >= 1601.5 &&
        r.points[0].at.y < 1950 && r.points[0].at.x == 1152.4 && r.points[0].at.z == 0)
      group.push_back(&r);
  ASSERT_EQ(group.size(), 5u);  // flange, gasket, valve, gasket, flange
  const std::vector<Leg> legs = FindLegs(group, 0.5);
  ASSERT_EQ(legs.size(), 1u);
  std::vector<double> ys;
  for (const Point3& p : legs[0].stations) ys.push_back(p.y);
  // From 1601.6 the first joint adds 69.9 + 3 = 72.9 and each half of the valve 101.6, and the
  // second joint adds 72.9 again. The gaskets' own faces are not among the stations.
  EXPECT_EQ(ys, (std::vector<double>{1601.6, 1674.5, 1776.1, 1877.7, 1950.6}));
  const std::vector<FaceToFace> f2f = FacesToFace(group);
  ASSERT_EQ(f2f.size(), 1u);
  // The distance between the valve's two faces, 2 x 101.6, without the gaskets on either side.
  EXPECT_DOUBLE_EQ(f2f[0].b.y - f2f[0].a.y, 203.2);

  // A flanged pair back to back (100 + 3 + 100), the gasket counted with the second flange.
  const std::string pair =
      "PIPELINE-REFERENCE F\nPIPE\n    END-POINT 0 0 0 100\n    END-POINT 1000 0 0 100\n"
      "FLANGE\n    END-POINT 1000 0 0 100\n    END-POINT 1100 0 0 100\n    SKEY FLWN\n"
      "GASKET\n    END-POINT 1100 0 0 100\n    END-POINT 1103 0 0 100\n"
      "FLANGE\n    END-POINT 1103 0 0 100\n    END-POINT 1203 0 0 100\n    SKEY FLWN\n"
      "PIPE\n    END-POINT 1203 0 0 100\n    END-POINT 2203 0 0 100\n";
  // The first flange keeps its 100, the second counts with the gasket as 3 + 100 = 103, and the
  // pair is also measured as a whole, 100 + 3 + 100 = 203. The two pipes give the 1000s.
  EXPECT_EQ(SortedDimensions(pair), (std::vector<std::string>{"100", "1000", "1000", "103", "203"}));
  // A valve without a centre is one piece of the chain already: no second dimension.
  EXPECT_EQ(SortedDimensions("PIPELINE-REFERENCE V\nVALVE\n    END-POINT 0 0 0 50\n    END-POINT 250 0 0 50\n"
                             "    SKEY VTFL\n"),
            (std::vector<std::string>{"250"}));
}

// The generated line has legs of 60 units and up, too short on paper for their texts to stand on
// the line, so it tests the placing beside it.
TEST(Dimensions, PlacedClearOnTheDemoAndOnShortLegs) {
  for (const Sketch& s : DrawSketch(Read("demo.pcf"), {"demo.pcf", "A3"})) ExpectNothingOverlaps(s, "demo");
  for (const Sketch& s : DrawSketch(Read("bom.pcf"), {"bom.pcf", "A3"})) ExpectNothingOverlaps(s, "bom");
  const std::vector<Sketch> generated = DrawSketch(ReadText(GeneratedLine(200)), {"gen.pcf", "A3"});
  for (const Sketch& s : generated) ExpectNothingOverlaps(s, "generated");
}

TEST(Sheets, ADenseLineIsSplitRatherThanCrowded) {
  const PcfDocument doc = ReadText(DenseLine(150));
  // Confirms that the generator stopped at exactly the number asked for; the count of valves below
  // depends on it.
  ASSERT_EQ(doc.component_count, 150);
  const std::vector<Sketch> sheets = DrawSketch(doc, {"dense.pcf", "A3"});
  ASSERT_GE(sheets.size(), 2u);
  for (const Sketch& s : sheets) ExpectNothingOverlaps(s, "dense");
  for (std::size_t i = 0; i + 1 < sheets.size(); ++i)
    EXPECT_TRUE(Has(Texts(sheets[i], Layer::Text), "CONTINUED ON SHEET " + std::to_string(i + 2))) << i;
  // Every valve's face to face is there, on whichever sheet it is drawn.
  std::size_t f2f = 0;
  for (const Sketch& s : sheets)
    for (const std::string& t : Texts(s, Layer::Dimension)) f2f += t == "180";
  // 150 records are sixteen rounds of nine and six more, so seventeen valves are drawn, each 90 +
  // 90 with a centre point. The bound is one lower than that.
  EXPECT_GE(f2f, 16u);
}

// The three are the pair ABC and DEF, the text on the pipe line and the text on the symbol's
// circle. CLEAR has only a line of the Dimension layer near it, which is not counted.
TEST(Sheets, OverlapsAreCounted) {
  Sketch s;
  s.width = 420, s.height = 297;
  s.texts.push_back({{50, 50}, 2, 0, "ABC", Layer::Text});
  s.texts.push_back({{51, 50.5}, 2, 0, "DEF", Layer::Dimension});  // on the first
  s.texts.push_back({{100, 100}, 2, 0, "ON PIPE", Layer::Symbol});
  s.lines.push_back({{99, 100.5}, {120, 100.5}, Layer::Pipe});
  s.texts.push_back({{150, 150}, 2, 0, "ON SYMBOL", Layer::Text});
  s.circles.push_back({{152, 150.5}, 1, Layer::Symbol, false});
  s.texts.push_back({{200, 200}, 2, 0, "CLEAR", Layer::Text});
  s.lines.push_back({{200, 195}, {220, 195}, Layer::Dimension});  // no symbol nor pipe
  // Ends at 290, short of the sheet's 420, so what stands in the right-hand column lies outside
  // the area. The text and the pipe line added there later must leave the count at 3.
  const Box area{0, 0, 290, 297};
  EXPECT_EQ(CountOverlaps(s, area), 3);
  s.texts.push_back({{330, 200}, 2, 0, "IN THE COLUMN", Layer::Text});
  s.lines.push_back({{320, 200.5}, {400, 200.5}, Layer::Pipe});
  EXPECT_EQ(CountOverlaps(s, area), 3);
}

// Frame texts are compared whole, so the spacing inside a line such as the one for spec and fluid
// is part of what is checked.
TEST(Sheets, TitleBlockFromTheHeader) {
  const std::vector<Sketch> sheets = DrawSketch(Read("bom.pcf"), {"bom.pcf", "A3"});
  ASSERT_EQ(sheets.size(), 1u);
  const std::vector<std::string> frame = Texts(sheets[0], Layer::Frame);
  for (const char* text : {"sketch, not a fabrication isometric", "PIPELINE L-200", "SPEC B2    FLUID STEAM",
                           "DESIGN DESIGN-PRESSURE 16 BAR  DESIGN-TEMPERATURE 220 C", "PCF bom.pcf", "SHEET 1 OF 1", "N"})
    EXPECT_TRUE(Has(frame, text)) << text;
  const std::vector<std::string> text = Texts(sheets[0], Layer::Text);
  EXPECT_TRUE(Has(text, "7"));  // the weld number
  for (const char* item : {"1", "2", "3", "4"}) EXPECT_TRUE(Has(text, item)) << item;
  for (const char* cell : {"BILL OF MATERIALS", "P-100", "Pipe DN100", "1500.5", "CUT LIST", "500.5", "TOTAL"})
    EXPECT_TRUE(Has(text, cell)) << cell;
}

// A line from a pump nozzle: a pipe up to a tee whose branch continues into
// another line, on to a valve and an open end; a blind flange closes a stub.
const char* kEndsLine =
    "UNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE E-1\n"
    "PIPE\n    END-POINT 0 0 0 100\n    END-POINT 1000 0 0 100\n    INSULATION ON\n"
    "TEE\n    END-POINT 1000 0 0 100\n    END-POINT 1300 0 0 100\n    CENTRE-POINT 1150 0 0\n"
    "    BRANCH1-POINT 1150 0 150 50\n    SKEY TEBW\n"
    "PIPE\n    END-POINT 1300 0 0 100\n    END-POINT 1300 800 0 100\n    INSULATION-SPEC Mineral wool\n"
    "FLANGE\n    END-POINT 1300 800 0 100\n    END-POINT 1300 900 0 100\n    SKEY FLWN\n"
    "FLANGE-BLIND\n    END-POINT 1300 900 0 100\n    END-POINT 1300 920 0 100\n    SKEY FBFL\n"
    "PIPE\n    END-POINT 0 0 0 100\n    END-POINT 0 0 -400 100\n    INSULATION OFF\n"
    "END-CONNECTION-EQUIPMENT\n    CO-ORDS 0 0 -400\n    CONNECTION-REFERENCE P-101\n"
    "END-CONNECTION-PIPELINE\n    CO-ORDS 1150 0 150\n    PIPELINE-REFERENCE Spool: E-2-SP01 Pipe Line: E-2 \n"
    "PIPELINE-REFERENCE E-3\nPIPE\n    END-POINT 0 0 0 100\n    END-POINT 0 500 0 100\n"
    "END-CONNECTION-PIPELINE\n    CO-ORDS 0 500 0\n    PIPELINE-REFERENCE E-4\n";

TEST(Sheets, ConnectionsOpenEndsAndElevationsAreMarked) {
  const std::vector<Sketch> sheets = DrawSketch(ReadText(kEndsLine), {"ends.pcf", "A3"});
  // One sheet for E-1 and one for E-3. The indented PIPELINE-REFERENCE under an end connection is
  // an attribute of that record and must not start a pipeline, which would add sheets.
  ASSERT_EQ(sheets.size(), 2u);
  const std::vector<std::string> text = Texts(sheets[0], Layer::Text);
  // The elevation is the z of the connection: -400 at the pump and +150 at the end of the tee's
  // branch. The pipeline's name is taken from behind "Pipe Line:" in the longer reference.
  for (const char* label : {"P-101  EL -400", "CONT. E-2  EL +150"}) EXPECT_TRUE(Has(text, label)) << label;
  for (const Sketch& s : sheets) ExpectNothingOverlaps(s, "ends");
  // The pipe's far end at the tee's start is joined; the blind flange closes its face.
  EXPECT_EQ(std::count_if(text.begin(), text.end(), [](const std::string& t) { return t.rfind("OPEN END", 0) == 0; }), 0);
  const std::vector<std::string> second = Texts(sheets[1], Layer::Text);
  // The second line starts at the origin with nothing connected, while its far end has a
  // connection to E-4. An elevation of zero carries no sign.
  EXPECT_TRUE(Has(second, "OPEN END  EL 0"));
  EXPECT_TRUE(Has(second, "CONT. E-4  EL 0"));  // a reference without "Pipe Line:" is the line's name
  const Sketch inch = DrawSketch(ReadText(std::string(kInchLine) + "END-CONNECTION-EQUIPMENT\n    CO-ORDS 0 0 0\n"),
                                 {"inch.pcf", "A3"})[0];
  // Equipment without a reference is labelled by the word alone, and the other end of the inch
  // line has no connection record and is marked open.
  EXPECT_TRUE(Has(Texts(inch, Layer::Text), "EQUIPMENT  EL 0\""));
  EXPECT_TRUE(Has(Texts(inch, Layer::Text), "OPEN END  EL 0\""));
  // -18 inches is one foot six below zero; the sign goes before the feet, once.
  EXPECT_EQ(Elevation(-18, {"INCH", false}), "EL -1'-6\"");
  EXPECT_EQ(Elevation(1276.2, {"MM", false}), "EL +1276.2");
}

TEST(Sheets, InsulationIsDrawnAlongItsExtent) {
  // Two insulated pieces (INSULATION ON, an INSULATION-SPEC), one OFF: their
  // dashed outlines on both sides run along 1000 + 800 units of line.
  const std::vector<Sketch> sheets = DrawSketch(ReadText(kEndsLine), {"ends.pcf", "A3"});
  // The scale is taken from the first Pipe line found, which belongs to the first pipe of 1000
  // units, and the check applies it to both insulated pieces. The sum covers the dashes on both
  // sides, hence the 2 x 1800 below.
  double insulated = 0, pipe_scale = 0;
  for (const SketchLine& l : sheets[0].lines) {
    if (l.layer == Layer::Insulation) insulated += Length(Sub(l.b, l.a));
    // The first pipe's centre line: 1000 units on paper.
    if (l.layer == Layer::Pipe && pipe_scale == 0) pipe_scale = Length(Sub(l.b, l.a)) / 1000;
  }
  // Without a Pipe line the scale would stay 0 and the share below would be a division by zero.
  ASSERT_GT(pipe_scale, 0);
  // Dashes of 1.4 with gaps of 0.9: a little over 60% of each outline is drawn.
  EXPECT_NEAR(insulated / (2 * 1800 * pipe_scale), 1.4 / 2.3, 0.03);
  for (const Sketch& s : DrawSketch(Read("bom.pcf"), {"bom.pcf", "A3"}))
    for (const SketchLine& l : s.lines) EXPECT_NE(l.layer, Layer::Insulation);
}

// Sheets are numbered through the file rather than per pipeline, so each frame gives the total of
// 2. A header value that is missing is printed as a dash, as in the second line's spec.
TEST(Sheets, OnePerPipelineAndWeldsNumberedThrough) {
  const std::vector<Sketch> sheets = DrawSketch(Read("two_lines.pcf"), {"two_lines.pcf", "A4"});
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].pipeline, "A-1");
  EXPECT_EQ(sheets[1].pipeline, "B-2");
  EXPECT_DOUBLE_EQ(sheets[1].width, 297);
  EXPECT_TRUE(Has(Texts(sheets[0], Layer::Frame), "SHEET 1 OF 2"));
  EXPECT_TRUE(Has(Texts(sheets[1], Layer::Frame), "SHEET 2 OF 2"));
  EXPECT_TRUE(Has(Texts(sheets[1], Layer::Frame), "SPEC -    FLUID AIR"));
}

// Index i is sheet i + 1, so the mark for the next sheet names i + 2 and the one for the sheet
// before names i. The first sheet is not expected to say "from", nor the last to say "on".
TEST(Sheets, LongLineGoesOnWithContinuationMarks) {
  const std::vector<Sketch> sheets = DrawSketch(ReadText(GeneratedLine(200)), {"gen.pcf", "A3"});
  ASSERT_GE(sheets.size(), 4u);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::vector<std::string> text = Texts(sheets[i], Layer::Text);
    if (i + 1 < sheets.size()) {
      EXPECT_TRUE(Has(text, "CONTINUED ON SHEET " + std::to_string(i + 2))) << i;
    }
    if (i > 0) {
      EXPECT_TRUE(Has(text, "CONTINUED FROM SHEET " + std::to_string(i))) << i;
    }
    EXPECT_EQ(sheets[i].pipeline, "GEN-1");
  }
}

// This is a lower bound on the sum over the sheets: at least as many Pipe lines as the 200
// components put in. Components lost when a line is split would pull the number down.
TEST(Sheets, NothingIsDroppedForWantOfRoom) {
  // Every component of every sheet leaves a centre line or a symbol behind.
  const std::vector<Sketch> sheets = DrawSketch(ReadText(GeneratedLine(200)), {"gen.pcf", "A3"});
  std::size_t pipes = 0;
  for (const Sketch& s : sheets)
    for (const SketchLine& l : s.lines) pipes += l.layer == Layer::Pipe;
  EXPECT_GE(pipes, 200u);
}

// A label that finds no free place is still drawn, and a note with the number of such labels is
// added to the sheet. The welds have no numbers of their own and are counted as W1 to W80, so a
// dropped one shows up as a gap.
TEST(Sheets, CrowdedLabelsAreKeptAndCounted) {
  // Eighty welds on one point: more numbers than free places round it.
  std::string text = "PIPELINE-REFERENCE C\nPIPE\n    END-POINT 0 0 0 50\n    END-POINT 1000 0 0 50\n";
  for (int i = 0; i < 80; ++i) text += "WELD\n    END-POINT 500 0 0 50\n    END-POINT 500 0 0 50\n";
  const std::vector<Sketch> sheets = DrawSketch(ReadText(text), {"c.pcf", "A3"});
  ASSERT_EQ(sheets.size(), 1u);
  const std::vector<std::string> labels = Texts(sheets[0], Layer::Text);
  for (int i = 1; i <= 80; ++i) EXPECT_TRUE(Has(labels, "W" + std::to_string(i))) << i;
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const std::string& t) {
    return t.find("labels could not be placed clear of the drawing") != std::string::npos;
  }));
}

// ---- pictures -------------------------------------------------------------

constexpr double kPixelsPerMm = 3;

class TempDir {
 public:
  // The process id keeps test programs that run side by side apart. A directory left by an earlier
  // process with the same id is cleared first. Within one process the path is the same for each
  // object, so two must not be alive at once.
  TempDir() : path_(fs::temp_directory_path() / ("pcfgen-sk-draw-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // With an error code, remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Share of pixels whose colour differs by more than a quarter of the range.
double DifferentPixels(const std::string& a, const std::string& b, std::string& problem) {
  // cairo returns a surface object even when the file cannot be read; its status tells, and it is
  // destroyed like any other.
  cairo_surface_t* sa = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* sb = cairo_image_surface_create_from_png(b.c_str());
  // Stays at 1 when the pictures cannot be compared, so a failed comparison also exceeds any limit
  // set on the share.
  double share = 1;
  if (cairo_surface_status(sa) != CAIRO_STATUS_SUCCESS || cairo_surface_status(sb) != CAIRO_STATUS_SUCCESS) {
    problem = "cannot read " + a + " or " + b;
  } else if (cairo_image_surface_get_width(sa) != cairo_image_surface_get_width(sb) ||
             cairo_image_surface_get_height(sa) != cairo_image_surface_get_height(sb)) {
    problem = "the pictures differ in size";
  } else {
    // cairo asks for a flush before the pixels are read directly, so that pending drawing is in
    // them.
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    const int w = cairo_image_surface_get_width(sa), h = cairo_image_surface_get_height(sa);
    // Rows may be padded, so the step from one row to the next is the stride and not four times
    // the width.
    const int stride_a = cairo_image_surface_get_stride(sa), stride_b = cairo_image_surface_get_stride(sb);
    const unsigned char* pa = cairo_image_surface_get_data(sa);
    const unsigned char* pb = cairo_image_surface_get_data(sb);
    long differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* ca = pa + y * stride_a + 4 * x;
        const unsigned char* cb = pb + y * stride_b + 4 * x;
        // The first three bytes of a pixel are its colours on a little-endian machine; the fourth
        // is not compared. A pixel counts once, however many of its colours differ.
        for (int c = 0; c < 3; ++c)
          if (std::abs(ca[c] - cb[c]) > 64) {
            ++differing;
            break;
          }
      }
    share = static_cast<double>(differing) / (static_cast<double>(w) * h);
  }
  cairo_surface_destroy(sa);
  cairo_surface_destroy(sb);
  return share;
}

// The demo's sheets as a person sees them, against pictures checked by eye.
// scripts/update-sketch-pictures.sh draws every reference picture anew
// (UPDATE_GOLDEN=1); look at them before committing.
TEST(Pictures, DemoSheetsLookAsChecked) {
  TempDir dir;
  // The value of UPDATE_GOLDEN does not matter, just that it is set. The sheets are then written
  // over the references and nothing is compared.
  const bool update = std::getenv("UPDATE_GOLDEN") != nullptr;
  // The demo, and the dense line cut into sheets.
  for (const auto& [stem, doc] : {std::pair{std::string("demo"), Read("demo.pcf")},
                                  std::pair{std::string("dense"), ReadText(DenseLine(150))}}) {
    const std::vector<Sketch> sheets = DrawSketch(doc, {stem + ".pcf", "A3"});
    ASSERT_FALSE(sheets.empty());
    for (const Sketch& s : sheets) {
      const std::string name = stem + "-" + std::to_string(s.number) + ".png";
      const std::string reference = kFixtures + "pictures/" + name;
      const std::string drawn = update ? reference : (dir.Path() / name).string();
      std::string error;
      ASSERT_TRUE(WritePng(s, drawn, kPixelsPerMm, error)) << error;
      if (update) continue;
      std::string problem;
      const double share = DifferentPixels(drawn, reference, problem);
      EXPECT_EQ(problem, "") << name;
      // An A3 sheet of 420 x 297 at 3 pixels per unit has 1260 x 891 = 1122660 pixels, so up to
      // about 2245 may differ. That leaves room for small differences in how edges and letters are
      // rendered.
      EXPECT_LT(share, 0.002) << name << " differs from its reference in " << share * 100 << "% of its pixels";
    }
  }
}

TEST(Pictures, ADifferentSheetIsNoticed) {
  // The comparison itself must see a changed drawing.
  std::vector<Sketch> sheets = DrawSketch(Read("demo.pcf"), {"demo.pcf", "A3"});
  ASSERT_FALSE(sheets.empty());
  // Moving one end of each centre line and adding a large text makes a change that is plain to the
  // eye; the share it gives must exceed the same 0.002 that the test above allows.
  for (SketchLine& l : sheets[0].lines)
    if (l.layer == Layer::Pipe) l.b = {l.b.u + 40, l.b.v + 30};
  sheets[0].texts.push_back({{40, 150}, 12, 0, "CHANGED", Layer::Text});
  TempDir dir;
  const std::string drawn = (dir.Path() / "changed.png").string();
  std::string error, problem;
  ASSERT_TRUE(WritePng(sheets[0], drawn, kPixelsPerMm, error)) << error;
  EXPECT_GT(DifferentPixels(drawn, kFixtures + "pictures/demo-1.png", problem), 0.002);
}

// ---- the run's files ------------------------------------------------------

class SketchFiles : public testing::Test {
 protected:
  // The process id and a counter give each test a directory of its own, even when several run in
  // one process. The plain run file is written here, so a test calls WriteInput again just to add
  // entries.
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("pcfgen-sk-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteInput("");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Opening the file empties it, so each call replaces the run file and the extra lines of an
  // earlier call are gone.
  void WriteInput(const std::string& extra) {
    std::ofstream(dir_ / "in.txt") << "RootDirectory=" << dir_.string() << "\nProject=P\nStyle=S\nErrlogFile="
                                   << (dir_ / "IRun.log").string() << "\n" << extra;
  }
  // Runs sketchrun inside the test process on a fixture and returns its exit code. The error
  // output is kept in err for the failure message; what goes to standard output is discarded.
  int Run(const std::string& pcf) {
    std::ostringstream o, e;
    const int rc = sketchrun::Run({"/run=" + (dir_ / "in.txt").string(), kFixtures + pcf}, o, e);
    err = e.str();
    return rc;
  }
  std::string Log() const {
    std::ifstream in(dir_ / "IRun.log");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Follows from the run file: the project P and the style S under the root directory.
  fs::path Drawings() const { return dir_ / "P/S/Drawings"; }
  fs::path dir_;
  std::string err;
};

TEST_F(SketchFiles, DxfPdfAndAnSvgPerSheet) {
  ASSERT_EQ(Run("two_lines.pcf"), kExitOk) << err;
  const std::string log = Log();
  for (const char* file : {"two_lines.dxf", "two_lines.pdf", "two_lines-1.svg", "two_lines-2.svg"})
    EXPECT_TRUE(fs::exists(Drawings() / file)) << file;
  EXPECT_FALSE(fs::exists(Drawings() / "two_lines-3.svg"));
  EXPECT_NE(log.find("Sheet 2 of 2 (SVG), pipeline B-2: " + (Drawings() / "two_lines-2.svg").string() + "\n"),
            std::string::npos)
      << log;
  // Still exactly one line RunISOGen takes for a drawing.
  int drawing_lines = 0;
  std::istringstream in(log);
  // The search starts at the second character and minds case, so an extension at the very start of
  // a line does not count, nor does one in small letters.
  for (std::string line; std::getline(in, line);)
    drawing_lines += line.find(".DXF", 1) != std::string::npos || line.find(".DWG", 1) != std::string::npos;
  EXPECT_EQ(drawing_lines, 1) << log;
  std::ifstream pdf(Drawings() / "two_lines.pdf", std::ios::binary);
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

TEST_F(SketchFiles, InsulationHasALayerOfItsOwn) {
  ASSERT_EQ(Run("demo.pcf"), kExitOk) << err;
  std::ifstream in(Drawings() / "demo.dxf");
  std::ostringstream text;
  text << in.rdbuf();
  // In a DXF file the group code 8 stands on a line before the name of an entity's layer, so this
  // is the code and value as they appear in the text.
  const std::string layer = "\n  8\nINSULATION\n";
  std::size_t lines = 0;
  // Goes from one LINE entity to the next and looks at the first layer code behind it, which is
  // that entity's own.
  for (std::size_t at = text.str().find("\nLINE\n"); at != std::string::npos; at = text.str().find("\nLINE\n", at + 1))
    lines += text.str().compare(text.str().find("\n  8\n", at), layer.size(), layer) == 0;
  EXPECT_GT(lines, 50u);  // the demo's insulated pieces, in dashes
  EXPECT_NE(Log().find("\nOverlapping texts: 0 (on each other, a symbol or a pipe)\n"), std::string::npos) << Log();
  EXPECT_NE(text.str().find("\n  2\nINSULATION\n"), std::string::npos);  // in the layer table
}

// Two sheets are written, so the cleaning starts at number 3 and removes 3 and 4. Number 5 does
// not exist, which ends it, and 6 is left.
TEST_F(SketchFiles, SheetsOfAnEarlierRunDoNotLinger) {
  fs::create_directories(Drawings());
  for (const char* old : {"two_lines-3.svg", "two_lines-4.svg", "two_lines-6.svg"}) std::ofstream(Drawings() / old) << "old";
  ASSERT_EQ(Run("two_lines.pcf"), kExitOk) << err;
  EXPECT_TRUE(fs::exists(Drawings() / "two_lines-2.svg"));
  EXPECT_FALSE(fs::exists(Drawings() / "two_lines-3.svg"));
  EXPECT_FALSE(fs::exists(Drawings() / "two_lines-4.svg"));
  // The run stops at the first gap, as it cannot know what else is there.
  EXPECT_TRUE(fs::exists(Drawings() / "two_lines-6.svg"));
}

TEST_F(SketchFiles, SheetSizeOfTheStyle) {
  // The directory must be made beforehand, as opening a file for writing does not create its
  // folders.
  fs::create_directories(dir_ / "P/S");
  std::ofstream(dir_ / "P/S" / kStyleFileName) << "SheetSize=A2\n";
  ASSERT_EQ(Run("bom.pcf"), kExitOk) << err;
  std::ifstream svg(Drawings() / "bom-1.svg");
  std::ostringstream text;
  text << svg.rdbuf();
  EXPECT_NE(text.str().find("width=\"1683.779"), std::string::npos) << text.str().substr(0, 300);  // 594 mm in pt
}

TEST_F(SketchFiles, InchDimensionsOfTheStyle) {
  std::ofstream(dir_ / "inch.pcf") << kInchLine;
  // Opens the drawing anew on each call, because the runs in this test write the same file again.
  const auto dxf_text = [this] {
    std::ifstream in(Drawings() / "inch.dxf");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const auto run = [this] {
    std::ostringstream o, e;
    return sketchrun::Run({"/run=" + (dir_ / "in.txt").string(), (dir_ / "inch.pcf").string()}, o, e);
  };
  ASSERT_EQ(run(), kExitOk);
  // The line breaks on both sides make sure that the dimension is the whole text and not part of a
  // longer one.
  EXPECT_NE(dxf_text().find("\n16'-4 3/4\"\n"), std::string::npos);
  fs::create_directories(dir_ / "P/S");
  std::ofstream(dir_ / "P/S" / kStyleFileName) << "InchDimensions=DECIMAL\n";
  ASSERT_EQ(run(), kExitOk);
  EXPECT_NE(dxf_text().find("\n196.75\n"), std::string::npos);
  EXPECT_EQ(dxf_text().find("16'-4 3/4"), std::string::npos);
  // The style file still says DECIMAL; the bad value in the run file is refused all the same. The
  // comparison with the whole log also shows that a run starts its log afresh, as the two earlier
  // runs left nothing in it.
  WriteInput("InchDimensions=FEET\n");
  EXPECT_EQ(run(), kExitUsage);
  EXPECT_EQ(Log(), "ERROR unknown inch dimensions \"FEET\" (FEET-INCHES or DECIMAL)\n");
}

// The size is checked before anything is drawn, so a refused run leaves no DXF behind.
TEST_F(SketchFiles, UnknownSheetSizeIsRefused) {
  WriteInput("SheetSize=B7\n");
  EXPECT_EQ(Run("bom.pcf"), kExitUsage);
  EXPECT_EQ(Log(), "ERROR unknown sheet size \"B7\" (A4, A3, A2, A1 or A0)\n");
  EXPECT_FALSE(fs::exists(Drawings() / "bom.dxf"));
}

}  // namespace
