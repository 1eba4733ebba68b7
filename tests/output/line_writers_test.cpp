// The PCF text primitives and co-ordinate line writers, in both write
// methods, against exact text (trailing blanks included).
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "text_compare.h"

#include "filehost/project/session.h"
#include "filehost/runtime/files.h"
#include "host/runtime.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"
#include "output/pcf_sink.h"
#include "output/pcf_text.h"
#include "output/point_lines.h"

namespace {

using pcf::PcfSink;

namespace fs = std::filesystem;
using pcf::ThePcfOutput;

enum class Method { New, Old };
const char* Name(Method m) { return m == Method::New ? "new method" : "old method"; }

using pcfgen::test::ReadFile;
using pcfgen::test::SameText;

class PcfTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetOutput();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("pcfgen-pcf-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ResetOutput();
    EXPECT_EQ(filehost::OpenFileCount(), 0u) << "a host file descriptor was left open";
    fs::remove_all(dir_);
  }
  static void ResetOutput() {
    auto& out = ThePcfOutput();
    out.Reset();
    out.old_write_method = false;
    out.locale_decimal_point = ORNUnicodeString(".");
    out.locale_uses_point = true;
  }

  // What `write` puts into the PCF under `method`: a string stream for the
  // old method, a real file through the host file API for the new one.
  std::string Capture(Method method, const std::function<HRESULT(const pcf::PcfSink&)>& write, HRESULT* hr = nullptr) {
    auto& out = ThePcfOutput();
    out.old_write_method = method == Method::Old;
    if (method == Method::Old) {
      std::ostringstream os;
      const HRESULT r = write(Sink(&os));
      if (hr) *hr = r;
      return os.str();
    }
    const fs::path path = dir_ / "capture.pcf";
    EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString(path.string())), S_OK);
    const HRESULT r = write(Sink(nullptr));
    if (hr) *hr = r;
    EXPECT_EQ(out.ClosePcfFile(), S_OK);
    return ReadFile(path);
  }

  // A sink of the run's PCF output in units_, writing into `stream` with the old method.
  pcf::PcfSink Sink(std::ostream* stream) const { return pcf::PcfSink(ThePcfOutput(), stream, units_); }
  // The bore unit the units are set up with decides their decimals.
  void UseBoreUnit(const char* unit) { units_.metric = pcf::IsMetricBoreUnit(ORNUnicodeString(unit)); }

  fs::path dir_;
  pcf::RunUnits units_;
};

const double kPoint[3] = {1000.0, 2000.5, 3.0};

struct Row {
  const char* what;
  const char* bore_unit;
  std::function<HRESULT(const pcf::PcfSink&)> write;
  const char* expected;
};

