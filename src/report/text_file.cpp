// The report's files: written beside, renamed into place when whole.
#include "report/text_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace report {

namespace fs = std::filesystem;

// Fills a sibling file and renames it over `path`, so a failed write leaves an older page there as
// it was, and `error` names the step that failed.
bool WriteTextFile(const std::string& text, const std::string& path, std::string& error) {
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a full disk shows in the test below, as does a
    // failed open.
    out.close();
    if (!out) {
      error = "cannot write " + part;
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(part, path, ec);
  if (ec) {
    error = "cannot rename " + part + " to " + path + ": " + ec.message();
    // This overwrites `ec`, so the message has to be built first.
    fs::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace report
