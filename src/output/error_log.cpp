// Error-log entries written by the run and by the record writers.
#include "output/error_log.h"

#include <ostream>

#include "host/design.h"
#include "host/runtime.h"
#include "output/pcf_output.h"

namespace pcf {

// Builds error-log text as host strings and converts it to 8 bits only when writing to the stream
// that PcfOutput::OpenErrorLog sets and CloseErrorLog clears. No state is kept here between
// entries.
ORNUnicodeString LogId(ORNUnicodeString id) { return id.IsEmpty() ? ORNUnicodeString("_") : id; }

ORNUnicodeString LogIdOf(ORNBaseUnknown* object) {
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(object, id))) return ORNUnicodeString("_");
  return LogId(std::move(id));
}

HRESULT LogCatalogError(const ORNUnicodeString& subject, const char* error_key) {
  std::ostream* log = ThePcfOutput().error_log_stream;
  if (log == nullptr) return E_INVALIDARG;
  ORNUnicodeString text = ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, error_key, nullptr, 0, ORNUnicodeString());
  text.Append(" For : ").Append(subject);
  *log << "\n[" << ORNConvertTo8Bit(text) << "]\n";
  // S_OK means only that a log was open; a failed stream write surfaces in
  // PcfOutput::CloseErrorLog.
  return S_OK;
}

HRESULT LogErrorEntry(const ORNUnicodeString& message, bool first, const ORNUnicodeString& entry) {
  std::ostream* log = ThePcfOutput().error_log_stream;
  if (log == nullptr) return E_INVALIDARG;
  // The caller tracks blocks: with `first` false, the entry lands under whatever was logged last.
  if (first) *log << "\n[" << ORNConvertTo8Bit(message) << "]\n";
  *log << ORNConvertTo8Bit(entry) << "  \n";
  return S_OK;
}

}  // namespace pcf
