// string.find, match, gmatch and gsub for rules: Lua's own pattern matching,
// written again so that each step it takes is charged to the rule's
// instruction budget. Inside the standard library a pattern runs in C, where
// the count hook never fires, and a pattern such as ".-.-.-.-b" on a long
// text takes hours; here it ends with the rule's budget.
//
// Lua raises errors with longjmp: the frames below hold no object with a
// destructor.
#include <cctype>
#include <cstddef>
#include <cstring>

#include "filehost/rules/lua_sandbox.h"

namespace filehost::lua {
namespace {

constexpr int kMaxCaptures = 32;  // LUA_MAXCAPTURES
constexpr int kMaxDepth = 200;    // MAXCCALLS: how deep a match may recurse
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Both markers are negative so that they cannot be taken for a real capture length, which is zero
// or more.
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;

// State of one match attempt. The pointers lead into Lua's own strings, so those strings must stay
// reachable while it is used. Entries of `capture` below `level` are in use; `len` is a byte count
// once closed, or one of the two negative markers.
struct MatchState {
  const char* src_init;
  const char* src_end;
  const char* p_end;
  lua_State* L;
  int depth_left;
  int level;
  struct {
    const char* init;
    std::ptrdiff_t len;
  } capture[kMaxCaptures];
};

// The <cctype> functions are undefined for negative values, so bytes above 127 must pass through
// here first.
int Byte(char c) { return static_cast<unsigned char>(c); }

// Charges `n` steps to the rule's budget; a rule that has none left fails
// as one whose Lua code ran too long, and any later instruction fails too.
void Charge(lua_State* L, std::size_t n) {
  Sandbox& s = SandboxOf(L);
  // The comparison is strict: with 5 steps left, a charge of 4 leaves 1, while a charge of 5
  // already fails. The subtraction therefore cannot wrap around.
  if (!s.out_of_budget && s.instructions_left > n) {
    s.instructions_left -= n;
    return;
  }
  s.instructions_left = 0;
  if (!s.out_of_budget) {
    s.out_of_budget = true;
    // With a count of 1 the hook fires at the next Lua instruction, so a rule that catches the
    // error below with pcall does not get to carry on.
    lua_sethook(L, &Hook, LUA_MASKCOUNT | LUA_MASKRET, 1);
  }
  luaL_error(L, "a pattern ran past the rule's instruction budget (a pattern that backtracks on a long text?)");
}

const char* Match(MatchState* ms, const char* s, const char* p);

// Returns the position just after the single-character item at `p`, which is where a repetition
// sign would stand: for "[a-z]+" that is the '+', for "%d" the end of the pattern.
const char* ClassEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEscape:
      if (p == ms->p_end) luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The body runs before ']' is tested, so a ']' directly after '[' or '[^' is a member of the
      // set: "[]]" matches one ']'.
      do {
        if (p == ms->p_end) luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && p < ms->p_end) p++;
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool MatchClass(int c, int cl) {
  bool res = false;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c) != 0; break;
    case 'c': res = std::iscntrl(c) != 0; break;
    case 'd': res = std::isdigit(c) != 0; break;
    case 'g': res = std::isgraph(c) != 0; break;
    case 'l': res = std::islower(c) != 0; break;
    case 'p': res = std::ispunct(c) != 0; break;
    case 's': res = std::isspace(c) != 0; break;
    case 'u': res = std::isupper(c) != 0; break;
    case 'w': res = std::isalnum(c) != 0; break;
    case 'x': res = std::isxdigit(c) != 0; break;
    case 'z': res = c == 0; break;  // deprecated, still understood
    // Returns before the complement below, since an escaped character that names no class stands
    // for itself: "%." matches a dot.
    default: return cl == c;
  }
  // An upper-case letter is the complement of its class: for "%D" the switch tests isdigit and the
  // result is turned round here.
  return std::isupper(cl) ? !res : res;
}

