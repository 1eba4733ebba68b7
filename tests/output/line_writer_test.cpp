// The PCF line writer: line shapes in both write methods, line breaks in
// values, and the first write failure kept by the PCF output.
#include "output/line_writer.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "text_compare.h"

#include "filehost/runtime/files.h"
#include "output/pcf_output.h"

namespace {

namespace fs = std::filesystem;
using pcf::LineWriter;
using pcf::ThePcfOutput;
using pcfgen::test::ReadFile;
using pcfgen::test::SameText;

// Runs the same writer calls through both write methods and compares the text that arrives.
// Capture sets the method on the shared PCF output, builds a sink over a string stream or the
// opened file, has the lines written and closes the output before it returns the text. The
// fixture's units go into each sink, so a test picks its bore unit before it captures. Since the
// tests share one output, its state is reset before and after each of them.
class LineWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    // The process id and the test name keep test processes running side by side from writing to
    // the same file.
    path_ = fs::temp_directory_path() / ("pcfgen-line-writer-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name() + ".pcf");
  }
  void TearDown() override {
    Reset();
    // Tests that write only to a stream leave no file here; remove then returns false and does not
    // throw.
    fs::remove(path_);
    EXPECT_EQ(filehost::OpenFileCount(), 0u);
  }
  static void Reset() {
    auto& out = ThePcfOutput();
    out.Reset();
    // Set back here as well, so a test that chose the old method does not hand it on to the next
    // one.
    out.old_write_method = false;
  }

  // What `lines` writes through the host file API, or into a stream with the old method.
  std::string Capture(bool old_method, const std::function<void(LineWriter&)>& lines) {
    auto& out = ThePcfOutput();
    out.old_write_method = old_method;
    if (old_method) {
      std::ostringstream stream;
      LineWriter writer(Sink(&stream));
      lines(writer);
      // Closing reports a kept write failure, so S_OK here also confirms that the lines went
      // through. No file was opened on this path.
      EXPECT_EQ(out.ClosePcfFile(), S_OK);
      return stream.str();
    }
    EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString(path_.string())), S_OK);
    LineWriter writer(Sink(nullptr));
    lines(writer);
    // The file is closed before it is read back, so the comparison sees the finished text.
    EXPECT_EQ(out.ClosePcfFile(), S_OK);
    return ReadFile(path_);
  }

  // A sink of the run's PCF output in units_, writing into `stream` with the old method.
  pcf::PcfSink Sink(std::ostream* stream) const { return pcf::PcfSink(ThePcfOutput(), stream, units_); }
  // The bore unit the units are set up with decides the decimals.
  void UseBoreUnit(const char* unit) { units_.metric = pcf::IsMetricBoreUnit(ORNUnicodeString(unit)); }

  fs::path path_;
  pcf::RunUnits units_;
};

// One case: the calls to make, the bore unit they run under and the exact text that both methods
// must give.
struct Shape {
  const char* what;
  const char* bore_unit;
  std::function<void(LineWriter&)> lines;
  const char* expected;
};

TEST_F(LineWriterTest, LineShapesInBothMethods) {
  // Under mm, 2000.5 becomes 2000.50 and the size 50.8 is cut to 50, not rounded to 51; under in,
  // both get four decimals. An attribute line is indented by four blanks. Each value brings its
  // own leading blank, so an empty value followed by the ending " \n" leaves two blanks after
  // SKEY.
  const Shape shapes[] = {
      {"keyword line with its blank", "mm", [](LineWriter& w) { w.Keyword("FLANGE").End(" \n"); }, "FLANGE \n"},
      {"keyword line without", "mm", [](LineWriter& w) { w.Keyword("VALVE").End("\n"); }, "VALVE\n"},
      {"keyword and value", "mm", [](LineWriter& w) { w.Keyword("UNITS-BORE").Value(ORNUnicodeString("MM")).End("\n"); },
       "UNITS-BORE MM\n"},
      {"attribute with value", "mm", [](LineWriter& w) { w.Attribute("SKEY").Value("FLWN").End(" \n"); },
       "    SKEY FLWN \n"},
      {"empty value keeps its blank", "mm", [](LineWriter& w) { w.Attribute("SKEY").Value("").End(" \n"); },
       "    SKEY  \n"},
      {"null value too", "mm", [](LineWriter& w) { w.Attribute("SKEY").Value(static_cast<const char*>(nullptr)).End("\n"); },
       "    SKEY \n"},
      {"whole number", "mm", [](LineWriter& w) { w.Attribute("ANGLE").Integer(9000).End("\n"); }, "    ANGLE 9000\n"},
      {"metric co-ordinates and size", "mm",
       [](LineWriter& w) { w.Attribute("CO-ORDS").Coordinate(1000).Coordinate(2000.5).Coordinate(-3).Size(50.8).End(" \n"); },
       "    CO-ORDS 1000.00 2000.50 -3.00 50 \n"},
      {"inch co-ordinates and size", "in",
       [](LineWriter& w) { w.Attribute("CO-ORDS").Coordinate(1000).Coordinate(2000.5).Coordinate(-3).Size(50.8).End(" \n"); },
       "    CO-ORDS 1000.0000 2000.5000 -3.0000 50.8000 \n"},
      {"fixed decimals whatever the unit", "in", [](LineWriter& w) { w.Attribute("LENGTH").Real(1.5, 2).End("\n"); },
       "    LENGTH 1.50\n"},
      {"host text keyword", "mm",
       [](LineWriter& w) { w.Attribute(ORNUnicodeString("COMPONENT-ATTRIBUTE1")).Value(ORNUnicodeString("A1A")).End("\n"); },
       "    COMPONENT-ATTRIBUTE1 A1A\n"},
      {"several lines", "mm",
       [](LineWriter& w) {
         w.Keyword("MATERIALS").End("\n");
         // End finishes a line but not the writer, which goes straight on to the next one.
         w.Keyword("ITEM-CODE").Value("FL-1").End(" \n");
         w.Attribute("DESCRIPTION").Value("Flange-WN").End(" \n");
       },
       "MATERIALS\nITEM-CODE FL-1 \n    DESCRIPTION Flange-WN \n"},
  };
  for (const bool old_method : {false, true}) {
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(s.what) + (old_method ? " (old method)" : ""));
      UseBoreUnit(s.bore_unit);
      EXPECT_TRUE(SameText(Capture(old_method, s.lines), s.expected));
    }
  }
}

