// Keyword, SKEY and ANGLE lines of a component record, through the one line writer.
#include "pcf/record_lines.h"

#include <string>
#include <string_view>

#include "mapping/end_style_code.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"

namespace pcf {

HRESULT WriteKeywordLine(const char* line, const PcfSink& sink) {
  LineWriter out(sink);
  if (HRESULT hr = out.Check(); FAILED(hr)) return hr;
  // The table gives each line as written, "FLANGE \n" or "VALVE\n": the
  // keyword, then its exact ending.
  const std::string_view text(line);
  const std::size_t end = text.find_first_of(" \n");
  out.Keyword(text.substr(0, end)).End(end == std::string_view::npos ? "\n" : text.substr(end));
  return S_OK;
}

HRESULT WriteSkeyLine(const char* skey, const PcfSink& sink) {
  LineWriter out(sink);
  if (HRESULT hr = out.Check(); FAILED(hr)) return hr;
  out.Attribute("SKEY").Value(skey).End(" \n");
  return S_OK;
}

HRESULT WriteAngleLine(int hundredths, const PcfSink& sink) {
  LineWriter out(sink);
  if (HRESULT hr = out.Check(); FAILED(hr)) return hr;
  out.Attribute("ANGLE").Integer(hundredths).End("\n");
  return S_OK;
}

bool AppendEndStyleCode(ORNBaseUnknown* component, ORNBaseUnknown* port, mapping::Skey& skey, bool required) {
  if (skey.size() != 2) return true;
  char code[3] = {};
  if (FAILED(mapping::GetISOEndStyleCode(component, code, port))) {
    if (required)
      ThePcfOutput().NoteFailureReason(std::string("its two-character SKEY ") + skey.c_str() +
                                       " is completed by its end style code, and " +
                                       mapping::MissingEndStyleCode(component, port));
    return false;
  }
  skey.Append(code);
  return true;
}

}  // namespace pcf