// `p` at the '[', `ec` at the closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEscape) {
      p++;
      if (MatchClass(c, Byte(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      p += 2;
      if (Byte(*(p - 2)) <= c && c <= Byte(*p)) return sig;
    } else if (Byte(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep) {
  // The end of the text matches no item, not even '.', which is what stops the repetition loops
  // there.
  if (s >= ms->src_end) return false;
  const int c = Byte(*s);
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Byte(*p) == c;
  }
}

// `p` is at the two delimiters after "%b". On "(a(b)c)" with "()" the depth goes 1, 2, 1, 0 and
// the result is the position after the last ')'.
const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
  if (p >= ms->p_end - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
  if (*s != *p) return nullptr;
  const char open = *p, close = *(p + 1);
  int depth = 1;
  const char* const from = s;
  while (++s < ms->src_end) {
    // The closing delimiter is tested first, so that when both delimiters are the same character
    // the next one ends the match instead of nesting deeper.
    if (*s == close) {
      if (--depth == 0) {
        Charge(ms->L, static_cast<std::size_t>(s - from));
        return s + 1;
      }
    } else if (*s == open) {
      depth++;
    }
  }
  Charge(ms->L, static_cast<std::size_t>(s - from));
  return nullptr;
}

// Greedy repetition: takes as many characters as it can, then gives them back one at a time until
// the rest of the pattern fits. For "a*ab" on "aab" it takes 2, fails to find an 'a' at the 'b',
// and succeeds with 1.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  std::ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) i++;
  // The counting loop above does not go through Match, so its steps are charged here in one sum.
  Charge(ms->L, static_cast<std::size_t>(i));
  // Zero repetitions must be tried too, so `i` runs down to -1 and has to be signed.
  for (; i >= 0; i--)
    if (const char* res = Match(ms, s + i, ep + 1)) return res;
  return nullptr;
}

// Lazy repetition: tries the rest of the pattern first and takes one more character only when that
// fails. It needs no charge of its own, because each round calls Match, which charges at least one
// step.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* res = Match(ms, s, ep + 1)) return res;
    if (!SingleMatch(ms, s, p, ep)) return nullptr;
    s++;
  }
}

// Opens a capture and matches the whole remaining pattern inside this call. If that fails the
// capture is dropped again, so a caller that backtracks finds the level it had before.
const char* StartCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
  const int level = ms->level;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* res = Match(ms, s, p);
  if (res == nullptr) ms->level--;
  return res;
}