// Every case of the line writers, with the point (1000, 2000.5, 3).
const std::vector<Row>& Rows() {
  using namespace pcf;
  static const std::vector<Row> rows = {
      {"end point, metric, end text", "mm", [](const PcfSink& s) { return WriteEndPoint(kPoint, 50.8, "BW", s); },
       "    END-POINT 1000.00 2000.50 3.00 50 BW \n"},
      {"end point, metric, no end text", "mm", [](const PcfSink& s) { return WriteEndPoint(kPoint, 50.8, nullptr, s); },
       "    END-POINT 1000.00 2000.50 3.00 50 \n"},
      {"end point, metric, empty end text", "MM", [](const PcfSink& s) { return WriteEndPoint(kPoint, 50.8, "", s); },
       "    END-POINT 1000.00 2000.50 3.00 50  \n"},
      {"end point, inch, end text", "in", [](const PcfSink& s) { return WriteEndPoint(kPoint, 50.8, "BW", s); },
       "    END-POINT 1000.0000 2000.5000 3.0000 50.8000 BW \n"},
      {"end point, inch, no end text", "in", [](const PcfSink& s) { return WriteEndPoint(kPoint, 50.8, nullptr, s); },
       "    END-POINT 1000.0000 2000.5000 3.0000 50.8000 \n"},
      {"end point, no unit yet", "", [](const PcfSink& s) { return WriteEndPoint(kPoint, 2.0, "FL", s); },
       "    END-POINT 1000.0000 2000.5000 3.0000 2.0000 FL \n"},
      {"branch 1, metric, size below 1", "mm", [](const PcfSink& s) { return WriteBranch1Point(kPoint, 0.7, "BW", s); },
       "    BRANCH1-POINT 1000.00 2000.50 3.00 \n"},
      {"branch 1, metric, sized", "cm", [](const PcfSink& s) { return WriteBranch1Point(kPoint, 50.8, "BW", s); },
       "    BRANCH1-POINT 1000.00 2000.50 3.00 50 BW \n"},
      {"branch 1, metric, no end text", "mm", [](const PcfSink& s) { return WriteBranch1Point(kPoint, 50.8, nullptr, s); },
       "    BRANCH1-POINT 1000.00 2000.50 3.00 50  \n"},
      {"branch 1, inch, zero size", "in", [](const PcfSink& s) { return WriteBranch1Point(kPoint, 0.0, "BW", s); },
       "    BRANCH1-POINT 1000.0000 2000.5000 3.0000\n"},
      {"branch 1, inch, sized", "in", [](const PcfSink& s) { return WriteBranch1Point(kPoint, 0.7, "BW", s); },
       "    BRANCH1-POINT 1000.0000 2000.5000 3.0000 0.7000 BW \n"},
      {"branch 2, metric, size below 1", "mm", [](const PcfSink& s) { return WriteBranch2Point(kPoint, 0.7, "BW", s); },
       "    BRANCH2-POINT 1000.00 2000.50 3.00 0 BW \n"},
      {"branch 2, metric, no end text", "m", [](const PcfSink& s) { return WriteBranch2Point(kPoint, 50.8, nullptr, s); },
       "    BRANCH2-POINT 1000.00 2000.50 3.00 50  \n"},
      {"branch 2, inch, zero size", "in", [](const PcfSink& s) { return WriteBranch2Point(kPoint, 0.0, "BW", s); },
       "    BRANCH2-POINT 1000.0000 2000.5000 3.0000 0.0000 BW \n"},
      {"centre point, inch still 2 decimals", "in", [](const PcfSink& s) { return WriteCentrePoint(kPoint, s); },
       "    CENTRE-POINT 1000.00 2000.50 3.00  \n"},
      {"centre point with size, metric", "mm", [](const PcfSink& s) { return WriteCentrePointWithSize(kPoint, 50.8, s); },
       "    CENTRE-POINT 1000.00 2000.50 3.00 50 \n"},
      {"centre point with size, inch", "in", [](const PcfSink& s) { return WriteCentrePointWithSize(kPoint, 2.0, s); },
       "    CENTRE-POINT 1000.0000 2000.5000 3.0000 2.0000 \n"},
      {"co-ords with size, metric", "mm", [](const PcfSink& s) { return WriteCoOrdsWithSize(kPoint, 50.8, s); },
       "    CO-ORDS 1000.00 2000.50 3.00 50 \n"},
      {"co-ords with size, inch", "in", [](const PcfSink& s) { return WriteCoOrdsWithSize(kPoint, 2.0, s); },
       "    CO-ORDS 1000.0000 2000.5000 3.0000 2.0000 \n"},
      {"co-ords, switch off, inch", "in", [](const PcfSink& s) { return WriteCoOrds(kPoint, s); },
       "    CO-ORDS 1000.00 2000.50 3.00\n"},
      {"end point, negative and rounding", "mm",
       [](const PcfSink& s) {
         const double p[3] = {-0.004, 2.675, -1234567.125};
         return WriteEndPoint(p, -3.9, "BW", s);
       },
       "    END-POINT -0.00 2.67 -1234567.12 -3 BW \n"},
  };
  return rows;
}

TEST_F(PcfTest, EveryWriterRowInBothMethods) {
  for (const Method method : {Method::New, Method::Old}) {
    for (const Row& row : Rows()) {
      UseBoreUnit(row.bore_unit);
      HRESULT hr = E_UNEXPECTED;
      const std::string text = Capture(method, row.write, &hr);
      EXPECT_EQ(hr, S_OK) << row.what << ", " << Name(method);
      EXPECT_TRUE(SameText(text, row.expected)) << row.what << ", " << Name(method);
    }
  }
}

// All rows written one after another form a small golden PCF; both methods
// must produce it byte for byte.
TEST_F(PcfTest, GoldenFileFromBothMethods) {
  const fs::path golden = fs::path(PCFGEN_FIXTURES) / "pcf" / "point_lines.pcf";
  const auto all_rows = [this](const PcfSink& s) {
    for (const Row& row : Rows()) {
      UseBoreUnit(row.bore_unit);
      if (FAILED(row.write(s))) return E_FAIL;
    }
    return S_OK;
  };
  const std::string from_new = Capture(Method::New, all_rows);
  const std::string from_old = Capture(Method::Old, all_rows);
  const std::string expected = pcfgen::test::GoldenText(golden, from_new);
  ASSERT_FALSE(expected.empty()) << "missing golden file " << golden;
  EXPECT_TRUE(SameText(from_new, expected)) << "new method against " << golden;
  EXPECT_TRUE(SameText(from_old, expected)) << "old method against " << golden;
}

