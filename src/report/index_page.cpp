// The index page of `generate --each-pipeline`: each pipeline with its
// outcome and a link to its report. Plain HTML, no script.
#include "report/html.h"
#include "report/report.h"
#include "report/text_file.h"

namespace report {
namespace {

// A path of the run's own folders as a link: each byte a URL does not take
// as it is, %-escaped.
std::string Href(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII ranges instead of isalnum, so the locale has no say and bytes from 0x80 up are
    // escaped: a blank becomes %20, the bytes C3 A9 become %C3%A9. The slash is kept because it
    // separates folders.
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '/' || c == '~';
    if (kept) {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace

// Goes through the entries twice: first to count the failures for the summary line, then to write
// a row for each in the order given. The texts of the entries, the title and the generator are
// escaped here, so callers pass them plain. An empty list still gives a page, with "0 pipelines: 0
// succeeded, 0 failed" above a table without rows.
std::string IndexHtml(const std::vector<IndexEntry>& entries, const std::string& title, const std::string& generator) {
  std::size_t failed = 0;
  for (const auto& e : entries) failed += e.succeeded ? 0 : 1;
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Html(title) +
                    "</title><style>body{font:14px/1.4 system-ui,sans-serif;margin:1.5em}table{border-collapse:"
                    "collapse}th,td{border:1px solid #ccc;padding:.2em .6em;text-align:left}.ok{color:#176117}"
                    ".failed{color:#a31515;font-weight:bold}</style></head>\n<body><h1>" +
                    Html(title) + "</h1>\n<p class=\"summary\">" + std::to_string(entries.size()) +
                    (entries.size() == 1 ? " pipeline: " : " pipelines: ") + std::to_string(entries.size() - failed) +
                    " succeeded, " + std::to_string(failed) +
                    " failed</p>\n<table><thead><tr><th>pipeline</th><th>outcome</th><th>error key</th><th>report</th>"
                    "<th>PCF</th></tr></thead><tbody>\n";
  for (const auto& e : entries) {
    // One word serves as the class the style sheet colours and as the outcome shown.
    const char* state = e.succeeded ? "ok" : "failed";
    // The link's target goes through Href first, to be a URL, and then through Html, to be an
    // attribute value; the link's text is the path itself. An entry with an empty report path gets
    // no link.
    out += "<tr class=\"" + std::string(state) + "\"><th>" + Html(e.pipeline) + "</th><td class=\"" + state + "\">" +
           state + "</td><td>" + Html(e.key) + "</td><td>" + Html(e.counts) + "</td><td>" +
           (e.report.empty() ? std::string("none written")
                             : "<a href=\"" + Html(Href(e.report)) + "\">" + Html(e.report) + "</a>") +
           "</td><td>" + Html(e.pcf) + "</td></tr>\n";
  }
  out += "</tbody></table>\n<footer>Made by " + Html(generator) + ".</footer></body></html>\n";
  return out;
}

bool WriteIndexFile(const std::vector<IndexEntry>& entries, const std::string& title, const std::string& generator,
                    const std::string& path, std::string& error) {
  return WriteTextFile(IndexHtml(entries, title, generator), path, error);
}

}  // namespace report
