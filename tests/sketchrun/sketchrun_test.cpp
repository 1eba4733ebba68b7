// sketchrun: its PCF reader on good and bad input, the DXF it writes (read
// back with dxflib) and the runner log RunISOGen reads.
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "pcfread/input_file.h"
#include "pcfread/pcf_reader.h"
#include "sketch.h"

namespace fs = std::filesystem;
using namespace sketchrun;
using namespace pcfread;

namespace {

// Folder of the PCFs that the reader and drawing tests load directly and the SketchRun tests pass
// through the whole program, judging exit code, log and DXF. PCFGEN_FIXTURES has to be a string
// literal, since it is joined to the next one at compile time. The closing slash lets file names
// be appended as they are.
const std::string kFixtures = PCFGEN_FIXTURES "/sketchrun/";

// A file that cannot be opened gives "", so a missing log fails a comparison with expected text
// but passes a check that some text is absent.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// On a reading error the test is marked failed and goes on with an empty document, so callers
// check sizes and pointers with ASSERT before they index or dereference.
PcfDocument ReadGood(const std::string& name) {
  PcfResult r = ReadPcfFile(kFixtures + name);
  if (const auto* e = std::get_if<PcfError>(&r)) {
    ADD_FAILURE() << e->Render();
    return {};
  }
  return std::get<PcfDocument>(r);
}

TEST(PcfReader, ReadsHeaderComponentsAndPoints) {
  const PcfDocument doc = ReadGood("line.pcf");
  EXPECT_EQ(doc.pipelines, std::vector<std::string>{"L-100"});
  EXPECT_EQ(doc.bore_unit, "MM");
  EXPECT_EQ(doc.coords_unit, "MM");
  EXPECT_EQ(doc.component_count, 10);

  const Record* elbow = nullptr;
  const Record* instrument = nullptr;
  // The pointers refer into doc.records, which outlives them; if a keyword occurred twice, the
  // last record would be the one checked.
  for (const Record& r : doc.records) {
    if (r.keyword == "ELBOW") elbow = &r;
    if (r.keyword == "INSTRUMENT-3 WAY") instrument = &r;
  }
  ASSERT_NE(elbow, nullptr);
  EXPECT_EQ(elbow->family, Family::Bend);
  EXPECT_EQ(elbow->line, 22);
  ASSERT_EQ(elbow->points.size(), 3u);
  EXPECT_EQ(elbow->points[1].kind, PointKind::End);
  EXPECT_DOUBLE_EQ(elbow->points[1].at.x, 1150.0);
  EXPECT_DOUBLE_EQ(elbow->points[1].at.y, 150.0);
  // The size is optional: a point line with a bore holds a value, while the centre point below,
  // given without one, holds none.
  EXPECT_EQ(elbow->points[1].size, 100.0);
  EXPECT_EQ(elbow->points[1].end_text, "BW");
  EXPECT_EQ(elbow->points[2].kind, PointKind::Centre);
  EXPECT_FALSE(elbow->points[2].size.has_value());
  EXPECT_EQ(elbow->attributes.at("SKEY"), "ELBW");
  // Attribute values stay text as written in the file; the angle is not turned into a number.
  EXPECT_EQ(elbow->attributes.at("ANGLE"), "9000");
  ASSERT_NE(instrument, nullptr);  // a keyword with a blank inside
  EXPECT_EQ(instrument->kind, RecordKind::Component);
}

// Readers that rebuild records need every line, in order, repeats kept.
TEST(PcfReader, KeepsAttributeLinesInOrder) {
  std::istringstream in(
      "PIPELINE-REFERENCE L-1\n"
      "PIPE\n"
      "    END-POINT 0 0 0 100\n"
      "    ITEM-CODE P-1\n"
      "    COMPONENT-ATTRIBUTE1 A   \n"
      "    END-POINT 1000 0 0 100\n"
      "    COMPONENT-ATTRIBUTE1 B\n");
  const PcfResult r = ReadPcf(in, "t.pcf");
  const auto& doc = std::get<PcfDocument>(r);
  // Record 0 is the PIPELINE-REFERENCE line, so the pipe is record 1. Its five indented lines are
  // split by kind: two become points, and the other three are kept in `lines` with their own line
  // numbers.
  const Record& pipe = doc.records.at(1);
  ASSERT_EQ(pipe.lines.size(), 3u);
  EXPECT_EQ(pipe.lines[0].label, "ITEM-CODE");
  EXPECT_EQ(pipe.lines[0].line, 4);
  EXPECT_EQ(pipe.lines[1].value, "A");
  EXPECT_EQ(pipe.lines[2].value, "B");
  EXPECT_EQ(pipe.lines[2].line, 7);
  EXPECT_EQ(AttributeValue(pipe, "COMPONENT-ATTRIBUTE1"), "B");
  EXPECT_EQ(pipe.points.size(), 2u);
}

// A point is known to half its last decimal: the finest of its three co-ordinates says which.
TEST(PcfReader, PointsKnowTheirDecimals) {
  std::istringstream in(
      "PIPELINE-REFERENCE L-1\n"
      "ELBOW\n"
      "    END-POINT 0.0000 12.5000 0.0000 2.0000\n"
      "    END-POINT 1000 0 0 100\n"
      "    CENTRE-POINT 1.25 0 0,5\n"
      "    CO-ORDS 1e3 2.5e-1 7.\n");
  const PcfResult r = ReadPcf(in, "t.pcf");
  const auto& points = std::get<PcfDocument>(r).records.at(1).points;
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].decimals, 4);
  EXPECT_EQ(points[1].decimals, 0);
  // The co-ordinates 1.25, 0 and 0,5 have two, no and one decimals, and the largest count is
  // taken; a decimal comma counts like a point.
  EXPECT_EQ(points[2].decimals, 2);
  // Digits after the point are counted as written and the exponent is left out: 2.5e-1 gives 1
  // although its value 0.25 has two decimals, and 1e3 and "7." give 0.
  EXPECT_EQ(points[3].decimals, 1);
  EXPECT_EQ(points[3].line, 6);
}