// The BOLT and joint WELD lines are rows of the one point-line writer: their
// points and sizes follow the bore unit, as the END-POINTs beside them do, so
// a reader matches a weld to the pipe ends it joins.
TEST_F(PcfTest, BoltAndWeldLinesHaveTheEndPointsDecimals) {
  const struct {
    const char* what;
    const char* bore_unit;
    pcf::PointLine kind;
    const char* expected;
  } cases[] = {
      {"bolt, metric", "mm", pcf::PointLine::BoltCoOrds, "    CO-ORDS 1000.00 2000.50 3.00 50\n"},
      {"bolt, inch", "in", pcf::PointLine::BoltCoOrds, "    CO-ORDS 1000.0000 2000.5000 3.0000 50.8000\n"},
      {"weld, metric", "mm", pcf::PointLine::WeldEndPoint, "    END-POINT 1000.00 2000.50 3.00 50\n"},
      {"weld, inch", "in", pcf::PointLine::WeldEndPoint, "    END-POINT 1000.0000 2000.5000 3.0000 50.8000\n"},
  };
  for (const Method method : {Method::New, Method::Old}) {
    for (const auto& c : cases) {
      UseBoreUnit(c.bore_unit);
      HRESULT hr = E_UNEXPECTED;
      const pcf::PointLine kind = c.kind;
      const std::string text =
          Capture(method, [kind](const PcfSink& s) { return pcf::WritePointLine(s, kind, kPoint, 50.8); }, &hr);
      EXPECT_EQ(hr, S_OK) << c.what << ", " << Name(method);
      EXPECT_TRUE(SameText(text, c.expected)) << c.what << ", " << Name(method);
    }
  }
}

TEST_F(PcfTest, MetricTestReadsTheBoreUnit) {
  const struct {
    const char* unit;
    bool metric;
  } cases[] = {{"mm", true}, {"MM", true}, {"Cm", true}, {"m", true}, {"M", true}, {"in", false},
               {"", false},  {"inch", false}, {"mm ", false}, {"km", false}, {"ft", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(pcf::IsMetricBoreUnit(ORNUnicodeString(c.unit)), c.metric) << "\"" << c.unit << "\"";
    UseBoreUnit(c.unit);
    const std::string text = Capture(Method::New, [](const PcfSink& s) { return pcf::WriteCoOrdsWithSize(kPoint, 4.0, s); });
    EXPECT_EQ(text, c.metric ? "    CO-ORDS 1000.00 2000.50 3.00 4 \n" : "    CO-ORDS 1000.0000 2000.5000 3.0000 4.0000 \n")
        << "\"" << c.unit << "\"";
  }
}

TEST_F(PcfTest, ZeroSizeIsRefusedBeforeAnythingIsWritten) {
  UseBoreUnit("mm");
  for (const Method method : {Method::New, Method::Old}) {
    HRESULT hr = S_OK;
    EXPECT_EQ(Capture(method, [](const PcfSink& s) { return pcf::WriteCoOrdsWithSize(kPoint, 0.0, s); }, &hr), "");
    EXPECT_EQ(hr, E_INVALIDARG) << Name(method);
    EXPECT_EQ(Capture(method, [](const PcfSink& s) { return pcf::WriteCentrePointWithSize(kPoint, -0.0, s); }, &hr), "");
    EXPECT_EQ(hr, E_INVALIDARG) << Name(method);
  }
  ThePcfOutput().old_write_method = true;
  EXPECT_EQ(pcf::WriteCoOrdsWithSize(kPoint, 0.0, Sink(nullptr)), E_INVALIDARG);
}

TEST_F(PcfTest, OldMethodWithoutStreamWritesNothing) {
  auto& out = ThePcfOutput();
  UseBoreUnit("mm");
  // A PCF open through the host API shows that nothing slips through it either.
  const fs::path path = dir_ / "untouched.pcf";
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path.string())), S_OK);
  out.old_write_method = true;
  for (const Row& row : Rows()) EXPECT_EQ(row.write(Sink(nullptr)), E_INVALIDARG) << row.what;
  EXPECT_EQ(pcf::WriteCentrePointWithSize(kPoint, 1.0, Sink(nullptr)), E_INVALIDARG);
  EXPECT_EQ(Sink(nullptr).Check(), E_INVALIDARG);
  out.old_write_method = false;
  ASSERT_EQ(out.ClosePcfFile(), S_OK);
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(PcfTest, NullPointIsRefused) {
  for (const Method method : {Method::New, Method::Old}) {
    HRESULT hr = S_OK;
    EXPECT_EQ(Capture(method, [](const PcfSink& s) { return pcf::WriteEndPoint(nullptr, 1.0, "BW", s); }, &hr), "");
    EXPECT_EQ(hr, E_INVALIDARG) << Name(method);
    EXPECT_EQ(Capture(method, [](const PcfSink& s) { return pcf::WriteCoOrds(nullptr, s); }, &hr), "");
    EXPECT_EQ(hr, E_INVALIDARG) << Name(method);
  }
}