// Searches from the newest capture down, so a ')' closes the innermost open one: in "((a)b)" the
// first ')' closes capture 1 and the second capture 0. Position captures are passed over.
int CaptureToClose(MatchState* ms) {
  for (int level = ms->level - 1; level >= 0; level--)
    if (ms->capture[level].len == kCaptureUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
  const int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* res = Match(ms, s, p);
  // Reopens the capture, so that another try by a caller can close it at a different place.
  if (res == nullptr) ms->capture[l].len = kCaptureUnfinished;
  return res;
}

// Turns the digit into an index from 0: "%1" gives 0, while "%0" gives -1 and is refused. A
// capture that is still open is refused as well, since it has no length yet.
int CheckCapture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
    return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
  return l;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  const auto len = static_cast<std::size_t>(ms->capture[l].len);
  Charge(ms->L, len);
  if (static_cast<std::size_t>(ms->src_end - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
    return s + len;
  return nullptr;
}

// Matches the pattern from `p` against the text from `s` and returns the end of the match, or
// null. Simple items are handled in the loop; captures and repetitions recurse for the rest of the
// pattern, so their result is already final.
const char* Match(MatchState* ms, const char* s, const char* p) {
  // Starting from 200, the 201st nested call finds 0 here and raises the error, before deep
  // recursion can exhaust the C stack.
  if (ms->depth_left-- == 0) luaL_error(ms->L, "pattern too complex");
  Charge(ms->L, 1);
  for (;;) {
    if (p == ms->p_end) break;
    bool again = false;  // the tail of the pattern goes on from here
    switch (*p) {
      case '(':
        s = *(p + 1) == ')' ? StartCapture(ms, s, p + 2, kCapturePosition)
                            : StartCapture(ms, s, p + 1, kCaptureUnfinished);
        break;
      case ')':
        s = EndCapture(ms, s, p + 1);
        break;
      case '$':
        // '$' is an anchor only as the last character of the pattern; elsewhere it is matched as
        // an ordinary character.
        if (p + 1 != ms->p_end) goto single;
        s = s == ms->src_end ? s : nullptr;
        break;
      case kEscape:
        switch (*(p + 1)) {
          case 'b':
            s = MatchBalance(ms, s, p + 2);
            if (s != nullptr) {
              // Skips "%b" and its two delimiters.
              p += 4;
              again = true;
            }
            break;
          case 'f': {
            p += 2;
            if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            // The frontier looks at the characters on both sides of `s` and consumes none. The
            // start of the text counts as preceded by '\0', and at its end `*s` reads the '\0' Lua
            // keeps after a string. So "%f[%w]" matches before the 'h' of "hi".
            const char previous = s == ms->src_init ? '\0' : *(s - 1);
            if (!MatchBracketClass(Byte(previous), p, ep - 1) && MatchBracketClass(Byte(*s), p, ep - 1)) {
              p = ep;
              again = true;
            } else {
              s = nullptr;
            }
            break;
          }
          case '0': case '1': case '2': case '3': case '4':
          case '5': case '6': case '7': case '8': case '9':
            s = MatchCapture(ms, s, Byte(*(p + 1)));
            if (s != nullptr) {
              p += 2;
              again = true;
            }
            break;
          default:
            goto single;
        }
        break;
      default:
      single: {
        const char* ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep)) {
          // The item does not match here, but these three signs also accept zero repetitions, so
          // the pattern goes on after the sign. With '+' or no sign the attempt fails.
          if (*ep == '*' || *ep == '?' || *ep == '-') {
            p = ep + 1;
            again = true;
          } else {
            s = nullptr;
          }
          break;
        }
        switch (*ep) {
          case '?':
            // Tries with the character taken first; only if the rest then fails does the loop go
            // on without it.
            if (const char* res = Match(ms, s + 1, ep + 1)) {
              s = res;
            } else {
              p = ep + 1;
              again = true;
            }
            break;
          case '+':
            // One character has matched already, so the expansion starts after it and may add zero
            // more.
            s = MaxExpand(ms, s + 1, p, ep);
            break;
          case '*':
            s = MaxExpand(ms, s, p, ep);
            break;
          case '-':
            s = MinExpand(ms, s, p, ep);
            break;
          default:
            s++;
            p = ep;
            again = true;
        }
        break;
      }
    }
    if (!again) break;
    // Each pass of the loop costs a step besides the one for the call: "abc" on "abc" costs 1 + 3
    // = 4.
    Charge(ms->L, 1);
  }
  // Gives the level back on a normal return. An error jumps past this line, but Reprepare sets the
  // count anew before each attempt.
  ms->depth_left++;
  return s;
}

void Prepare(MatchState* ms, lua_State* L, const char* s, std::size_t ls, const char* p, std::size_t lp) {
  ms->L = L;
  ms->src_init = s;
  ms->src_end = s + ls;
  ms->p_end = p + lp;
}

// Has to run before each attempt at a new starting place: Prepare leaves `level` and `depth_left`
// unset, and an earlier attempt may have changed them.
void Reprepare(MatchState* ms) {
  ms->level = 0;
  ms->depth_left = kMaxDepth;
}