TEST(PcfReader, CrLfAndDecimalComma) {
  const PcfDocument doc = ReadGood("crlf_comma.pcf");
  ASSERT_EQ(doc.records.size(), 2u);
  // The reference compares equal without a trailing CR, so the CR of a CR LF line end does not
  // stay in the value.
  EXPECT_EQ(doc.pipelines, std::vector<std::string>{"L-1"});
  ASSERT_EQ(doc.records[1].points.size(), 2u);
  EXPECT_DOUBLE_EQ(doc.records[1].points[0].at.x, 1.5);
  EXPECT_EQ(doc.records[1].points[0].size, 50.0);
}

// Blank, tab, CR and LF are taken off both ends, while the blank inside "A 1" stays. A vertical
// tab does not count as a blank and is kept.
TEST(PcfReader, TrimBlanksTakesTheHostsBlanks) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"", ""}, {" \t\r\n", ""}, {"MM ", "MM"}, {"\tA 1\r", "A 1"}, {"\r\nx\t", "x"}, {"\vx", "\vx"},
  };
  for (const auto& c : cases) EXPECT_EQ(pcfread::TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
}

// The family does not simply follow the ending of a keyword: ELBOW-TEED is a bend, while OLET is
// grouped with the tees. TRAP has no family of its own and falls to Other, yet it is still a
// component.
TEST(PcfReader, FamiliesOfKeywords) {
  const struct {
    const char* keyword;
    Family family;
  } cases[] = {{"PIPE", Family::Pipe},       {"BEND", Family::Bend},     {"ELBOW-TEED", Family::Bend},
               {"TEE", Family::Tee},         {"OLET", Family::Tee},      {"FLANGE-BLIND", Family::Flange},
               {"VALVE-3WAY", Family::Valve}, {"REDUCER-ECCENTRIC", Family::Reducer},
               {"SUPPORT", Family::Support}, {"GASKET", Family::Gasket}, {"WELD", Family::Weld},
               {"TRAP", Family::Other}};
  for (const auto& c : cases) {
    RecordKind kind{};
    Family family{};
    // ASSERT, because kind and family carry a result only when the keyword is known.
    ASSERT_TRUE(ClassifyKeyword(c.keyword, kind, family)) << c.keyword;
    EXPECT_EQ(kind, RecordKind::Component) << c.keyword;
    EXPECT_EQ(family, c.family) << c.keyword;
  }
}