TEST_F(PcfTest, NewMethodWithoutOpenPcfDropsPiecesAndSucceeds) {
  UseBoreUnit("mm");
  EXPECT_EQ(pcf::WritePcfText(ORNUnicodeString("ISOGEN-FILES\n")), E_FAIL);
  for (const Row& row : Rows()) EXPECT_EQ(row.write(Sink(nullptr)), S_OK) << row.what;
}

TEST_F(PcfTest, WritePcfTextResults) {
  auto& out = ThePcfOutput();
  const fs::path path = dir_ / "text.pcf";
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path.string())), S_OK);
  EXPECT_EQ(pcf::WritePcfText(ORNUnicodeString("PIPELINE-REFERENCE ")), S_OK);
  EXPECT_EQ(pcf::WritePcfText(ORNUnicodeString("")), E_FAIL) << "an empty text writes nothing";
  EXPECT_EQ(pcf::WritePcfBytes(nullptr), S_OK);
  EXPECT_EQ(pcf::WritePcfBytes("L-100\n"), S_OK);
  ASSERT_EQ(out.ClosePcfFile(), S_OK);
  EXPECT_EQ(ReadFile(path), "PIPELINE-REFERENCE L-100\n");
}

TEST_F(PcfTest, NumberFormats) {
  EXPECT_EQ(pcf::FormatPcfReal(1.5, 3).Utf8(), "");
  EXPECT_EQ(pcf::FormatPcfReal(1.5, 0).Utf8(), "");
  EXPECT_EQ(pcf::FormatPcfReal(1.5, 2).Utf8(), "1.50");
  EXPECT_EQ(pcf::FormatPcfReal(1.5, 4).Utf8(), "1.5000");
  EXPECT_EQ(pcf::FormatPcfReal(-2.5, 2).Utf8(), "-2.50");
  EXPECT_EQ(pcf::FormatPcfReal(1e20, 2).Utf8(), "100000000000000000000.00");
  EXPECT_EQ(pcf::FormatPcfInteger(-7).Utf8(), "-7");
  EXPECT_EQ(pcf::FormatPcfInteger(0).Utf8(), "0");
  // Sizes truncate toward zero; values outside int are clamped instead of undefined.
  EXPECT_EQ(pcf::TruncateToInt(50.8), 50);
  EXPECT_EQ(pcf::TruncateToInt(-3.9), -3);
  EXPECT_EQ(pcf::TruncateToInt(1e12), INT_MAX);
  EXPECT_EQ(pcf::TruncateToInt(-1e12), INT_MIN);
  EXPECT_EQ(pcf::TruncateToInt(std::nan("")), 0);
}

// The formatter is our own; it must round exactly like the C library's
// "%.2f"/"%.4f" in the "C" locale, which ISOGEN inputs were always made with.
TEST_F(PcfTest, RoundingMatchesTheCLibrary) {
  const double values[] = {0.0,     -0.0,     0.005,   0.015,   0.125,       2.675,     1.00005,
                           -1.00005, 999.995, 1e-7,    123456789.987654321, -0.00004, 50.8, 39.37007874015748};
  for (const double v : values) {
    for (const int decimals : {2, 4}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, decimals == 2 ? "%.2f" : "%.4f", v);
      EXPECT_EQ(pcf::FormatPcfReal(v, decimals).Utf8(), expected) << v << " with " << decimals;
    }
  }
}