// A CR or LF anywhere but in the ending would start a record of its own.
TEST_F(LineWriterTest, LineBreaksInKeywordsAndValuesBecomeBlanks) {
  const auto lines = [](LineWriter& w) {
    w.Attribute("DESCRIPTION").Value("Flange\nPIPE\r\n    END-POINT 0 0 0").End(" \n");
    w.Attribute(ORNUnicodeString("KEY\rWORD")).Value(ORNUnicodeString("\n")).End("\n");
    w.Keyword("ITEM-CODE").Value(std::string("A\r")).End(" \n");
  };
  // Each CR or LF becomes one blank, and pairs are not merged: CR LF followed by four blanks gives
  // six blanks before END-POINT. The value that is a single LF leaves two, its separator and the
  // replaced character.
  const char* const expected =
      "    DESCRIPTION Flange PIPE      END-POINT 0 0 0 \n"
      "    KEY WORD  \n"
      "ITEM-CODE A  \n";
  for (const bool old_method : {false, true}) EXPECT_TRUE(SameText(Capture(old_method, lines), expected)) << old_method;
  EXPECT_EQ(pcf::OneLine("a\r\nb\n"), "a  b ");
  // The explicit length keeps the embedded nulls in the string. They are dropped, not turned into
  // blanks as line breaks are.
  EXPECT_EQ(pcf::OneLine(std::string("a\0b\0", 4)), "ab");
}

TEST_F(LineWriterTest, OldMethodNeedsAStream) {
  auto& out = ThePcfOutput();
  out.old_write_method = true;
  // Check tells whether the sink suits the chosen method without writing a line. The old method
  // refuses a null stream, while the host file method accepts one, here even before a file is
  // opened.
  EXPECT_EQ(LineWriter(Sink(nullptr)).Check(), E_INVALIDARG);
  std::ostringstream stream;
  EXPECT_EQ(LineWriter(Sink(&stream)).Check(), S_OK);
  out.old_write_method = false;
  EXPECT_EQ(LineWriter(Sink(nullptr)).Check(), S_OK);
}

// The PCF output keeps the first failure whatever the stream or host does
// afterwards: nothing more is written, and closing reports it.
TEST_F(LineWriterTest, FirstWriteFailureStopsTheOutputUntilClose) {
  auto& out = ThePcfOutput();
  out.old_write_method = true;
  std::ostringstream stream;
  LineWriter writer(Sink(&stream));
  writer.Keyword("FLANGE").End(" \n");
  // With badbit set, the next insertion fails and leaves the buffer as it was, so the SKEY line is
  // lost and the failure is noted.
  stream.setstate(std::ios::badbit);
  writer.Attribute("SKEY").Value("FLWN").End(" \n");
  stream.clear();  // a stream that recovers must not get the rest of a record
  // This line is dropped although the stream is good again, because the kept failure decides and
  // not the stream's present state.
  writer.Keyword("VALVE").End("\n");
  EXPECT_TRUE(out.PcfWriteFailed());
  EXPECT_EQ(stream.str(), "FLANGE \n");
  // Closing both returns the failure and clears it, so PcfWriteFailed has to be asked before this
  // call.
  EXPECT_EQ(out.ClosePcfFile(), E_FAIL);
  EXPECT_FALSE(out.PcfWriteFailed()) << "the next PCF starts clean";

  // The same output now writes a file by the other method, which shows that the earlier failure
  // does not carry over.
  out.old_write_method = false;
  ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(path_.string())), S_OK);
  LineWriter(Sink(nullptr)).Keyword("VALVE").End("\n");
  EXPECT_EQ(out.ClosePcfFile(), S_OK);
  EXPECT_EQ(ReadFile(path_), "VALVE\n");
}

}  // namespace
