// The report page as a whole: its sections, nothing it would fetch, a
// hostile PCF kept as text, the run's outcome, the packed data and the size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

#include "report/report.h"

namespace report {
namespace {

constexpr const char* kPcf =
    "UNITS-BORE MM\n"
    "UNITS-CO-ORDS MM\n"
    "PIPELINE-REFERENCE L-1\n"
    "    PIPING-SPEC A1A\n"
    "PIPE\n"
    "    END-POINT 0 0 0 100\n"
    "    END-POINT 1000 0 0 100\n"
    "    NAME </script><img src=x onerror=alert(1)>\n"
    "VALVE\n"
    "    END-POINT 1000 0 0 100\n"
    "    END-POINT 1200 0 0 100\n"
    "    CENTRE-POINT 1100 0 0\n"
    "    TAG HV-1\n";

// The page without its script elements' contents.
std::string Markup(const std::string& html) {
  std::string out;
  std::size_t at = 0;
  // Each round copies the text up to and including a script's opening tag and leaves out its
  // contents. The closing tag is where the next round starts, so it is kept, and the attributes of
  // the script tags stay searchable.
  while (true) {
    const std::size_t open = html.find("<script", at);
    if (open == std::string::npos) break;
    const std::size_t body = html.find('>', open) + 1;
    out += html.substr(at, body - at);
    at = html.find("</script>", body);
  }
  return out + html.substr(at);
}

// The packed script's JSON text.
std::string Unpacked(const std::string& html) {
  // Must match the end of the element's opening tag to the letter, attribute order included, since
  // the data is taken from right behind it.
  const std::string tag = "id=\"report-packed\" data-encoding=\"gzip-base64\">";
  const std::size_t from = html.find(tag) + tag.size();
  const std::string b64 = html.substr(from, html.find("</script>", from) - from);
  std::string bytes;
  // Digits are collected six bits at a time, and a byte is taken off as soon as eight are there.
  // For "Zm", 25 and 38 make 1638 in twelve bits; shifted right by the four left over it gives
  // 102, the letter f. Older bits drop off the top of the unsigned buffer without harm.
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : b64) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The search covers exactly 64 characters, so the literal's closing NUL does not pass for a
    // digit. Padding and line breaks are not found and are skipped.
    const char* d = std::char_traits<char>::find(digits, 64, c);
    if (d == nullptr) continue;
    buffer = buffer << 6 | static_cast<unsigned>(d - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(buffer >> bits & 0xFF);
    }
  }
  z_stream z{};
  inflateInit2(&z, 15 + 16);
  // The unpacked size is not known beforehand. The buffer allows for twenty times the packed size
  // and 1024 bytes more; a text that packs tighter than that would be cut at the buffer's end.
  std::string out(bytes.size() * 20 + 1024, '\0');
  z.next_in = reinterpret_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

TEST(ReportPage, HoldsEverySectionAndFetchesNothing) {
  ReportInput input;
  input.pcf_path = "/plant/t.pcf";
  input.pcf_text = kPcf;
  const std::string html = ReportHtml(input);
  // With a start position of 0, rfind tests only the very beginning of the page.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  // The checks for outside addresses look at the markup alone, because library code inside the
  // script elements may contain the same words without fetching anything.
  const std::string markup = Markup(html);
  // The outcome line tells what was read from the PCF, since this input has no run.
  for (const char* part : {"<title>t.pcf", "id=\"outcome\"", "id=\"view\"", "<canvas id=\"scene\"", "id=\"problems\"",
                           "id=\"pcf-header\"", "id=\"pipeline-1\"", "<h2>Pipeline L-1</h2>", "class=\"kinds\"",
                           "class=\"sheets\"", "<td>A1A</td>", "<th>UNITS-BORE</th><td>MM</td>",
                           "read 2 components in 1 pipeline", "id=\"report-data\"", "id=\"report-packed\""})
    EXPECT_NE(markup.find(part), std::string::npos) << part;
  // One file: no link, no script or image fetched, no address but SVG's namespace.
  for (const char* outside : {"<link", " src=", "<img", "<iframe", "https://", "url("})
    EXPECT_EQ(markup.find(outside), std::string::npos) << outside;
  // three.js and the page's own scripts are in it.
  EXPECT_NE(html.find("REVISION=\"111\""), std::string::npos);
  EXPECT_NE(html.find("PcfScene"), std::string::npos);
  EXPECT_NE(html.find("OrbitControls"), std::string::npos);
}

// The name appears nowhere in the page in its raw form. In the packed JSON it stands unescaped,
// which cannot end the element: base64 has no less-than sign among its digits.
TEST(ReportPage, AHostilePcfStaysText) {
  ReportInput input;
  input.pcf_path = "t.pcf";
  input.pcf_text = kPcf;
  const std::string html = ReportHtml(input);
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  // Its text and rows travel packed, as JSON.
  const std::string packed = Unpacked(html);
  EXPECT_NE(packed.find("\"pcf\":\"UNITS-BORE MM\\nUNITS-CO-ORDS MM\\n"), std::string::npos) << packed.substr(0, 200);
  // A row begins with the component's first and last line, 5 and 8 for the pipe, and ends with its
  // id.
  EXPECT_NE(packed.find("[5,8,0,0,0,\"\",\"</script><img src=x onerror=alert(1)>\"]"), std::string::npos);
  EXPECT_NE(packed.find("[9,13,4,0,0,\"\",\"HV-1\"]"), std::string::npos);
  EXPECT_NE(packed.find("\"sheets\":[[0,\"<svg class=\\\"sheet\\\""), std::string::npos);
}

// The log names HV-1 on its fourth line, blank line counted. The link's data-c is the component's
// index in the PCF, 1 for the valve after the pipe.
TEST(ReportPage, TheRunsOutcomeAndItsLog) {
  ReportInput input;
  input.pcf_path = "t.pcf";
  input.pcf_text = kPcf;
  input.log_path = "ErrorLog.txt";
  input.log_text = "ISOGEN Error Log File\n\n[These components could not be written to the PCF file:]\nHV-1 OR VALVE (x)\n";
  input.run = RunOutcome{true, "the run succeeded: 2 of 3 components written, 1 left out (RED-1)", ""};
  const std::string html = ReportHtml(input);
  EXPECT_NE(html.find("<p class=\"outcome ok\">the run succeeded: 2 of 3 components written, 1 left out (RED-1)</p>"),
            std::string::npos);
  EXPECT_NE(html.find("<h3>In the error log</h3>"), std::string::npos);
  EXPECT_NE(html.find("These components could not be written to the PCF file: <span class=\"n\">1</span>"),
            std::string::npos);
  EXPECT_NE(html.find("<a href=\"#view\" class=\"c\" data-c=\"1\">HV-1</a> <span class=\"at\">log line 4</span>"),
            std::string::npos);
  // The rest of the input is kept, so the two pages differ just in how the run ended.
  input.run = RunOutcome{false, "generation failed: PCFWriteError: The PCF file could not be written", ""};
  EXPECT_NE(ReportHtml(input).find("<p class=\"outcome failed\">generation failed: PCFWriteError"), std::string::npos);
}

// Pipes, elbows, flanges, valves and welds, `n` components in a snake.
std::string GeneratedPcf(int n) {
  std::ostringstream out;
  out << "UNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE BIG-1\n    PIPING-SPEC A1A\n";
  double x = 0;
  for (int i = 0; i < n; ++i) {
    static const char* const kinds[] = {"PIPE", "WELD", "FLANGE", "GASKET", "VALVE"};
    out << kinds[i % 5] << "\n    END-POINT " << x << " " << (i / 100) * 1000 << " 0.00 100 BW\n";
    // A pipe moves x on by 1000 and the other four kinds by 50, so a hundred components cover
    // 24000. The integer division i / 100 raises y by 1000 after each hundred.
    x += i % 5 == 0 ? 1000 : 50;
    out << "    END-POINT " << x << " " << (i / 100) * 1000 << " 0.00 100 BW\n    ITEM-CODE C-" << i % 5
        << "\n    NAME C-" << i << "\n";
  }
  return out.str();
}

TEST(ReportPage, StaysWithinFourMegabytesAndTwoHundredBytesAComponent) {
  constexpr int kComponents = 3000;
  ReportInput input;
  input.pcf_path = "big.pcf";
  input.pcf_text = GeneratedPcf(kComponents);
  const std::size_t size = ReportHtml(input).size();
  // For 3000 components the limit is 4194304 + 600000 = 4794304 bytes. The fixed part covers the
  // scripts the page carries with it.
  EXPECT_LT(size, (std::size_t{4} << 20) + 200 * std::size_t{kComponents}) << size;
}

// The extension is replaced where there is one and added where there is none.
TEST(ReportPage, ThePathBesideThePcf) {
  EXPECT_EQ(ReportPathFor("/a/b/L-100.pcf"), "/a/b/L-100.html");
  EXPECT_EQ(ReportPathFor("x"), "x.html");
}

// An entry without a report path gets "none written" in place of a link. Names are escaped as
// HTML, while a path is also percent-encoded, so its space becomes %20 and its slashes stay.
TEST(IndexPage, EachPipelineWithItsOutcomeAndReport) {
  const std::vector<IndexEntry> entries{
      {"L-100", true, "", "5 of 5 components written", "L-100/INPUTS/L-100.html", "L-100/INPUTS/L-100.pcf"},
      {"a&b", false, "PCFWriteError", "", "", ""},
      {"x y", true, "", "", "x_y/INPUTS/x y.html", "x_y/INPUTS/x y.pcf"}};
  const std::string html = IndexHtml(entries, "run", "pcfgen 1");
  EXPECT_NE(html.find("3 pipelines: 2 succeeded, 1 failed"), std::string::npos);
  EXPECT_NE(html.find("<th>L-100</th><td class=\"ok\">ok</td><td></td><td>5 of 5 components written</td>"
                      "<td><a href=\"L-100/INPUTS/L-100.html\">"),
            std::string::npos);
  EXPECT_NE(html.find("<th>a&amp;b</th><td class=\"failed\">failed</td><td>PCFWriteError</td><td></td>"
                      "<td>none written</td>"),
            std::string::npos);
  EXPECT_NE(html.find("href=\"x_y/INPUTS/x%20y.html\""), std::string::npos);
}

}  // namespace
}  // namespace report