// FLANGE-SPECTACLE shows that a known beginning is not enough for a keyword. A point line that
// ends too early reports an empty token, and an error about the file as a whole, such as a missing
// one, is rendered without a line number.
TEST(PcfReader, BadInputNamesFileAndLine) {
  const struct {
    const char* file;
    const char* expected;
  } cases[] = {
      {"bad_keyword.pcf", "bad_keyword.pcf:5: unknown keyword \"FLANGE-SPECTACLE\""},
      {"bad_point.pcf", "bad_point.pcf:4: malformed END-POINT line: expected three numbers, found \"x\""},
      {"short_point.pcf", "short_point.pcf:3: malformed END-POINT line: expected three numbers, found \"\""},
      {"indented_first.pcf", "indented_first.pcf:1: indented line before the first keyword"},
      {"point_in_header.pcf", "point_in_header.pcf:2: CO-ORDS line in PIPELINE-REFERENCE, which has no points"},
      {"missing.pcf", "missing.pcf: cannot open the PCF file"},
  };
  for (const auto& c : cases) {
    PcfResult r = ReadPcfFile(kFixtures + c.file);
    const auto* e = std::get_if<PcfError>(&r);
    ASSERT_NE(e, nullptr) << c.file;
    EXPECT_EQ(e->Render(), kFixtures + c.expected) << c.file;
  }
}

// More than finiteness is asked for. "+1" and "1.0.0" are refused for their form, and 1e308 and
// -1.1e12 for their size although a double holds them; the reader does accept 1e12 and -1e12, as
// ExtremePointsStayFinite shows.
TEST(PcfReader, NumbersMustBeFinite) {
  for (const char* bad : {"nan", "inf", "1e999", "+1", "1.0.0", "1e308", "-1.1e12"}) {
    std::istringstream in(std::string("PIPE\n    END-POINT 1.00 ") + bad + " 3.00 50 \n");
    PcfResult r = ReadPcf(in, "t.pcf");
    ASSERT_TRUE(std::holds_alternative<PcfError>(r)) << bad;
    EXPECT_EQ(std::get<PcfError>(r).line, 2) << bad;
  }
}

// A malformed token is named by its start and length, not echoed whole.
TEST(PcfReader, AHugeTokenIsShownCut) {
  // With the "x" the token is 100001 bytes long, the length the message has to give after the
  // first 64 characters. Unknown keywords are cut in the same way.
  const std::string number(100000, '1');
  std::istringstream in("PIPE\n    END-POINT 1.00 " + number + "x 3.00 50 \n");
  PcfResult r = ReadPcf(in, "t.pcf");
  ASSERT_TRUE(std::holds_alternative<PcfError>(r));
  const std::string message = std::get<PcfError>(r).message;
  EXPECT_LT(message.size(), 200u) << message.substr(0, 300);
  EXPECT_NE(message.find("found \"" + std::string(64, '1') + "… (100001 bytes)\""), std::string::npos) << message;
  std::istringstream keyword(std::string(5000, 'K') + "\n");
  r = ReadPcf(keyword, "t.pcf");
  ASSERT_TRUE(std::holds_alternative<PcfError>(r));
  EXPECT_EQ(std::get<PcfError>(r).message, "unknown keyword \"" + std::string(64, 'K') + "… (5000 bytes)\"");
}

// No more records are read than kMaxRecords, however small each is: the
// reading stops there with a word, in either way of reading.
TEST(PcfReader, ThereIsAMostRecordsToRead) {
  // The header line counts as a record too, so the text holds kMaxRecords + 1 of them, one per
  // line, and the error falls on the last line. The message spells out 2000000, so a change of
  // kMaxRecords has to be made here as well.
  std::string text = "UNITS-BORE MM\n";
  for (std::size_t i = 0; i < kMaxRecords; ++i) text += "PIPE\n";
  std::istringstream in(text);
  PcfResult r = ReadPcf(in, "t.pcf");
  ASSERT_TRUE(std::holds_alternative<PcfError>(r));
  EXPECT_EQ(std::get<PcfError>(r).Render(),
            "t.pcf:" + std::to_string(kMaxRecords + 1) +
                ": more than 2000000 records; pcfgen reads at most that many (split the PCF)");
  // This way of reading returns what it has instead of an error: `stopped` is set and exactly
  // kMaxRecords records remain, the header among them, so the last PIPE is the one left out.
  const PcfReading kept = ReadPcfKeepingOn(text, "t.pcf");
  EXPECT_TRUE(kept.stopped);
  EXPECT_EQ(kept.doc.records.size(), kMaxRecords);
}

