// Problems found while loading a project, with where they are.
#pragma once

#include <string>
#include <vector>

namespace filehost {

enum class LoadErrorKind { Io, Syntax, Schema, Reference, Duplicate, Encoding, Value };

// One problem in one file. `line` and `column` are 1-based, 0 when unknown;
// `path` is a JSON path ("/pipelines/0/parts/3/ports/1") or a TOML key.
struct LoadError {
  LoadErrorKind kind = LoadErrorKind::Syntax;
  std::string file;
  int line = 0;
  int column = 0;
  std::string path;
  std::string message;

  static LoadError Io(std::string file, std::string message);
  static LoadError Syntax(std::string file, int line, int column, std::string message);
  static LoadError Schema(std::string file, std::string path, std::string message, int line = 0);
  static LoadError Reference(std::string file, std::string path, std::string message, int line = 0);
  static LoadError Duplicate(std::string file, std::string path, std::string message, int line = 0);
  static LoadError Encoding(std::string file, int line, std::string message);
  static LoadError Value(std::string file, std::string path, std::string message, int line = 0);

  // "model.json:12:5: /pipelines/0/parts/3: expected a number for \"x\"".
  std::string Render() const;
};

using LoadErrors = std::vector<LoadError>;

}  // namespace filehost
