// A rule's pattern functions: what the standard ones answer, error texts
// included, on a table of subjects and patterns; and a pattern that would
// run for hours in C ends with the rule's budget, naming its file and line.
// What rules print is capped.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filehost/rules/lua_rule.h"
#include "filehost/rules/lua_sandbox.h"

namespace {

// Checks the sandbox's replacements for Lua's pattern functions in two ways. A script compares
// them with the standard ones over a grid of subjects, patterns, start positions and replacements,
// in a Lua state the test builds itself. The other tests run short rule sources through
// RunRuleSource, using this helper, which supplies one keyword, a component name and a reader that
// finds no attribute, so the outcome depends on the source and the limits alone. Those tests cover
// the instruction budget and the cap on printed output, which is counted across rules.
filehost::RuleOutcome RunPatternRule(const std::string& source, filehost::RuleLimits limits = {}) {
  const filehost::RuleInput input{{"A"}, "FLANGE"};
  const filehost::RuleAttributeReader none = [](const std::string&, bool) { return std::optional<std::string>(); };
  return filehost::RunRuleSource(source, "rules/pattern.lua", input, none, limits);
}

// Compares each function with the standard library's on every case; returns
// the cases that differ, one a line.
constexpr const char* kCompare = R"lua(
local subjects = { "", "a", "hello world", "  trim me  ", "key = value", "a,b,,c", "(foo(bar))baz",
  "THE (quick) fox", "aaa", "abcabc", "x\0y\0z", "10.5 mm", "[tag]", "%", "^$", "f(a,b) g(c)" }
local patterns = { "", "a", ".", "^a", "a$", "^$", "%a+", "%A", "%s*(.-)%s*$", "(%w+)%s*=%s*(%w+)", "[^,]*",
  "%b()", "%f[%w]%w+", "()a()", "(a)(b)%1", "(a)%1", "a-b", "a*", "a+", "a?b", "[%a_][%w_]*", "[a-c]+",
  "[]]", "[^]]", "%d+%.?%d*", "%", "[a", "(", ")", "%b", "%f", "%fx", "%1", "(()", "x%zy", "x\0y", "%g+",
  "[%]]", "[a-]", "[-a]", "^", "$", ".-", ".*", "%u%l*", "%p", "%c", "%x+", "(.)%1", "((a)(b))" }
local inits = { false, 1, 2, -1, 0, -100, 100 }
local reps = { "<%0>", "%1%1", "%%", "%2", "%x", { a = "A", hello = false }, function(x) return x and #x end,
  function() return {} end, "" }
local out = {}
local function same(what, ...)
  local a = table.pack(pcall(stock[what], ...))
  local b = table.pack(pcall(string[what], ...))
  local ok = a.n == b.n
  for i = 1, math.max(a.n, b.n) do ok = ok and (a[i] == b[i] or (type(a[i]) == "table" and type(b[i]) == "table")) end
  if not ok then
    local show = {}
    for i = 1, a.n do show[#show + 1] = tostring(a[i]) end
    show[#show + 1] = "|"
    for i = 1, b.n do show[#show + 1] = tostring(b[i]) end
    out[#out + 1] = what .. " " .. string.format("%q", (...)) .. " " .. string.format("%q", select(2, ...)) ..
      ": " .. table.concat(show, " ")
  end
end
local function all(iterator)
  local list = {}
  for i = 1, 50 do
    local r = table.pack(iterator())
    if r[1] == nil then break end
    for j = 1, r.n do list[#list + 1] = tostring(r[j]) end
  end
  return table.concat(list, ",")
end
for _, s in ipairs(subjects) do
  for _, p in ipairs(patterns) do
    for _, init in ipairs(inits) do
      local i = init or nil
      same("find", s, p, i)
      same("find", s, p, i, true)
      same("match", s, p, i)
      local a = table.pack(pcall(function() return all(stock.gmatch(s, p, i)) end))
      local b = table.pack(pcall(function() return all(string.gmatch(s, p, i)) end))
      if a[1] ~= b[1] or a[2] ~= b[2] then out[#out + 1] = "gmatch " .. string.format("%q %q", s, p) end
    end
    for _, r in ipairs(reps) do
      same("gsub", s, p, r)
      same("gsub", s, p, r, 1)
    end
  end
end
return out
)lua";

// The order of the steps matters. The standard functions are saved in the global table stock
// first, and only then does OpenBudgetedPatterns put its own into string. The other way round,
// stock would hold the new functions and the script would compare them with themselves. The script
// returns a list of differences, so an empty list means agreement.
TEST(LuaPatterns, AnswerAsTheStandardFunctionsDo) {
  filehost::lua::Sandbox s;
  // The sandbox is handed to the allocator as its user data, so its limits have to be set before
  // lua_newstate makes the first allocation. 64 << 20 is 67,108,864.
  s.memory_limit = std::size_t{64} << 20;
  s.instructions_left = 1'000'000'000;
  lua_State* L = lua_newstate(&filehost::lua::Allocate, &s);
  ASSERT_NE(L, nullptr);
  s.L = L;
  luaL_openlibs(L);
  ASSERT_EQ(luaL_dostring(L, "stock = { find = string.find, match = string.match, gmatch = string.gmatch, "
                             "gsub = string.gsub }"),
            LUA_OK);
  filehost::lua::OpenBudgetedPatterns(L);
  ASSERT_EQ(luaL_dostring(L, kCompare), LUA_OK) << lua_tostring(L, -1);
  const auto n = static_cast<lua_Integer>(luaL_len(L, -1));
  std::string differences;
  // At most 20 differences are shown, since one wrong behaviour can repeat over many combinations;
  // n still holds the full count.
  for (lua_Integer i = 1; i <= n && i <= 20; ++i) {
    // The entry is pushed above the list, so the pop at the end of each round is needed to bring
    // the list back to index -1 for the next one.
    lua_rawgeti(L, -1, i);
    differences += std::string(lua_tostring(L, -1)) + "\n";
    lua_pop(L, 1);
  }
  EXPECT_EQ(n, 0) << differences;
  // The comparison would also pass if the functions never touched the budget, so this checks that
  // the count went down.
  EXPECT_LT(s.instructions_left, 1'000'000'000u) << "each step is charged";
  // lua_close still frees memory through Allocate, so the sandbox must outlive the state; only its
  // pointer to the state is dropped beforehand.
  s.L = nullptr;
  lua_close(L);
}

// Each pattern function ends with the rule's budget, a pcall around it or
// not, and the message names where the rule was.
TEST(LuaPatterns, ABacktrackingPatternEndsWithTheBudget) {
  // The first four try eight lazy repeats against a subject without the final b, so they go
  // through a huge number of splits before giving up. The last is a plain search without a
  // pattern: about 100,000 start positions, each comparing 100,000 equal letters before the b
  // differs, makes some 10,000,000,000 steps against a budget of 10,000,000.
  const char* const calls[] = {
      R"(string.rep("a", 5000):find(".-.-.-.-.-.-.-.-b"))",
      R"(string.rep("a", 5000):match(".-.-.-.-.-.-.-.-b"))",
      R"(for x in string.rep("a", 5000):gmatch(".-.-.-.-.-.-.-.-b") do end)",
      R"(string.rep("a", 5000):gsub(".-.-.-.-.-.-.-.-b", ""))",
      R"(string.rep("a", 200000):find(string.rep("a", 100000) .. "b", 1, true))",
  };
  filehost::RuleLimits limits;
  limits.instructions = 10'000'000;
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    for (const bool guarded : {false, true}) {
      const std::string source = std::string("local x = 1\n") + (guarded ? "pcall(function() " : "") + call +
                                 (guarded ? " end)" : "") + "\nreturn { 'done' }\n";
      const auto outcome = RunPatternRule(source, limits);
      EXPECT_FALSE(outcome.Ok());
      // Guarded, the rule's next instruction fails: its budget is spent.
      EXPECT_NE(outcome.error.find(guarded ? "rules/pattern.lua:" : "rules/pattern.lua:2: a pattern ran past the "
                                                                   "rule's instruction budget"),
                std::string::npos)
          << outcome.error;
      EXPECT_NE(outcome.error.find("instruction budget"), std::string::npos) << outcome.error;
    }
  }
  // Within the budget a pattern runs as ever.
  const auto trimmed = RunPatternRule(R"(return { ("  a b  "):match("^%s*(.-)%s*$") })");
  ASSERT_TRUE(trimmed.Ok()) << trimmed.error;
  EXPECT_EQ(trimmed.values, std::vector<std::string>{"a b"});
}

// The rule tries to print 30 lines of 100,001 bytes, about 3,000,000 in all, far beyond the cap.
// Reaching it must not fail the rule: both outcomes are still Ok.
TEST(LuaPatterns, WhatRulesPrintIsCappedWithOneWord) {
  std::fflush(stderr);
  testing::internal::CaptureStderr();
  const auto outcome = RunPatternRule("local line = string.rep('x', 100000)\n"
                           "for i = 1, 30 do print(line) end\nreturn { 'printed' }\n");
  // A second, separate run whose output must be missing as well: the cap holds for all rules
  // together and does not start afresh with each run.
  const auto again = RunPatternRule("print('more')\nreturn { 'again' }\n");
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  ASSERT_TRUE(again.Ok()) << again.error;
  // The 200 bytes above the limit leave room for the notice. The lower bound allows for a whole
  // line of 100,001 bytes being left out at the cap, while still requiring that most of the
  // allowance was printed.
  EXPECT_LE(printed.size(), filehost::lua::kPrintLimit + 200);
  EXPECT_GE(printed.size(), filehost::lua::kPrintLimit - 200'000);
  EXPECT_NE(printed.find("pcfgen: the business rules printed 1024 KiB; what they print from here on is left out\n"),
            std::string::npos);
  EXPECT_EQ(printed.find("more"), std::string::npos);
}

}  // namespace