// Co-ordinates as far out as the reader takes, and spans too small to see,
// still give a drawing of finite numbers only.
TEST(Sketch, ExtremePointsStayFinite) {
  // The first pipe has the widest span the reader is shown to take. In the second the ends differ
  // by 1.1e-9 beside a co-ordinate of 1e12, where neighbouring doubles lie about 1e-4 apart, so
  // the difference can vanish in the projection. The third has no length at all, and dividing by
  // it would give an infinity or NaN.
  const char* cases[] = {
      "PIPE\n    END-POINT 1e12 1e12 1e12 50\n    END-POINT -1e12 -1e12 -1e12 50\n",
      "PIPE\n    END-POINT 1e12 0 0 50\n    END-POINT 1e12 0 1.1e-9 50\n",
      "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 0 0 0 50\n",
  };
  for (const char* text : cases) {
    std::istringstream in(text);
    PcfResult r = ReadPcf(in, "t.pcf");
    // The streamed std::get is evaluated only when the assertion fails, that is, when the result
    // does hold a PcfError; otherwise it would throw.
    ASSERT_TRUE(std::holds_alternative<PcfDocument>(r)) << std::get<PcfError>(r).Render();
    auto finite = [](Vec2 p) { return std::isfinite(p.u) && std::isfinite(p.v); };
    for (const Sketch& s : DrawSketch(std::get<PcfDocument>(r), {"t.pcf", "A3"})) {
      for (const auto& l : s.lines) EXPECT_TRUE(finite(l.a) && finite(l.b)) << text;
      for (const auto& c : s.circles) EXPECT_TRUE(finite(c.centre) && std::isfinite(c.radius)) << text;
      for (const auto& t : s.texts) EXPECT_TRUE(finite(t.at) && std::isfinite(t.angle)) << text;
    }
  }
}

TEST(PcfReader, FilesThatAreNoPcfAreRefused) {
  const fs::path dir = fs::temp_directory_path() / ("pcfgen-sk-special-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.pcf");
  // The link has to be judged by its target: /dev/zero never ends, so reading until end of file
  // would not return.
  fs::create_symlink("/dev/zero", dir / "zero.pcf");
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // reader that opened it that way before looking at its type would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo.pcf").c_str(), 0600), 0);
  std::ofstream(dir / "empty.pcf").flush();
  std::ofstream(dir / "blank.pcf") << "\n  \n";
  std::ofstream(dir / "cr.pcf") << "ISOGEN-FILES ISOGEN.FLS\rUNITS-BORE MM\rPIPE\r    END-POINT 0 0 0 50\r";
  std::ofstream(dir / "late_cr.pcf") << "ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\rPIPE\r\n";
  std::ofstream(dir / "huge.pcf").flush();
  // Sets the size to one byte over the limit, 1024 * 1048576 + 1 = 1073741825 bytes, without
  // writing them; on a file system with sparse files this takes next to no space.
  fs::resize_file(dir / "huge.pcf", (kPcfLimitMb << 20) + 1);
  const struct {
    const char* file;
    const char* expected;
  } cases[] = {
      {"folder.pcf", "folder.pcf: is a directory, not a regular file"},
      {"zero.pcf", "zero.pcf: is a device or socket, not a regular file"},
      {"fifo.pcf", "fifo.pcf: is a FIFO, not a regular file"},
      {"empty.pcf", "empty.pcf: the PCF file is empty (no records)"},
      {"blank.pcf", "blank.pcf: the PCF file is empty (no records)"},
      {"cr.pcf", "cr.pcf:1: a line break of CR alone; PCF lines end in LF or CR LF"},
      {"late_cr.pcf", "late_cr.pcf:2: a line break of CR alone; PCF lines end in LF or CR LF"},
      {"huge.pcf", "huge.pcf: is larger than 1024 MB"},
  };
  for (const auto& c : cases) {
    PcfResult r = ReadPcfFile((dir / c.file).string());
    const auto* e = std::get_if<PcfError>(&r);
    ASSERT_NE(e, nullptr) << c.file;
    EXPECT_EQ(e->Render(), (dir / c.expected).string()) << c.file;
  }
  // remove_all deletes the symbolic link itself and does not follow it to /dev/zero.
  fs::remove_all(dir);
}

