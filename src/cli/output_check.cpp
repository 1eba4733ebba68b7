// Outputs are compared with the inputs by their resolved paths, and by file
// identity where both exist, so a second name (a hard link, "./x", a folder
// reached through a link) is seen for what it is.
#include "cli/output_check.h"

#include <sys/stat.h>

#include <iostream>

#include "filehost/project/session.h"
#include "filehost/project/settings.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

const char* NotRegular(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
  if (S_ISLNK(st.st_mode)) return "is a symbolic link; give the file it points to, or another name";
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(st.st_mode)) return "is a socket, not a regular file";
  return "is a device, not a regular file";
}

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat x {}, y {};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f) return false;
  return p != path.end();
}

}  // namespace

fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  // The last name stays as given: a link there is refused, not followed.
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
  return ((ec ? absolute.parent_path() : folder) / absolute.filename()).lexically_normal();
}

OutputCheck::OutputCheck(filehost::Session& session) {
  const fs::path dir = Resolved(fs::path(session.Directory()) / ".").parent_path();
  for (const char* file : {"model.json", filehost::kSettingsFileName})
    inputs_.push_back({Resolved(dir / file), "a file of the project"});
  for (const char* folder : {"tables", "catalogs", "rules"}) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(dir / folder, ec);
    input_folders_.push_back(ec ? dir / folder : resolved);
  }
  for (const auto& [role, script] : session.GetSettings().business_rules)
    inputs_.push_back({Resolved(script), "the project's business rule " + role});
}

OutputCheck::OutputCheck(const fs::path& input) { inputs_.push_back({Resolved(input), "the file read"}); }

void OutputCheck::Input(const fs::path& input, const std::string& what) { inputs_.push_back({Resolved(input), what}); }

bool OutputCheck::Allow(const std::string& what, const fs::path& path) {
  const fs::path resolved = Resolved(path);
  const auto refuse = [&](const std::string& why) {
    std::cerr << what << ": " << path.string() << ' ' << why << "; nothing was written\n";
    return false;
  };
  for (const Known& input : inputs_)
    if (resolved == input.path || SameFile(resolved, input.path)) return refuse("is " + input.what + ", not an output");
  for (const fs::path& folder : input_folders_)
    if (Inside(resolved, folder)) return refuse("lies in the project's " + folder.filename().string() + " folder");
  for (const Known& output : outputs_)
    if (resolved == output.path || SameFile(resolved, output.path))
      return refuse("is given for " + output.what + " too; give each output a path of its own");
  if (const char* why = NotRegular(resolved)) return refuse(why);
  outputs_.push_back({resolved, what});
  return true;
}

}  // namespace pcfgen::cli