// Capture i (the whole match when the pattern has none); a position capture
// is pushed here and answered kCapturePosition.
std::ptrdiff_t OneCapture(MatchState* ms, int i, const char* s, const char* e, const char** cap) {
  if (i >= ms->level) {
    if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
    *cap = s;
    return e - s;
  }
  const std::ptrdiff_t len = ms->capture[i].len;
  *cap = ms->capture[i].init;
  if (len == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
  if (len == kCapturePosition) lua_pushinteger(ms->L, (ms->capture[i].init - ms->src_init) + 1);
  return len;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
  const char* cap = nullptr;
  const std::ptrdiff_t len = OneCapture(ms, i, s, e, &cap);
  if (len != kCapturePosition) lua_pushlstring(ms->L, cap, static_cast<std::size_t>(len));
}

// Pushes the captures and returns their number. A pattern without captures yields the whole match,
// unless `s` is null, which find uses because it reports the match by its positions.
int PushCaptures(MatchState* ms, const char* s, const char* e) {
  const int levels = ms->level == 0 && s != nullptr ? 1 : ms->level;
  luaL_checkstack(ms->L, levels, "too many captures");
  for (int i = 0; i < levels; i++) PushOneCapture(ms, i, s, e);
  return levels;
}

// Turns Lua's start argument into a position counted from 1. For length 5, -2 gives 4 and -7 is
// clamped to 1. A positive value is passed on unchecked, so callers compare it with the length.
std::size_t RelativeStart(lua_Integer pos, std::size_t len) {
  if (pos > 0) return static_cast<std::size_t>(pos);
  if (pos == 0) return 1;
  if (pos < -static_cast<lua_Integer>(len)) return 1;
  return len + static_cast<std::size_t>(pos) + 1;
}

bool NoSpecials(const char* p, std::size_t lp) {
  std::size_t upto = 0;
  do {
    if (std::strpbrk(p + upto, kSpecials) != nullptr) return false;
    // strpbrk stops at a NUL, so each piece between NULs is searched in turn. For "a\0%" the
    // second piece starts at 2 and the '%' is found there.
    upto += std::strlen(p + upto) + 1;  // a NUL may have more after it
  } while (upto <= lp);
  return true;
}

// The first place of `needle` in `hay`, every byte compared charged.
const char* PlainFind(lua_State* L, const char* hay, std::size_t lh, const char* needle, std::size_t ln) {
  if (ln == 0) return hay;
  if (ln > lh) return nullptr;
  const char* const last = hay + (lh - ln);
  for (const char* at = hay; at <= last; ++at) {
    const void* first = std::memchr(at, *needle, static_cast<std::size_t>(last - at) + 1);
    if (first == nullptr) break;
    // Bytes that memchr skips cost a sixteenth of a step each, plus one for the call: a first byte
    // found 40 further on costs 40 / 16 + 1 = 3.
    Charge(L, static_cast<std::size_t>(static_cast<const char*>(first) - at) / 16 + 1);
    at = static_cast<const char*>(first);
    std::size_t same = 1;
    while (same < ln && at[same] == needle[same]) same++;
    Charge(L, same);
    if (same == ln) return at;
  }
  return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
  std::size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  const std::size_t init = RelativeStart(luaL_optinteger(L, 3, 1), ls) - 1;
  // A start just past the last character is still allowed, as an empty pattern matches there:
  // position 4 of "abc" passes, position 5 fails.
  if (init > ls) {
    luaL_pushfail(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
    if (const char* at = PlainFind(L, s + init, ls - init, p, lp)) {
      lua_pushinteger(L, (at - s) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>((at - s) + static_cast<std::ptrdiff_t>(lp)));
      return 2;
    }
  } else {
    MatchState ms;
    const char* s1 = s + init;
    const bool anchor = *p == '^';
    if (anchor) {
      p++;
      lp--;
    }
    Prepare(&ms, L, s, ls, p, lp);
    // Tries each starting place, the end of the text included, where an empty match is possible.
    // An anchored pattern gets a single try.
    do {
      Reprepare(&ms);
      if (const char* res = Match(&ms, s1, p)) {
        if (find) {
          lua_pushinteger(L, (s1 - s) + 1);
          // The end offset counted from 0 equals the last matched position counted from 1: "ll" in
          // "hello" gives 3 and 4.
          lua_pushinteger(L, res - s);
          return PushCaptures(&ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(&ms, s1, res);
      }
    } while (s1++ < ms.src_end && !anchor);
  }
  luaL_pushfail(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchText(lua_State* L) { return FindOrMatch(L, false); }

// Iterator state kept in a userdata: `src` is where the next search starts, and `lastmatch` is the
// end of the previous match.
struct GMatchState {
  const char* src;
  const char* p;
  const char* lastmatch;
  MatchState ms;
};

int GMatchNext(lua_State* L) {
  auto* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
  // The iterator may be called from another coroutine than the one that created it, and errors and
  // captures belong to the calling one.
  gm->ms.L = L;
  for (const char* src = gm->src; src <= gm->ms.src_end; src++) {
    Reprepare(&gm->ms);
    const char* e = Match(&gm->ms, src, gm->p);
    // An empty match right where the last one ended is skipped; otherwise a pattern that can match
    // nothing would yield the same place again and again.
    if (e != nullptr && e != gm->lastmatch) {
      gm->src = gm->lastmatch = e;
      return PushCaptures(&gm->ms, src, e);
    }
  }
  return 0;
}

int GMatch(lua_State* L) {
  std::size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  std::size_t init = RelativeStart(luaL_optinteger(L, 3, 1), ls) - 1;
  // Also drops the optional arguments, so that with the userdata exactly three values are left for
  // the closure's upvalues. GMatchNext finds the userdata as the third.
  lua_settop(L, 2);  // the texts stay with the closure
  auto* gm = static_cast<GMatchState*>(lua_newuserdatauv(L, sizeof(GMatchState), 0));
  // One past the end makes the iterator's loop condition false at once, so it yields nothing.
  if (init > ls) init = ls + 1;
  Prepare(&gm->ms, L, s, ls, p, lp);
  gm->src = s + init;
  gm->p = p;
  gm->lastmatch = nullptr;
  lua_pushcclosure(L, &GMatchNext, 3);
  return 1;
}

// Copies the replacement text at stack index 3 into the buffer, putting in captures for '%' and a
// digit. A '%' at the very end meets the string's closing '\0' and raises the error below.
void AddString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  std::size_t l = 0;
  const char* news = lua_tolstring(L, 3, &l);
  const char* p = nullptr;
  while ((p = static_cast<const char*>(std::memchr(news, kEscape, l))) != nullptr) {
    luaL_addlstring(b, news, static_cast<std::size_t>(p - news));
    p++;
    if (*p == kEscape) {
      luaL_addchar(b, *p);
    } else if (*p == '0') {
      luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
    } else if (std::isdigit(Byte(*p))) {
      const char* cap = nullptr;
      // In a pattern without captures "%1" means the whole match, just as "%0" does.
      const std::ptrdiff_t len = OneCapture(ms, *p - '1', s, e, &cap);
      if (len == kCapturePosition)
        luaL_addvalue(b);
      else
        luaL_addlstring(b, cap, static_cast<std::size_t>(len));
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
    }
    // For "a%1b" the length goes from 4 to 1, and the search resumes at the 'b'.
    l -= static_cast<std::size_t>(p + 1 - news);
    news = p + 1;
  }
  luaL_addlstring(b, news, l);
}

// Adds the replacement for one match and tells whether the text was replaced. Stack index 3 is
// used as an absolute index, because the buffer may keep values of its own on the stack.
bool AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int type) {
  lua_State* L = ms->L;
  switch (type) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int n = PushCaptures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      AddString(ms, b, s, e);
      return true;
  }
  // A nil or false from the function or table keeps the matched text as it was.
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
    return false;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(b);
  return true;
}

int GSub(lua_State* L) {
  std::size_t srcl = 0, lp = 0;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* lastmatch = nullptr;
  const int type = lua_type(L, 3);
  // By default the limit is one match at each position plus one at the end, the most there can be.
  const lua_Integer max_s = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
  const bool anchor = *p == '^';
  lua_Integer n = 0;
  bool changed = false;
  MatchState ms;
  luaL_Buffer b;
  luaL_argexpected(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE, 3,
                   "string/function/table");
  luaL_buffinit(L, &b);
  if (anchor) {
    p++;
    lp--;
  }
  Prepare(&ms, L, src, srcl, p, lp);
  while (n < max_s) {
    Reprepare(&ms);
    const char* e = Match(&ms, src, p);
    if (e != nullptr && e != lastmatch) {
      n++;
      // AddValue has to stand first: after `changed ||` it would no longer run once something had
      // changed, and later matches would go missing from the result.
      changed = AddValue(&ms, &b, src, e, type) || changed;
      src = lastmatch = e;
    } else if (src < ms.src_end) {
      // With no new match here, one character is copied and the search moves on. So an empty
      // pattern with "-" turns "ab" into "-a-b-" and counts 3.
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  // With nothing replaced the original string is returned and the buffer's content is left unused.
  if (!changed) {
    lua_pushvalue(L, 1);
  } else {
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.src_end - src));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

// The string library must be open already, since its table is changed in place. Method calls such
// as ("x"):find(...) look in that same table, so they reach these functions too.
void OpenBudgetedPatterns(lua_State* L) {
  static const luaL_Reg kFunctions[] = {
      {"find", &Find}, {"match", &MatchText}, {"gmatch", &GMatch}, {"gsub", &GSub}, {nullptr, nullptr}};
  lua_getglobal(L, LUA_STRLIBNAME);
  luaL_setfuncs(L, kFunctions, 0);
  lua_pop(L, 1);
}

}  // namespace filehost::lua
