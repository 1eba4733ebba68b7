// Reads Lua 5.4's binary chunk format (as lua_dump writes it) far enough to
// see which upvalue fields the code assigns. Anything unexpected ends the
// reading with "unknown", which the caller takes as "may assign anything".
#include "filehost/rules/lua_chunk_scan.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace filehost::lua {
namespace {

// Opcodes of Lua 5.4 (lopcodes.h) that reach an upvalue itself.
constexpr unsigned kGetUpval = 9;   // R[A] := UpValue[B]
constexpr unsigned kSetUpval = 10;  // UpValue[B] := R[A]
constexpr unsigned kSetTabUp = 15;  // UpValue[A][K[B]:shortstring] := RK(C)
constexpr unsigned kTailCall = 69;
constexpr unsigned kReturn = 70;
constexpr unsigned kReturn0 = 71;
constexpr unsigned kReturn1 = 72;

constexpr int kAbsoluteLine = -0x80;  // a line step that stands for an absolute line

// Constant type tags of the format (lobject.h's variants).
constexpr int kNil = 0x00;
constexpr int kFalse = 0x01;
constexpr int kTrue = 0x11;
constexpr int kInteger = 0x03;
constexpr int kFloat = 0x13;
constexpr int kShortString = 0x04;
constexpr int kLongString = 0x14;

constexpr int kMaxDepth = 200;  // Lua's own limit on nested functions is lower

class Reader {
 public:
  explicit Reader(std::string_view dump) : rest_(dump) {}

  bool Header() {
    static constexpr char kSignature[] = "\x1bLua\x54\x00\x19\x93\r\n\x1a\n\x04\x08\x08";
    const std::string_view signature(kSignature, sizeof kSignature - 1);
    if (rest_.substr(0, signature.size()) != signature) return false;
    rest_.remove_prefix(signature.size());
    return Skip(8 + 8 + 1);  // the check integer and float, the main function's upvalue count
  }

  // `return_line` is set for the main function alone.
  bool Function(const std::vector<bool>& parent_env, bool main, int depth, std::vector<std::string>& names,
                int& return_line) {
    if (depth > kMaxDepth) return false;
    std::uint64_t line_defined = 0;
    std::uint64_t n = 0;
    std::string_view ignored;
    bool present = false;
    if (!String(ignored, present) || !Unsigned(line_defined) || !Unsigned(n) || !Skip(3)) return false;
    // The code: fixed four-byte instructions, scanned once the upvalues are known.
    std::uint64_t code_size = 0;
    if (!Unsigned(code_size) || code_size > rest_.size() / 4) return false;
    const std::string_view code = rest_.substr(0, code_size * 4);
    rest_.remove_prefix(code.size());
    std::vector<std::string_view> strings;  // constants by index; empty view for those that are not texts
    std::vector<bool> is_string;
    if (!Unsigned(n) || n > rest_.size()) return false;
    for (std::uint64_t i = 0; i < n; ++i) {
      if (rest_.empty()) return false;
      const int tag = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      std::string_view text;
      bool text_present = false;
      switch (tag) {
        case kNil:
        case kFalse:
        case kTrue:
          break;
        case kInteger:
        case kFloat:
          if (!Skip(8)) return false;
          break;
        case kShortString:
        case kLongString:
          if (!String(text, text_present) || !text_present) return false;
          break;
        default:
          return false;
      }
      strings.push_back(text);
      is_string.push_back(text_present);
    }
    // Which of this function's upvalues are the chunk's _ENV: the main
    // function's first, and in a nested one those that take it from the
    // enclosing function's upvalues.
    std::uint64_t upvalues = 0;
    if (!Unsigned(upvalues) || upvalues > rest_.size() / 3) return false;
    std::vector<bool> env(upvalues, false);
    for (std::uint64_t i = 0; i < upvalues; ++i) {
      const auto in_stack = static_cast<unsigned char>(rest_[0]);
      const auto index = static_cast<unsigned char>(rest_[1]);
      rest_.remove_prefix(3);
      if (main) {
        env[i] = i == 0;
      } else {
        env[i] = in_stack == 0 && index < parent_env.size() && parent_env[index];
      }
    }
    std::vector<std::size_t> returns;  // where the function returns
    bool tail_calls = false;
    for (std::size_t at = 0; at < code.size(); at += 4) {
      std::uint32_t instruction = 0;
      std::memcpy(&instruction, code.data() + at, 4);  // the header said 4 bytes, little-endian as this machine
      const unsigned op = instruction & 0x7Fu;
      if (op == kReturn || op == kReturn0 || op == kReturn1) returns.push_back(at / 4);
      if (op == kTailCall) tail_calls = true;
      const unsigned a = (instruction >> 7) & 0xFFu;
      const unsigned b = (instruction >> 16) & 0xFFu;
      if ((op == kGetUpval || op == kSetUpval) && b < env.size() && env[b]) return false;
      if (op == kSetTabUp) {
        if (b >= strings.size() || !is_string[b]) return false;
        if (a >= env.size()) return false;
        names.emplace_back(strings[b]);  // any upvalue's field: a local table's too, which only costs a copy
      }
    }
    std::uint64_t protos = 0;
    if (!Unsigned(protos) || protos > rest_.size()) return false;
    int ignored_line = 0;
    for (std::uint64_t i = 0; i < protos; ++i)
      if (!Function(env, false, depth + 1, names, ignored_line)) return false;
    Lines lines;
    if (!Debug(lines)) return false;
    if (main && !tail_calls && lines.steps.size() == code_size) {
      int line = 0;
      for (const std::size_t pc : returns) {
        const int at = lines.At(pc, static_cast<int>(line_defined));
        if (at <= 0 || (line != 0 && at != line)) {
          line = 0;
          break;
        }
        line = at;
      }
      return_line = line;
    }
    return true;
  }