// The header's lines as the run writes them: texts and numbers as fields.
TEST_F(PcfTest, LineFieldsOfTextsAndNumbers) {
  std::ostringstream os;
  ThePcfOutput().old_write_method = true;
  const pcf::PcfSink sink = Sink(&os);
  pcf::LineWriter out(sink);
  out.Keyword("Time:").Value("01/02/2024 10:00:00").End("\n");
  out.Attribute("NOTE").Value(static_cast<const char*>(nullptr)).End("  \n");
  out.Keyword("X").Real(1.0, 2).Real(2.0, 4).Integer(3).End("\n");
  EXPECT_EQ(os.str(), "Time: 01/02/2024 10:00:00\n    NOTE   \nX 1.00 2.0000 3\n");
  ThePcfOutput().old_write_method = false;
}

class CommaLocale : public PcfTest {
 protected:
  void SetUp() override {
    PcfTest::SetUp();
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        locale_ = name;
        break;
      }
    }
    if (locale_ == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    previous_ = std::locale::global(std::locale(locale_));
  }
  void TearDown() override {
    if (locale_ != nullptr) {
      std::locale::global(previous_);
      std::setlocale(LC_ALL, "C");
    }
    PcfTest::TearDown();
  }
  const char* locale_ = nullptr;
  std::locale previous_;
};

// A PCF with "1000,00" is corrupt; both methods must write "." under a comma locale.
TEST_F(CommaLocale, BothMethodsWriteADecimalPoint) {
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.2f", 1.5);
  ASSERT_STREQ(probe, "1,50") << "the locale does not use a decimal comma";
  auto& out = ThePcfOutput();
  out.CaptureLoadTimeState();
  EXPECT_EQ(out.locale_decimal_point.Utf8(), ",");
  EXPECT_FALSE(out.locale_uses_point);
  EXPECT_FALSE(out.old_write_method) << "switches are off without a project";

  for (const Method method : {Method::New, Method::Old}) {
    for (const Row& row : Rows()) {
      UseBoreUnit(row.bore_unit);
      EXPECT_TRUE(SameText(Capture(method, row.write), row.expected)) << row.what << ", " << Name(method);
    }
  }
  EXPECT_EQ(pcf::FormatPcfReal(1234.5, 4).Utf8(), "1234.5000");
}

TEST_F(PcfTest, LoadTimeStateInTheCLocale) {
  auto& out = ThePcfOutput();
  out.locale_uses_point = false;
  out.CaptureLoadTimeState();
  EXPECT_EQ(out.locale_decimal_point.Utf8(), ".");
  EXPECT_TRUE(out.locale_uses_point);
  EXPECT_FALSE(out.old_write_method);
}


// A fixture project under tests/fixtures/pcf opened as the current host.
class PcfInProject : public PcfTest {
 protected:
  void Open(const char* project) {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(std::string(PCFGEN_FIXTURES "/pcf/") + project, errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
  }
  void TearDown() override {
    ResetOutput();
    session_.reset();
    PcfTest::TearDown();
  }
  std::unique_ptr<filehost::Session> session_;
};

// Writers keep their results; the failure shows when the PCF is closed, so
// the run cannot call a truncated PCF finished. A PCF shorter than a block is
// handed to the host at the close, so a failing write there leaves nothing.
TEST_F(PcfInProject, WriteFailureIsReportedAtClose) {
  Open("lf");
  auto& out = ThePcfOutput();
  UseBoreUnit("mm");
  const fs::path path = dir_ / "cut.pcf";
  session_->GetFaults().FailOperation("ORNFWrite");
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path.string())), S_OK);
  EXPECT_EQ(pcf::WriteEndPoint(kPoint, 50.8, "BW", Sink(nullptr)), S_OK);
  EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(nullptr)), S_OK);
  EXPECT_FALSE(out.PcfWriteFailed()) << "nothing has been handed to the host yet";
  EXPECT_EQ(out.ClosePcfFile(), E_FAIL);
  EXPECT_FALSE(out.pcf_file_open);
  EXPECT_FALSE(fs::exists(path)) << "a PCF cut short never has the PCF's name";
  const fs::path partial = dir_ / "cut.pcf.part";
  EXPECT_EQ(out.PartialPath().Utf8(), partial.string());
  EXPECT_EQ(ReadFile(partial), "") << "the one block failed";
  EXPECT_NE(filehost::LastFileCloseError().find("cut.pcf"), std::string::npos);
}

