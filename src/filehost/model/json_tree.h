// A JSON document read into a tree that remembers the line of every value and
// key, so load errors can point into the file a person wrote.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filehost::json {

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Node;

// An object member's name and the line it is written on.
struct Key {
  std::string name;
  int line = 0;
};

struct Node {
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;               // a string's value, or a number as written
  std::vector<Node> items;        // array elements, or object member values
  std::vector<Key> keys;          // object member names, parallel to `items`
  int line = 0;
  int column = 0;

  // The member named `key`, or null.
  const Node* Find(std::string_view key) const;
};

// "a string", "a number", … for messages.
const char* KindName(Kind kind);

enum class ProblemKind { Syntax, Encoding, Range, DuplicateKey, Depth };

// Arrays and objects nest at most this deep; a deeper file is refused, so no
// walk over the tree (its destructor included) can run out of stack.
inline constexpr std::size_t kMaxDepth = 256;

struct Problem {
  ProblemKind kind = ProblemKind::Syntax;
  int line = 0;
  int column = 0;
  std::string path;  // JSON pointer, for duplicate keys and nesting too deep
  std::string message;
};

struct ParseResult {
  Node root;
  // A syntax, encoding or range problem stops the parse; nothing in `root` is usable then.
  std::optional<Problem> fatal;
  // Problems the parse went on after (a member name given twice).
  std::vector<Problem> problems;
};

ParseResult Parse(std::string_view text);

// Appends one JSON pointer segment ("/parts", "/3") with ~ and / escaped.
void AppendPointer(std::string& pointer, std::string_view segment);

}  // namespace filehost::json