TEST(Sketch, IsometricAxes) {
  const Vec2 x = Isometric({1, 0, 0}), y = Isometric({0, 1, 0}), z = Isometric({0, 0, 1});
  EXPECT_GT(x.u, 0);  // right and down
  EXPECT_LT(x.v, 0);
  EXPECT_GT(y.u, 0);  // right and up
  EXPECT_GT(y.v, 0);
  EXPECT_DOUBLE_EQ(z.u, 0);  // up
  EXPECT_DOUBLE_EQ(z.v, 1);
  // The x axis runs 30 degrees below the horizontal, a slope of about -0.577. For y only the signs
  // are tested.
  EXPECT_NEAR(x.v / x.u, -std::tan(30 * 3.14159265358979 / 180), 1e-12);
}

TEST(Sketch, FitsTheSheetAndSaysItIsASketch) {
  const std::vector<Sketch> sheets = DrawSketch(ReadGood("line.pcf"), {"line.pcf", "A3"});
  ASSERT_EQ(sheets.size(), 1u);
  const Sketch& s = sheets[0];
  // A3 lying on its long side, in millimetres. The bounds below are tested for both ends of each
  // line, not for circles or texts.
  EXPECT_DOUBLE_EQ(s.width, 420);
  EXPECT_DOUBLE_EQ(s.height, 297);
  for (const SketchLine& l : s.lines)
    for (const Vec2& p : {l.a, l.b}) {
      EXPECT_GE(p.u, 0);
      EXPECT_LE(p.u, s.width);
      EXPECT_GE(p.v, 0);
      EXPECT_LE(p.v, s.height);
    }
  std::string all;
  // The newline after each text lets the searches below test where a text ends: "PIPELINE L-100\n"
  // would not match a text "PIPELINE L-1000".
  for (const SketchText& t : s.texts) all += t.text + "\n";
  EXPECT_NE(all.find("sketch, not a fabrication isometric\n"), std::string::npos) << all;
  EXPECT_NE(all.find("PIPELINE L-100\n"), std::string::npos) << all;
  EXPECT_NE(all.find("PCF line.pcf\n"), std::string::npos) << all;
  EXPECT_NE(all.find("SHEET 1 OF 1\n"), std::string::npos) << all;
}

// Counts what dxflib reads back.
class Counter : public DL_CreationAdapter {
 public:
  // dxflib calls these while DL_Dxf::in parses the file. Entities without an override here reach
  // the empty methods of DL_CreationAdapter and are passed over.
  void addLine(const DL_LineData&) override { ++lines; }
  void addCircle(const DL_CircleData&) override { ++circles; }
  void addText(const DL_TextData& t) override { texts.push_back(t.text); }
  void addLayer(const DL_LayerData& l) override { layers.push_back(l.name); }
  int lines = 0, circles = 0;
  std::vector<std::string> texts, layers;
};