// The PCF goes to the host a block at a time: a block that fails is seen
// when it is handed over, every write after it is refused, what the blocks
// before it held stays in the file, and the close reports the failure. A
// flush hands over what is gathered at once.
TEST_F(PcfInProject, AFailingBlockKeepsTheBlocksBeforeIt) {
  Open("lf");
  auto& out = ThePcfOutput();
  UseBoreUnit("mm");
  const fs::path path = dir_ / "blocks.pcf";
  const std::string line = std::string(63, 'x') + "\n";
  ASSERT_EQ(pcf::PcfOutput::kWriteBlock % line.size(), 0u);
  const std::size_t lines_a_block = pcf::PcfOutput::kWriteBlock / line.size();
  session_->GetFaults().FailOperation("ORNFWrite", 1);  // from the second block on
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path.string())), S_OK);
  std::string all;
  for (std::size_t i = 0; i < lines_a_block; ++i, all += line) ASSERT_EQ(pcf::WritePcfBytes(line.c_str()), S_OK);
  EXPECT_FALSE(out.PcfWriteFailed()) << "the first block reached the host";
  EXPECT_EQ(out.BytesWritten(), all.size());
  // The second block is short of a full one: only the flush hands it over.
  EXPECT_EQ(pcf::WritePcfBytes(line.c_str()), S_OK);
  EXPECT_FALSE(out.PcfWriteFailed());
  EXPECT_EQ(out.FlushPcf(), E_FAIL);
  EXPECT_TRUE(out.PcfWriteFailed());
  EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(nullptr)), S_OK) << "the failure is the output's, not the writer's";
  EXPECT_EQ(pcf::WritePcfBytes(line.c_str()), E_FAIL);
  EXPECT_EQ(out.BytesWritten(), all.size() + line.size()) << "nothing counts after the failure";
  EXPECT_EQ(out.FlushPcf(), E_FAIL) << "the first failure stands";
  EXPECT_EQ(out.ClosePcfFile(), E_FAIL);
  EXPECT_FALSE(fs::exists(path));
  const std::string kept = ReadFile(dir_ / "blocks.pcf.part");
  EXPECT_EQ(kept.size(), all.size());
  EXPECT_TRUE(kept == all) << "the first block, whole, and nothing of the one that failed";

  // Without a fault the blocks join into the whole text.
  session_->GetFaults().Clear();
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path.string())), S_OK);
  for (std::size_t i = 0; i < 3 * lines_a_block + 1; ++i) ASSERT_EQ(pcf::WritePcfBytes(line.c_str()), S_OK);
  EXPECT_EQ(out.ClosePcfFile(), S_OK);
  const std::string whole = ReadFile(path);
  EXPECT_EQ(whole.size(), 3 * all.size() + line.size());
  EXPECT_TRUE(whole == all + all + all + line);
}

// The PCF is written under its partial name and gets its own only when the
// run says it is complete; otherwise the partial one stays for a look, and
// an earlier run's PCF of its name stays as it was: it is not this run's.
TEST_F(PcfInProject, APcfHasItsNameOnlyWhenComplete) {
  Open("lf");
  auto& out = ThePcfOutput();
  UseBoreUnit("mm");
  const fs::path path = dir_ / "line.pcf";
  const fs::path partial = dir_ / "line.pcf.part";
  const ORNUnicodeString name(path.string());
  const std::string line = "    CENTRE-POINT 1000.00 2000.50 3.00  \n";
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(Name(method));
    out.old_write_method = method == Method::Old;
    std::ofstream(path) << "an earlier run's PCF\n";

    ASSERT_EQ(out.OpenPcfFile(name), S_OK);
    EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(out.OldMethodStream())), S_OK);
    EXPECT_TRUE(fs::exists(partial));
    EXPECT_EQ(out.ClosePcfFile(/*complete=*/true), S_OK);
    EXPECT_EQ(ReadFile(path), line);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_TRUE(out.PartialPath().IsEmpty());

    ASSERT_EQ(out.OpenPcfFile(name), S_OK);
    EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(out.OldMethodStream())), S_OK);
    EXPECT_EQ(out.ClosePcfFile(/*complete=*/false), S_OK) << "nothing failed in the writing";
    EXPECT_EQ(ReadFile(path), line) << "the finished PCF before stays";
    EXPECT_EQ(ReadFile(partial), line);
    EXPECT_EQ(out.PartialPath().Utf8(), partial.string());

    // A rename that fails leaves the PCF unfinished too.
    session_->GetFaults().FailOperation("ORNFRename");
    std::ofstream(path) << "an earlier run's PCF\n";
    ASSERT_EQ(out.OpenPcfFile(name), S_OK);
    EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(out.OldMethodStream())), S_OK);
    EXPECT_EQ(out.ClosePcfFile(/*complete=*/true), E_FAIL);
    EXPECT_EQ(ReadFile(path), "an earlier run's PCF\n");
    EXPECT_EQ(ReadFile(partial), line);
    session_->GetFaults().Clear();
    fs::remove(path);
    fs::remove(partial);
  }
}

