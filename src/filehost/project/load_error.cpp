// Construction and rendering of load errors.
#include "filehost/project/load_error.h"

namespace filehost {
namespace {
LoadError Make(LoadErrorKind kind, std::string file, int line, int column, std::string path, std::string message) {
  LoadError e;
  e.kind = kind;
  e.file = std::move(file);
  e.line = line;
  e.column = column;
  e.path = std::move(path);
  e.message = std::move(message);
  return e;
}
}  // namespace

LoadError LoadError::Io(std::string file, std::string message) {
  return Make(LoadErrorKind::Io, std::move(file), 0, 0, "", std::move(message));
}
LoadError LoadError::Syntax(std::string file, int line, int column, std::string message) {
  return Make(LoadErrorKind::Syntax, std::move(file), line, column, "", std::move(message));
}
LoadError LoadError::Schema(std::string file, std::string path, std::string message, int line) {
  return Make(LoadErrorKind::Schema, std::move(file), line, 0, std::move(path), std::move(message));
}
LoadError LoadError::Reference(std::string file, std::string path, std::string message, int line) {
  return Make(LoadErrorKind::Reference, std::move(file), line, 0, std::move(path), std::move(message));
}
LoadError LoadError::Duplicate(std::string file, std::string path, std::string message, int line) {
  return Make(LoadErrorKind::Duplicate, std::move(file), line, 0, std::move(path), std::move(message));
}
LoadError LoadError::Encoding(std::string file, int line, std::string message) {
  return Make(LoadErrorKind::Encoding, std::move(file), line, 0, "", std::move(message));
}
LoadError LoadError::Value(std::string file, std::string path, std::string message, int line) {
  return Make(LoadErrorKind::Value, std::move(file), line, 0, std::move(path), std::move(message));
}

std::string LoadError::Render() const {
  std::string out = file;
  if (line > 0) {
    out += ':' + std::to_string(line);
    if (column > 0) out += ':' + std::to_string(column);
  }
  out += ": ";
  if (!path.empty()) out += path + ": ";
  out += message;
  return out;
}

}  // namespace filehost