// Gives each test its own directory with a runner input file, calls the program inside the test
// process and removes the directory afterwards. The paths written in SetUp and those returned by
// Log() and Drawings() describe the same layout and have to change together. Only tmp is created
// beforehand, so the drawings directory has to come from the run itself.
class SketchRun : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // the tests within one process.
    dir_ = fs::temp_directory_path() / ("pcfgen-hF-sk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
    std::ofstream(dir_ / "tmp/KELTAIsoInputs.txt")
        << "RootDirectory=" << (dir_ / "iso").string() << "\nProject=Proj\nStyle=Final-Basic\nTolerance=0\n"
        << "IsogenTimeOut=0\nIsogenMode=FULL\nErrlogFile=" << Log().string()
        << "\nMessageFile=" << (dir_ / "tmp/IRrun.mes").string() << "\nStatusFile=IRun.sta\n";
  }
  void TearDown() override {
    // With an error_code, a failed clean-up does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Log() const { return dir_ / "tmp/IRun.log"; }
  fs::path Drawings() const { return dir_ / "iso/Proj/Final-Basic/Drawings"; }
  std::string RunArg() const { return "/run=" + (dir_ / "tmp/KELTAIsoInputs.txt").string(); }

  int Run(const std::vector<std::string>& args) {
    std::ostringstream o, e;
    // The qualified name is needed: a plain Run would call this method again. `out` and `err` are
    // replaced by each call, so after several runs they hold the text of the last.
    const int rc = sketchrun::Run(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
  }
  fs::path dir_;
  std::string out, err;
};

TEST_F(SketchRun, WritesTheDxfAndNamesItInTheLog) {
  ASSERT_EQ(Run({RunArg(), kFixtures + "line.pcf"}), kExitOk) << err;
  const fs::path dxf = Drawings() / "line.dxf";
  ASSERT_TRUE(fs::exists(dxf));
  EXPECT_EQ(out, "sketchrun: " + dxf.string() + ": sketch, not a fabrication isometric\n");

  const std::string log = ReadFile(Log());
  EXPECT_NE(log.find(DrawingLogLine(dxf.string()) + "\n"), std::string::npos) << log;
  // RunISOGen counts lines holding ".DXF" after their first character: exactly one here.
  int drawing_lines = 0;
  std::istringstream in(log);
  // The search is case-sensitive, so a path ending in ".dxf" does not count by itself. Starting at
  // index 1 passes over a match at the very beginning of a line.
  for (std::string line; std::getline(in, line);)
    if (line.find(".DXF", 1) != std::string::npos) ++drawing_lines;
  EXPECT_EQ(drawing_lines, 1) << log;

  Counter c;
  DL_Dxf reader;
  ASSERT_TRUE(reader.in(dxf.string(), &c));
  // Lower bounds, so the test holds when the sketch gains lines or circles; the texts and layers
  // below are looked up by their exact names.
  EXPECT_GT(c.lines, 20);
  EXPECT_GE(c.circles, 2);  // instrument, weld
  EXPECT_NE(std::find(c.texts.begin(), c.texts.end(), "sketch, not a fabrication isometric"), c.texts.end());
  EXPECT_NE(std::find(c.texts.begin(), c.texts.end(), "PIPELINE L-100"), c.texts.end());
  for (const char* layer : {"PIPE", "SYMBOL", "DIMENSION", "TEXT", "FRAME"})
    EXPECT_NE(std::find(c.layers.begin(), c.layers.end(), layer), c.layers.end()) << layer;
}

// No shell takes the quotes off here, so they reach the program as part of both arguments. The PCF
// comes first, the reverse of the order used in the other tests.
TEST_F(SketchRun, AcceptsWindowsQuotedArgumentsInEitherOrder) {
  ASSERT_EQ(Run({"\"" + kFixtures + "line.pcf\"", "\"" + RunArg() + "\""}), kExitOk) << err;
  EXPECT_TRUE(fs::exists(Drawings() / "line.dxf"));
}

// Read strictly, the first problem is the run's error; read whole, the
// record is passed over, the rest drawn, and the log says what and why.
TEST_F(SketchRun, PcfErrorGoesToTheLogWithFileAndLine) {
  EXPECT_EQ(Run({"--strict", RunArg(), kFixtures + "bad_point.pcf"}), kExitPcfError);
  EXPECT_EQ(ReadFile(Log()), "ERROR " + kFixtures + "bad_point.pcf:4: malformed END-POINT line: expected three "
                                                      "numbers, found \"x\"\n");
  // Has to be tested before the second run, which writes this very file.
  EXPECT_FALSE(fs::exists(Drawings() / "bad_point.dxf"));
  EXPECT_EQ(out, "");

  ASSERT_EQ(Run({RunArg(), kFixtures + "bad_point.pcf"}), kExitOk) << err;
  EXPECT_TRUE(fs::exists(Drawings() / "bad_point.dxf"));
  std::istringstream log(ReadFile(Log()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "sketchrun " + kFixtures + "bad_point.pcf: 0 components, 1 sheets, " + kSketchNote);
  EXPECT_EQ(lines[1], "NOTE " + kFixtures + "bad_point.pcf:4: malformed END-POINT line: expected three numbers, "
                                           "found \"x\"");
  EXPECT_EQ(lines[2], "Skipped: 1 PIPE record not read, at line 2: a point line that could not be read");
}

// A record the sketch does not draw is counted in the log by keyword, and no
// text of the PCF in a note passes for a drawing line.
TEST_F(SketchRun, TheLogNamesWhatIsNotDrawn) {
  const fs::path pcf = dir_ / "markers.pcf";
  std::ofstream(pcf) << "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE L-1\n"
                        "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 100 0 0 50\n"
                        "BOLT\n    CO-ORDS 0 0 0 50\nBOLT\n    CO-ORDS 100 0 0 50\n"
                        "END-CONNECTION-PIPELINE\n    CO-ORDS 100 0 0\nPART.DXF\n";
  ASSERT_EQ(Run({RunArg(), pcf.string()}), kExitOk) << err;
  const std::string log = ReadFile(Log());
  // Bolts go into the bill and the end connection labels its end: both are used.
  EXPECT_EQ(log.find("Not drawn:"), std::string::npos) << log;
  EXPECT_NE(log.find("\nSkipped: 1 PART.dxf record not read, at line 14: a keyword the reader does not know\n"),
            std::string::npos)
      << log;
  int drawing_lines = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) drawing_lines += line.find(".DXF", 1) != std::string::npos;
  EXPECT_EQ(drawing_lines, 1) << log;
}

// PCFs of other writers (tests/fixtures/foreign/reader_*.pcf) are drawn
// whole: nothing skipped, the reader's notes and what a sketch does not
// draw named in the log.
TEST_F(SketchRun, DrawsThePcfsOfOtherWriters) {
  const struct {
    const char* file;
    int notes;
    const char* not_drawn;  // the log's "Not drawn" line, or empty
  } cases[] = {
      {"reader_records.pcf", 0,
       "Not drawn: 1 FLOW-ARROW, 1 LOCATION-POINT, "
       "1 END-POSITION-OPEN, 1 ISO-SPLIT-POINT, 1 REFERENCE-DIMENSION, 1 MESSAGE-SQUARE, "
       "1 MESSAGE-ROUND, 1 MESSAGE-CIRCLE, 1 MESSAGE-TRIANGLE, 1 END-POSITION-CLOSED, 1 END-POSITION-NULL, "
       "1 END-CONNECTION-NULL (a sketch draws components with points)"},
      {"reader_attributes.pcf", 0, ""},
      {"reader_margin_header.pcf", 5, ""},
      {"reader_no_materials.pcf", 0, ""},
      {"reader_messages.pcf", 0,
       "Not drawn: 1 MESSAGE-SQUARE, 1 MESSAGE-ROUND, 1 MESSAGE-TRIANGLE, 1 MESSAGE-CIRCLE (a sketch draws "
       "components with points)"},
      {"reader_inch_line.pcf", 0, ""},
      {"reader_windows1252.pcf", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Run({RunArg(), PCFGEN_FIXTURES "/foreign/" + std::string(c.file)}), kExitOk) << err;
    std::istringstream log(ReadFile(Log()));
    int notes = 0;
    std::string not_drawn;
    for (std::string line; std::getline(log, line);) {
      // rfind with position 0 can match only at the start of the line, so 0 means the line begins
      // with this text.
      EXPECT_NE(line.rfind("Skipped:", 0), 0u) << line;
      notes += line.rfind("NOTE ", 0) == 0;
      if (line.rfind("Not drawn:", 0) == 0) not_drawn = line;
    }
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(not_drawn, c.not_drawn);
  }
  // Strictly, for pcfgen's own writers, a note of the reading is the error.
  const std::string margin = PCFGEN_FIXTURES "/foreign/reader_margin_header.pcf";
  EXPECT_EQ(Run({"--strict", RunArg(), margin}), kExitPcfError);
  EXPECT_EQ(ReadFile(Log()), "ERROR " + margin +
                                 ":2: header line PROJECT-IDENTIFIER misplaced at the left margin; read as a header "
                                 "record, as no PIPELINE-REFERENCE comes before it\n");
}

TEST_F(SketchRun, UnreadablePcfIsLogged) {
  // Passing over bad records does not extend to a file that cannot be opened: without --strict
  // this is still a PCF error.
  EXPECT_EQ(Run({RunArg(), (dir_ / "none.pcf").string()}), kExitPcfError);
  EXPECT_NE(ReadFile(Log()).find("none.pcf: cannot open the PCF file"), std::string::npos);
}

TEST_F(SketchRun, UnwritableLogIsAFailure) {
  // Opening the file again empties it, so this input takes the place of the one from SetUp. The
  // PCF is a good one, which leaves the missing log directory as the cause of the exit code.
  std::ofstream(dir_ / "tmp/KELTAIsoInputs.txt")
      << "RootDirectory=" << (dir_ / "iso").string() << "\nProject=Proj\nStyle=Final-Basic\nErrlogFile="
      << (dir_ / "no-such-dir/IRun.log").string() << "\n";
  EXPECT_EQ(Run({RunArg(), kFixtures + "line.pcf"}), kExitLogError);
  EXPECT_NE(err.find("cannot write the log " + (dir_ / "no-such-dir/IRun.log").string()), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

TEST_F(SketchRun, RunnerInputMustBeARegularFile) {
  // The runner input gets the same test for a regular file as a PCF. The message is looked for in
  // `err`, as the path of the log would have to come from this very input.
  EXPECT_EQ(Run({"/run=/dev/zero", kFixtures + "line.pcf"}), kExitUsage);
  EXPECT_NE(err.find("/dev/zero: is a device or socket, not a regular file"), std::string::npos) << err;
}

// A plant too large to sketch gets its first kMaxSheets sheets, and the log
// says so; no log of an earlier run is left when a run writes none.
TEST_F(SketchRun, SheetsAreCappedAndSaidSo) {
  std::ofstream pcf(dir_ / "many.pcf");
  pcf << "UNITS-BORE MM\nUNITS-CO-ORDS MM\n";
  // Each pipeline has one pipe at its own height and takes one sheet, so 1005 of them go five over
  // the cap. Sheet files are numbered from 1, which makes many-1000 the last one written.
  for (int line = 0; line < 1005; ++line)
    pcf << "PIPELINE-REFERENCE L-" << line << "\nPIPE\n    END-POINT 0 0 " << line << " 50\n    END-POINT 1000 0 "
        << line << " 50\n";
  // The stream is still in scope when Run opens the file; without close() the end of the text
  // could still sit in its buffer.
  pcf.close();
  ASSERT_EQ(Run({RunArg(), (dir_ / "many.pcf").string()}), kExitOk) << err;
  const std::string log = ReadFile(Log());
  EXPECT_NE(log.find("WARNING only the first 1000 of 1005 sheets are written"), std::string::npos) << log.substr(0, 500);
  EXPECT_TRUE(fs::exists(Drawings() / "many-1000.svg"));
  EXPECT_FALSE(fs::exists(Drawings() / "many-1001.svg"));

  // Puts old text in the log, then runs with a PCF that does not exist: the old text must be gone
  // even though nothing was drawn.
  std::ofstream(Log()) << "an earlier run's log\n";
  EXPECT_EQ(Run({RunArg(), (dir_ / "none.pcf").string()}), kExitPcfError);
  EXPECT_EQ(ReadFile(Log()).find("an earlier run's log"), std::string::npos);
}

// One /run= argument and one PCF are needed, no fewer and no more. An input file that cannot be
// opened counts as a usage error too, and as the last run it is the one whose message `err` holds.
TEST_F(SketchRun, UsageErrors) {
  EXPECT_EQ(Run({}), kExitUsage);
  EXPECT_EQ(Run({RunArg()}), kExitUsage);
  EXPECT_EQ(Run({kFixtures + "line.pcf"}), kExitUsage);
  EXPECT_EQ(Run({RunArg(), kFixtures + "line.pcf", "extra"}), kExitUsage);
  EXPECT_EQ(Run({"/run=" + (dir_ / "missing.txt").string(), kFixtures + "line.pcf"}), kExitUsage);
  EXPECT_NE(err.find("missing.txt: cannot open the runner input file"), std::string::npos) << err;
}

TEST(RunnerInputFile, DrawingsDirectory) {
  RunnerInput in;
  in.values = {{"RootDirectory", "/iso"}, {"Project", "P"}, {"Style", "S"}};
  EXPECT_EQ(DrawingsDirectory(in), "/iso/P/S/Drawings");
  // An absolute Style takes the place of root and project instead of being appended to them;
  // "Drawings" is added in both cases.
  in.values["Style"] = "/styles/S";
  EXPECT_EQ(DrawingsDirectory(in), "/styles/S/Drawings");
}

}  // namespace
