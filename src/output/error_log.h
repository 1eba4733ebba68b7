// The run's error log: catalog summaries and message blocks.
#pragma once

#include "host/result.h"
#include "host/text.h"

class ORNBaseUnknown;

namespace pcf {

// How a log entry names a part: its id, or "_" when it has none.
ORNUnicodeString LogId(ORNUnicodeString id);
// LogId of the object's id; "_" also when the id cannot be read.
ORNUnicodeString LogIdOf(ORNBaseUnknown* object);

// Writes "\n[<message of key> For : <subject>]\n" to the open error log.
// E_INVALIDARG and nothing written while no log is open.
HRESULT LogCatalogError(const ORNUnicodeString& subject, const char* error_key);

// Writes the block header "\n[<message>]\n" when `first` is true, then the
// entry followed by two blanks and a line end. E_INVALIDARG while no log is open.
HRESULT LogErrorEntry(const ORNUnicodeString& message, bool first, const ORNUnicodeString& entry);

}  // namespace pcf