// Two runs never write one partial file: a PCF whose partial name another
// run holds is refused with ORN_E_FILE_IN_USE in either method, and a name
// the naming reserved is the one the open writes, held until the rename.
TEST_F(PcfInProject, APartialNameIsHeldForOneRun) {
  Open("lf");
  auto& out = ThePcfOutput();
  UseBoreUnit("mm");
  const fs::path path = dir_ / "held.pcf";
  const ORNUnicodeString name(path.string());
  const std::string line = "    CENTRE-POINT 1000.00 2000.50 3.00  \n";
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(Name(method));
    out.old_write_method = method == Method::Old;
    ORNFileDescriptor other = 0;
    ASSERT_EQ(ORNFOpen(ORNUnicodeString(path.string() + ".part"), "wx", &other), S_OK);
    EXPECT_EQ(out.OpenPcfFile(name), ORN_E_FILE_IN_USE);
    EXPECT_FALSE(out.IsPcfOpen());
    EXPECT_EQ(out.ReservePcfFile(name), ORN_E_FILE_IN_USE);
    ASSERT_EQ(ORNFClose(other), S_OK);

    ASSERT_EQ(out.ReservePcfFile(name), S_OK);
    EXPECT_TRUE(fs::exists(dir_ / "held.pcf.part"));
    EXPECT_EQ(ORNFOpen(ORNUnicodeString(path.string() + ".part"), "wx", &other), ORN_E_FILE_IN_USE);
    ASSERT_EQ(out.OpenPcfFile(name), S_OK);
    EXPECT_EQ(ORNFOpen(ORNUnicodeString(path.string() + ".part"), "wx", &other), ORN_E_FILE_IN_USE);
    EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(out.OldMethodStream())), S_OK);
    EXPECT_EQ(out.ClosePcfFile(), S_OK);
    EXPECT_EQ(ReadFile(path), line);
    fs::remove(path);

    // A reservation no run took is removed when it is let go.
    ASSERT_EQ(out.ReservePcfFile(name), S_OK);
    out.Reset();
    EXPECT_FALSE(fs::exists(dir_ / "held.pcf.part"));
    ASSERT_EQ(ORNFOpen(ORNUnicodeString(path.string() + ".part"), "wx", &other), S_OK);
    ASSERT_EQ(ORNFClose(other), S_OK);
    fs::remove(dir_ / "held.pcf.part");
  }
  (void)filehost::TakeReservedOutputs();
}

// A device has no name a finished file could be renamed onto: it is written
// in place, and nothing is created beside it.
TEST_F(PcfTest, ADeviceIsWrittenInPlace) {
  if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  auto& out = ThePcfOutput();
  for (const bool complete : {true, false}) {
    ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString("/dev/null")), S_OK);
    EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(nullptr)), S_OK);
    EXPECT_EQ(out.ClosePcfFile(complete), S_OK);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(fs::exists("/dev/null.part"));
    EXPECT_TRUE(out.PartialPath().IsEmpty());
  }
}

TEST_F(PcfTest, FullDeviceIsReportedAtCloseInBothMethods) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  auto& out = ThePcfOutput();
  UseBoreUnit("in");
  for (const bool old_method : {false, true}) {
    out.old_write_method = old_method;
    ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString("/dev/full")), S_OK) << Name(old_method ? Method::Old : Method::New);
    EXPECT_EQ(pcf::WriteEndPoint(kPoint, 2.0, "BW", Sink(out.OldMethodStream())), S_OK);
    EXPECT_EQ(out.ClosePcfFile(), E_FAIL) << Name(old_method ? Method::Old : Method::New);
    EXPECT_FALSE(out.IsPcfOpen());
  }
  ASSERT_EQ(out.OpenErrorLog(ORNUnicodeString("/dev/full")), S_OK);
  ASSERT_NE(out.error_log_stream, nullptr);
  *out.error_log_stream << "ISOGEN Error Log File \n";  // as the run opens its log
  EXPECT_EQ(out.CloseErrorLog(), E_FAIL);
  EXPECT_EQ(out.error_log_stream, nullptr);
}