  [[nodiscard]] bool AtEnd() const { return rest_.empty(); }

 private:
  bool Skip(std::uint64_t n) {
    if (n > rest_.size()) return false;
    rest_.remove_prefix(static_cast<std::size_t>(n));
    return true;
  }

  // A size as the format writes it: seven bits a byte, most significant
  // first, the last byte marked by its high bit.
  bool Unsigned(std::uint64_t& x) {
    x = 0;
    for (int i = 0; i < 10; ++i) {
      if (rest_.empty()) return false;
      const auto byte = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      x = (x << 7) | (byte & 0x7Fu);
      if ((byte & 0x80u) != 0) return x <= (std::uint64_t{1} << 40);
    }
    return false;
  }

  bool String(std::string_view& text, bool& present) {
    std::uint64_t size = 0;
    if (!Unsigned(size)) return false;
    present = size != 0;
    if (!present) return true;
    if (size - 1 > rest_.size()) return false;
    text = rest_.substr(0, static_cast<std::size_t>(size - 1));
    rest_.remove_prefix(text.size());
    return true;
  }

  // A function's lines as Lua keeps them: a step from the line before for
  // each instruction, and now and then an instruction's absolute line.
  struct Lines {
    std::string_view steps;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> absolute;  // pc, line

    // The line of instruction `pc`, worked out as Lua's luaG_getfuncline does.
    [[nodiscard]] int At(std::size_t pc, int line_defined) const {
      long long line = line_defined;
      long long from = -1;
      for (const auto& [at, absolute_line] : absolute) {
        if (at > pc) break;
        from = static_cast<long long>(at);
        line = static_cast<long long>(absolute_line);
      }
      for (long long i = from + 1; i <= static_cast<long long>(pc); ++i) {
        const int step = static_cast<signed char>(steps[static_cast<std::size_t>(i)]);
        if (step == kAbsoluteLine) return 0;
        line += step;
      }
      return line > 0 && line < (1LL << 30) ? static_cast<int>(line) : 0;
    }
  };

  bool Debug(Lines& lines) {
    std::uint64_t n = 0;
    if (!Unsigned(n) || n > rest_.size()) return false;  // line steps
    lines.steps = rest_.substr(0, static_cast<std::size_t>(n));
    rest_.remove_prefix(lines.steps.size());
    if (!Unsigned(n) || n > rest_.size()) return false;
    for (std::uint64_t i = 0, pc = 0, line = 0; i < n; ++i) {
      if (!Unsigned(pc) || !Unsigned(line)) return false;  // absolute lines
      lines.absolute.emplace_back(pc, line);
    }
    if (!Unsigned(n) || n > rest_.size()) return false;
    std::string_view text;
    bool present = false;
    for (std::uint64_t i = 0, x = 0; i < n; ++i)
      if (!String(text, present) || !Unsigned(x) || !Unsigned(x)) return false;  // locals
    if (!Unsigned(n) || n > rest_.size()) return false;
    for (std::uint64_t i = 0; i < n; ++i)
      if (!String(text, present)) return false;  // upvalue names
    return true;
  }

  std::string_view rest_;
};

}  // namespace

ChunkScan ScanChunk(std::string_view dump) {
  Reader reader(dump);
  std::vector<std::string> names;
  ChunkScan scan;
  int return_line = 0;
  if (!reader.Header() || !reader.Function({}, true, 0, names, return_line) || !reader.AtEnd()) return scan;
  scan.assigned = std::move(names);
  scan.return_line = return_line;
  return scan;
}

}  // namespace filehost::lua