TEST_F(PcfInProject, OpenFailures) {
  Open("lf");
  auto& out = ThePcfOutput();
  session_->GetFaults().FailFileOpen("refused");
  EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString((dir_ / "refused.pcf").string())), E_FAIL);
  EXPECT_FALSE(out.pcf_file_open);
  out.old_write_method = true;
  EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString((dir_ / "no/such/dir.pcf").string())), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(out.OldMethodStream(), nullptr);
  EXPECT_EQ(out.OpenErrorLog(ORNUnicodeString((dir_ / "no/such/log.txt").string())), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(out.error_log_stream, nullptr);
  // A second open while one is open is a programmer error, not a silent leak.
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString((dir_ / "a.pcf").string())), S_OK);
  EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString((dir_ / "b.pcf").string())), E_UNEXPECTED);
  EXPECT_EQ(out.ClosePcfFile(), S_OK);
  EXPECT_EQ(out.ClosePcfFile(), S_OK) << "closing twice is harmless";
}

TEST_F(PcfTest, ResetLeavesNothingOpen) {
  auto& out = ThePcfOutput();
  UseBoreUnit("mm");
  ASSERT_EQ(out.OpenErrorLog(ORNUnicodeString((dir_ / "log.txt").string())), S_OK);
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString((dir_ / "run.pcf").string())), S_OK);
  ASSERT_NE(out.error_log_stream, nullptr);
  *out.error_log_stream << "ISOGEN Error Log File \n";  // as the run opens its log
  EXPECT_EQ(pcf::WriteCentrePoint(kPoint, Sink(nullptr)), S_OK);
  out.Reset();
  EXPECT_FALSE(out.pcf_file_open);
  EXPECT_EQ(out.pcf_file_handle, 0u);
  EXPECT_EQ(out.error_log_stream, nullptr);
  EXPECT_EQ(filehost::OpenFileCount(), 0u);
  // Both files stay on disk as far as they were written; the PCF, not
  // finished, under its partial name.
  EXPECT_EQ(ReadFile(dir_ / "log.txt"), "ISOGEN Error Log File \n");
  EXPECT_EQ(ReadFile(dir_ / "run.pcf.part"), "    CENTRE-POINT 1000.00 2000.50 3.00  \n");
  EXPECT_FALSE(fs::exists(dir_ / "run.pcf"));
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString((dir_ / "next.pcf").string())), S_OK);
  EXPECT_EQ(out.ClosePcfFile(), S_OK);
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST_F(PcfInProject, CrLfProjectGetsCrLfThroughTheHostFileApi) {
  Open("crlf");
  for (const Row& row : Rows()) {
    UseBoreUnit(row.bore_unit);
    EXPECT_TRUE(SameText(Capture(Method::New, row.write), WithCrLf(row.expected))) << row.what;
    // The old method's stream is the module's own and keeps the line ends it writes.
    EXPECT_TRUE(SameText(Capture(Method::Old, row.write), row.expected)) << row.what;
  }
}

TEST_F(PcfInProject, CoOrdsFollowTheBoreUnitWithTheSwitchOn) {
  Open("coords_switch");
  const struct {
    const char* unit;
    const char* expected;
  } cases[] = {{"mm", "    CO-ORDS 1000.00 2000.50 3.00\n"},
               {"in", "    CO-ORDS 1000.0000 2000.5000 3.0000\n"},
               {"", "    CO-ORDS 1000.0000 2000.5000 3.0000\n"}};
  for (const auto& c : cases) {
    UseBoreUnit(c.unit);
    for (const Method method : {Method::New, Method::Old}) {
      EXPECT_TRUE(SameText(Capture(method, [](const PcfSink& s) { return pcf::WriteCoOrds(kPoint, s); }), c.expected))
          << "\"" << c.unit << "\", " << Name(method);
    }
  }
}

TEST_F(PcfInProject, OldMethodSwitchIsCapturedAtLoad) {
  Open("old_method");
  auto& out = ThePcfOutput();
  out.CaptureLoadTimeState();
  ASSERT_TRUE(out.old_write_method);
  UseBoreUnit("mm");
  const fs::path path = dir_ / "old.pcf";
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path.string())), S_OK);
  EXPECT_FALSE(out.pcf_file_open) << "the old method does not use the host file API";
  ASSERT_NE(out.OldMethodStream(), nullptr);
  EXPECT_EQ(pcf::WriteEndPoint(kPoint, 50.8, "BW", Sink(out.OldMethodStream())), S_OK);
  EXPECT_EQ(out.ClosePcfFile(), S_OK);
  EXPECT_EQ(ReadFile(path), "    END-POINT 1000.00 2000.50 3.00 50 BW \n");
}

}  // namespace
