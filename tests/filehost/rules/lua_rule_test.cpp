// Business rule scripts run in the sandbox: one text per keyword, the limits,
// what a rule can reach, messages with file and line, runs in the kept state
// and scripts read again when edited.
#include "filehost/rules/lua_rule.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// PCFGEN_FIXTURES has to be defined by the build as a string literal, because it is joined to
// "/business_rule" simply by standing next to it.
const std::string kProject = PCFGEN_FIXTURES "/business_rule";

filehost::RuleOutcome RunRule(const std::string& rule, std::vector<std::string> keywords,
                          filehost::RuleLimits limits = {}, std::optional<std::string> component = "FLANGE") {
  filehost::RuleInput input{std::move(keywords), std::move(component)};
  // Answers that no attribute has a value, whichever is asked for, so a rule run through this
  // helper cannot depend on attributes. Tests that need values call RunRuleFile with a reader of
  // their own.
  const filehost::RuleAttributeReader no_attributes = [](const std::string&, bool) {
    return std::optional<std::string>();
  };
  return filehost::RunRuleFile(kProject + "/rules/" + rule, "rules/" + rule, input, no_attributes, limits);
}

// The values must come back in the order of the keywords. COMPONENT gives the component name,
// ITEM-CODE the V_PartNumber read with instance false, TAG the V_Name read with instance true, and
// PIPING-SPEC its own keyword in lower case, with no attribute read for it.
TEST(BusinessRule, ComputesOneTextPerKeyword) {
  // The reader below holds this by reference and logs each request, found or not, so it must live
  // as long as the reader does.
  std::vector<std::pair<std::string, bool>> reads;
  const filehost::RuleAttributeReader reader = [&reads](const std::string& name,
                                                       bool instance) -> std::optional<std::string> {
    reads.emplace_back(name, instance);
    if (name == "V_PartNumber" && !instance) return "PN-100";
    if (name == "V_Name" && instance) return "FL-1";
    return std::nullopt;
  };
  const filehost::RuleInput input{{"COMPONENT", "ITEM-CODE", "TAG", "PIPING-SPEC"}, "FLANGE"};
  const auto outcome = filehost::RunRuleFile(kProject + "/rules/compute_attributes.lua",
                                             "rules/compute_attributes.lua", input, reader);
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  EXPECT_EQ(outcome.values, (std::vector<std::string>{"FLANGE", "PN-100", "FL-1", "piping-spec"}));
  // Comparing the whole log also fixes what is not read: four keywords lead to two reads, in
  // keyword order, each with the right instance flag.
  EXPECT_EQ(reads, (std::vector<std::pair<std::string, bool>>{{"V_PartNumber", false}, {"V_Name", true}}));
}

// Runs the example project's own script instead of a fixture, so a change to that example can
// break this test. The two design values are joined to "16 bar / 120 C" and "SHOP" becomes "SHOP
// FABRICATED". SKEY gets an empty text, not a gap, which keeps the count at four values for four
// keywords.
TEST(BusinessRule, DemoPlantRuleRuns) {
  const filehost::RuleAttributeReader reader = [](const std::string& name,
                                                  bool instance) -> std::optional<std::string> {
    // Only requests with instance false are answered. A script that asked for the instance's value
    // instead would get nothing, and the expected texts would not come out.
    if (instance) return std::nullopt;
    if (name == "V_DesignPressure") return "16 bar";
    if (name == "V_DesignTemperature") return "120 C";
    if (name == "V_Fabrication") return "SHOP";
    return std::nullopt;
  };
  const filehost::RuleInput input{{"COMPONENT-ATTRIBUTE1", "COMPONENT-ATTRIBUTE2", "COMPONENT-ATTRIBUTE3", "SKEY"},
                                  "FLANGE"};
  const auto outcome = filehost::RunRuleFile(PCFGEN_SOURCE_DIR "/examples/demo-plant/rules/compute_attributes.lua",
                                             "rules/compute_attributes.lua", input, reader);
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  EXPECT_EQ(outcome.values, (std::vector<std::string>{"16 bar / 120 C", "SHOP FABRICATED", "FLANGE", ""}));
}

TEST(BusinessRule, WithoutComponentNameOrAttributes) {
  // The empty braces keep the default limits, and std::nullopt takes away the component name.
  // Neither that nor an attribute without a value is a failure: COMPONENT then gives "HEADER" and
  // ITEM-CODE an empty text.
  const auto outcome = RunRule("compute_attributes.lua", {"COMPONENT", "ITEM-CODE"}, {}, std::nullopt);
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  EXPECT_EQ(outcome.values, (std::vector<std::string>{"HEADER", ""}));
}

TEST(BusinessRule, EmptyKeywordListGivesNoValues) {
  // No keywords call for no values, so the empty list is a success here. A failed run has an empty
  // list too, so callers must tell the two apart by Ok() and not by the list.
  const auto outcome = RunRule("compute_attributes.lua", {});
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  EXPECT_TRUE(outcome.values.empty());
}

TEST(BusinessRule, SandboxReachesNothingOutside) {
  // A rule must return one text per keyword, so ten keywords make room for ten answers. What they
  // are called does not matter here.
  const std::vector<std::string> keywords(10, "K");
  const auto outcome = RunRule("probe.lua", keywords);
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  // The "nil" is a text of three letters and not a Lua nil, as a rule may return nothing but
  // texts.
  EXPECT_EQ(outcome.values, std::vector<std::string>(10, "nil"));
}

TEST(BusinessRule, TextChunksStillLoad) {
  // The counterpart of loads_bytecode.lua in the failure table below: load stays usable for source
  // text and refuses only binary chunks.
  const auto outcome = RunRule("loads_text.lua", {"K"});
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  EXPECT_EQ(outcome.values, std::vector<std::string>{"from text"});
}

// One row of a failure table: the rule, the keywords it is given and the pieces its message must
// hold. Checking pieces lets a row fix the position and the telling words while leaving the rest
// of the message open.
struct FailingRule {
  const char* file;
  std::vector<std::string> keywords;
  std::vector<std::string> fragments;  // all must appear in the message
};

TEST(BusinessRule, FailuresNameFileAndLine) {
  // Most of these fragments start with the short name and a line, so a right reason at a wrong
  // line fails as well. Values are counted from 1: with keywords A and B, "value 2" belongs to B.
  // wrong_count.lua is given two keywords and returns one value, hence "1 values for 2 keywords".
  // bytecode.lua is itself a binary chunk, and its message has no line.
  const FailingRule cases[] = {
      {"raises.lua", {"A"}, {"rules/raises.lua:3: no value for A"}},
      {"raises_table.lua", {"A"}, {"rules/raises_table.lua:3: ", "error object of type table"}},
      {"bad_index.lua", {"A"}, {"rules/bad_index.lua:2: attempt to index a nil value"}},
      {"syntax.lua", {"A"}, {"rules/syntax.lua:2: "}},
      {"wrong_count.lua", {"A", "B"}, {"rules/wrong_count.lua:4: the rule returned 1 values for 2 keywords"}},
      {"not_text.lua", {"A", "B"}, {"rules/not_text.lua:4: value 2 (for keyword \"B\") is a number, not a text"}},
      {"not_utf8.lua", {"A", "B"}, {"rules/not_utf8.lua:4: value 2 (for keyword \"B\") is not valid UTF-8 text"}},
      {"not_list.lua", {"A"}, {"rules/not_list.lua:2: the rule must return a list of texts", "string value"}},
      {"keyed.lua", {"A", "B"}, {"rules/keyed.lua:1: the rule must return a list of 2 texts"}},
      {"uses_io.lua", {"A"}, {"rules/uses_io.lua:1: ", "(global 'io')"}},
      {"uses_os.lua", {"A"}, {"rules/uses_os.lua:1: ", "(global 'os')"}},
      {"uses_require.lua", {"A"}, {"rules/uses_require.lua:1: ", "(global 'require')"}},
      {"loads_bytecode.lua", {"A"}, {"rules/loads_bytecode.lua:2: ", "binary chunk"}},
      {"bytecode.lua", {"A"}, {"rules/bytecode.lua: ", "binary chunk"}},
  };
  for (const auto& c : cases) {
    const auto outcome = RunRule(c.file, c.keywords);
    EXPECT_FALSE(outcome.Ok()) << c.file;
    // A failed run hands out no partial list. Where value 2 is the wrong one, value 1 must not
    // reach the caller either.
    EXPECT_TRUE(outcome.values.empty()) << c.file;
    for (const auto& fragment : c.fragments)
      EXPECT_NE(outcome.error.find(fragment), std::string::npos) << c.file << ": " << outcome.error;
  }
}

TEST(BusinessRule, MissingScriptIsAnError) {
  // The message uses the short name without a line, and not the full path that could not be read.
  const auto outcome = RunRule("no_such_rule.lua", {"A"});
  EXPECT_FALSE(outcome.Ok());
  EXPECT_NE(outcome.error.find("rules/no_such_rule.lua: cannot read"), std::string::npos) << outcome.error;
}

TEST(BusinessRule, LimitsEndRunawayRules) {
  // Limits small enough to be hit quickly. 2 << 20 is 2,097,152 bytes, which is the 2048 KiB that
  // the memory_bomb.lua row expects in its message, so the two must be changed together.
  filehost::RuleLimits small;
  small.instructions = 1'000'000;
  small.memory_bytes = std::size_t{2} << 20;
  // The two budget rows stop after the colon and name no line, because where a count of
  // instructions runs out is not fixed by the script's text. The __gc rows do name one, as the
  // refusal comes at the call that sets the metatable.
  const FailingRule cases[] = {
      {"runaway.lua", {"A"}, {"rules/runaway.lua:", "instruction budget"}},
      {"runaway_pcall.lua", {"A"}, {"rules/runaway_pcall.lua:", "instruction budget"}},
      {"memory_bomb.lua", {"A"}, {"rules/memory_bomb.lua:3: ", "memory limit of 2048 KiB"}},
      {"huge_string.lua", {"A"}, {"rules/huge_string.lua:1: ", "memory limit"}},
      // Finalizers would run where no budget reaches them: refused where they are set.
      {"gc_endless.lua", {"A"}, {"rules/gc_endless.lua:2: a rule cannot give a table a finalizer (__gc)"}},
      {"gc_raises.lua", {"A"}, {"rules/gc_raises.lua:1: a rule cannot give a table a finalizer (__gc)"}},
      {"gc_allocates.lua", {"A"}, {"rules/gc_allocates.lua:2: a rule cannot give a table a finalizer (__gc)"}},
  };
  for (const auto& c : cases) {
    const auto outcome = RunRule(c.file, c.keywords, small);
    EXPECT_FALSE(outcome.Ok()) << c.file;
    for (const auto& fragment : c.fragments)
      EXPECT_NE(outcome.error.find(fragment), std::string::npos) << c.file << ": " << outcome.error;
  }
}

// Lua marks a table for finalization when its metatable is set, and only if that metatable holds
// __gc at that moment. A field added afterwards marks nothing, so this rule ends normally and
// returns its text, while the __gc rules in the limits test fail.
TEST(BusinessRule, FinalizerFieldAddedLaterNeverRuns) {
  filehost::RuleLimits small;
  small.instructions = 1'000'000;
  const auto outcome = RunRule("gc_added_later.lua", {"A"}, small);
  ASSERT_TRUE(outcome.Ok()) << outcome.error;
  EXPECT_EQ(outcome.values, std::vector<std::string>{"refused"});
}

TEST(BusinessRule, ARunSeesNothingAnEarlierOneLeft) {
  const std::vector<std::string> keywords{"G", "STRING", "MATH", "META", "METHOD", "LOADED", "SHOUT"};
  // Matches the keywords one by one: the first six must find nothing, and SHOUT must give "A".
  const std::vector<std::string> untouched{"nil", "nil", "nil", "nil", "nil", "nil", "A"};
  // One run could only show the starting state. The second and third are the ones that would find
  // something left behind.
  for (int run = 1; run <= 3; ++run) {
    const auto outcome = RunRule("leaves_traces.lua", keywords);
    ASSERT_TRUE(outcome.Ok()) << outcome.error;
    EXPECT_EQ(outcome.values, untouched) << "run " << run;
  }
  // Nor does a run after one that failed.
  EXPECT_FALSE(RunRule("raises.lua", {"A"}).Ok());
  // A failed run leaves by another way than a finished one, so the clean start is checked again
  // after an error.
  const auto after_failure = RunRule("leaves_traces.lua", keywords);
  ASSERT_TRUE(after_failure.Ok()) << after_failure.error;
  EXPECT_EQ(after_failure.values, untouched);
}

TEST(BusinessRule, ARunThatTampersWithTheLibrariesLeavesThemWhole) {
  // Nine keywords for the nine texts expected below: five functions, two things that must be
  // absent, one result and the count of functions.
  const std::vector<std::string> keywords(9, "K");
  // The string library without dump: 16 functions.
  const std::vector<std::string> whole{"function", "function", "function", "function", "function",
                                       "nil",      "nil",      "xx",       "16"};
  // From the second run on, the list matches only if the changes of the run before are gone.
  for (int run = 1; run <= 3; ++run) {
    const auto outcome = RunRule("tampers.lua", keywords);
    ASSERT_TRUE(outcome.Ok()) << outcome.error;
    EXPECT_EQ(outcome.values, whole) << "run " << run;
  }
  // The loop shows tampers.lua only to itself. This run shows that a different rule starts from
  // whole libraries as well.
  const auto fresh = RunRule("leaves_traces.lua", {"G", "STRING", "MATH", "META", "METHOD", "LOADED", "SHOUT"});
  ASSERT_TRUE(fresh.Ok()) << fresh.error;
  EXPECT_EQ(fresh.values, (std::vector<std::string>{"nil", "nil", "nil", "nil", "nil", "nil", "A"}));
}

TEST(BusinessRule, WhatRunsMakeAndDropStaysIntact) {
  // A second set of limits that differs from the default only in its budget, used for the last run
  // below.
  filehost::RuleLimits own;
  own.instructions = 10'000'000;
  // Three runs with the default limits come first, so the run with its own budget meets whatever
  // they left and must still find everything intact. The type is spelled out for each element
  // because the elements of a braced list in a for loop must all have one type.
  for (const auto& limits : {filehost::RuleLimits{}, filehost::RuleLimits{}, filehost::RuleLimits{}, own}) {
    const auto outcome = RunRule("churn.lua", {"A"}, limits);
    ASSERT_TRUE(outcome.Ok()) << outcome.error;
    EXPECT_EQ(outcome.values, std::vector<std::string>{"intact"});
  }
}

TEST(BusinessRule, WhatARunKeptIsGoneForTheNext) {
  for (int run = 1; run <= 3; ++run) {
    const auto outcome = RunRule("hoards.lua", {"A"});
    // The run number tells failures apart: one in run 1 points to the rule or the limits, one in
    // run 2 or 3 to something an earlier run left.
    ASSERT_TRUE(outcome.Ok()) << "run " << run << ": " << outcome.error;
    EXPECT_EQ(outcome.values, std::vector<std::string>{"kept"});
  }
}

TEST(BusinessRule, AnEditedRuleRunsAsEdited) {
  const filehost::RuleInput input{{"A"}, std::nullopt};
  const filehost::RuleAttributeReader none = [](const std::string&, bool) { return std::optional<std::string>(); };
  // Both texts run under one name. The name serves the messages and must not decide what runs: a
  // compiled script kept by name alone would give "one" twice.
  const auto first = filehost::RunRuleSource("return { 'one' }", "rules/edited.lua", input, none);
  const auto second = filehost::RunRuleSource("return { 'two' }", "rules/edited.lua", input, none);
  ASSERT_TRUE(first.Ok() && second.Ok()) << first.error << second.error;
  EXPECT_EQ(first.values, std::vector<std::string>{"one"});
  EXPECT_EQ(second.values, std::vector<std::string>{"two"});
  // A text that does not compile must give its own error, even though two good texts ran under the
  // same name just before.
  const auto broken = filehost::RunRuleSource("return {", "rules/edited.lua", input, none);
  EXPECT_NE(broken.error.find("rules/edited.lua:1:"), std::string::npos) << broken.error;
}

TEST(BusinessRule, AScriptEditedOnDiskIsReadAgain) {
  // The process id keeps test processes that run at the same time from editing each other's
  // script.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("pcfgen-rule-" + std::to_string(::getpid()) + ".lua")).string();
  const filehost::RuleInput input{{"A"}, std::nullopt};
  const filehost::RuleAttributeReader none = [](const std::string&, bool) { return std::optional<std::string>(); };
  // The stream is a temporary, destroyed at the end of the statement. The text is therefore
  // flushed and the file closed before the next line runs the rule.
  const auto write = [&](const char* text) { std::ofstream(path, std::ios::trunc) << text; };
  write("return { 'one' }");
  EXPECT_EQ(filehost::RunRuleFile(path, "rules/edited.lua", input, none).values, std::vector<std::string>{"one"});
  // The file has not changed since the last run, so reading it again or using what was kept must
  // give the same value.
  EXPECT_EQ(filehost::RunRuleFile(path, "rules/edited.lua", input, none).values, std::vector<std::string>{"one"});
  // This text is longer than the one before, 18 bytes against 16, so the size alone shows the edit
  // even if both writes get the same file time.
  write("return { 'three' }");
  EXPECT_EQ(filehost::RunRuleFile(path, "rules/edited.lua", input, none).values, std::vector<std::string>{"three"});
  // An edit of the same size shows in the file's time.
  const auto before = std::filesystem::last_write_time(path);
  // 'cinco' has as many letters as 'three', which leaves the file at 18 bytes.
  write("return { 'cinco' }");
  // Two quick writes can fall within one tick of the file system's clock. Moving the time on by a
  // second makes the difference certain, so the test does not depend on how fast it runs.
  std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
  EXPECT_EQ(filehost::RunRuleFile(path, "rules/edited.lua", input, none).values, std::vector<std::string>{"cinco"});
  std::filesystem::remove(path);
  // Once the file is gone the run must report that, and not go on with the text it read earlier.
  const auto gone = filehost::RunRuleFile(path, "rules/edited.lua", input, none);
  EXPECT_NE(gone.error.find("rules/edited.lua: cannot read"), std::string::npos) << gone.error;
}

// A rule that names no library gets the library tables as copied once, as it
// cannot change them; one that reaches a library, by its name or through
// the globals, the string metatable or a loaded chunk, gets fresh copies.
// Either way what one run changed is gone for the next.
TEST(BusinessRule, ALibraryReachedInAnyWayIsWholeForTheNextRun) {
  const filehost::RuleInput input{{"A"}, std::nullopt};
  const filehost::RuleAttributeReader none = [](const std::string&, bool) { return std::optional<std::string>(); };
  // Uses EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
  // returns a string. The "?" stands for an empty list, so front() is never called on one and the
  // comparison outside still fails readably.
  const auto run = [&](const char* source) {
    const auto outcome = filehost::RunRuleSource(source, "rules/reach.lua", input, none);
    EXPECT_TRUE(outcome.Ok()) << source << ": " << outcome.error;
    return outcome.values.empty() ? std::string("?") : outcome.values.front();
  };
  // 'str' .. 'ing' puts the name together at run time, so the word does not stand in the source
  // for a search to find. The third reaches the library through the metatable strings share, the
  // fourth joins the name inside a loaded chunk, and the last names it openly.
  const char* const tamperers[] = {
      "_G['str' .. 'ing'].upper = nil; _G['str' .. 'ing'].extra = 1; return { 'x' }",
      "local e = _ENV; e['str' .. 'ing'].upper = function() return 'leaked' end; return { 'x' }",
      "getmetatable('').__index.upper = nil; return { 'x' }",
      "load('str' .. 'ing.upper = nil')(); return { 'x' }",
      "string.upper = nil; return { 'x' }",
  };
  for (const char* tamperer : tamperers) {
    SCOPED_TRACE(tamperer);
    // A plain run comes before and after each tamperer. The method call finds upper through the
    // strings' metatable, so it tests the library without naming it. In the run afterwards "Anil"
    // is "A" from upper joined to "nil" for the field extra, which must be gone.
    EXPECT_EQ(run("return { ('a'):upper() }"), "A");
    // The tampering itself must succeed: a rule may change the libraries, but only for its own
    // run.
    EXPECT_EQ(run(tamperer), "x");
    // Words that only contain a library's name are no use of it.
    EXPECT_EQ(run("local tables, mathematics = 1, 2 -- strings\nreturn { ('a'):upper() .. tostring(('a').extra) }"),
              "Anil");
  }
}


// A rule that reaches its globals only by their names, and assigns none of
// the sandbox's own, runs with an empty layer of its own in front of them;
// one that assigns one of those (or reaches them otherwise) gets a copy of
// them all. Either way a run sees the globals and libraries whole, changes
// them for itself alone, and iterates and gives metatables to libraries as
// to any table.
TEST(BusinessRule, EachRunHasGlobalsAndLibrariesOfItsOwn) {
  // These values show up in the case on the run's parameters: "FLANGE" joined to the number of
  // keywords, 1, gives "FLANGE1", followed by "nil" twice once both are dropped.
  const filehost::RuleInput input{{"A"}, std::string("FLANGE")};
  const filehost::RuleAttributeReader none = [](const std::string&, bool) { return std::optional<std::string>(); };
  // With one keyword a rule can return just one text, so each case joins all it observed into a
  // single string.
  struct Case {
    const char* source;
    const char* value;  // every run's
  };
  // Where a case has a local seen, it is taken before the changes and shows a whole start; what
  // follows shows that the changes hold within the run. In the case on library fields, "nil",
  // "function", "function" come first, then "nil" for the dropped upper, "aa" from rep, "a!" from
  // shout and "nil" again, which makes "nilfunctionfunctionnilaaa!nil".
  const Case cases[] = {
      // New globals, a function among them.
      {"local seen = type(counter) .. type(helper)\n"
       "counter = 1; function helper() return 'h' end\n"
       "return { seen .. type(counter) .. helper() }",
       "nilnilnumberh"},
      {"x = 1; x = nil; return { type(x) }", "nil"},
      // The run's parameters, replaced and dropped.
      {"local seen = ComponentName .. #ListISOAttributeNames\n"
       "ComponentName = nil; ListISOAttributeNames = nil\n"
       "return { seen .. type(ComponentName) .. type(ListISOAttributeNames) }",
       "FLANGE1nilnil"},
      // The sandbox's own globals, replaced and dropped: these runs get a copy.
      {"local seen = type(tostring) .. type(ipairs)\n"
       "tostring = nil; ipairs = 'gone'\n"
       "return { seen .. type(tostring) .. type(ipairs) }",
       "functionfunctionnilstring"},
      {"local t = {}; local function f() t.print = 1 end; f()\n"
       "return { type(print) .. t.print }",
       "function1"},
      // Library fields, changed, added and taken away, strings' methods with them.
      {"local seen = type(string.extra) .. type(string.upper) .. type(math.floor)\n"
       "string.extra = 1; string.upper = nil; math.floor = 'x'; table.concat = nil\n"
       "function string.shout(s) return s .. '!' end\n"
       "return { seen .. type(string.upper) .. ('a'):rep(2) .. ('a'):shout() .. tostring(('a').upper) }",
       "nilfunctionfunctionnilaaa!nil"},
      // pairs over a library: the string library without dump has 16 entries,
      // Debian's math library 35 (with the functions of Lua 5.2 kept).
      {"local n = 0; for _ in pairs(string) do n = n + 1 end\n"
       "string.extra = true\n"
       "local m = 0; for _, f in pairs(math) do m = m + 1 end\n"
       "math.extra = true\n"
       "return { n .. ' ' .. m }",
       "16 35"},
      // Metatables of libraries: none to begin with, one for the run that sets it.
      {"local seen = tostring(string.nothing) .. tostring(rawget(math, 'nothing'))\n"
       "setmetatable(string, { __index = function() return 'mine' end })\n"
       "setmetatable(math, {})\n"
       "return { seen .. string.nothing }",
       "nilnilmine"},
      {"local seen = tostring(getmetatable(string)) .. tostring(getmetatable(table))\n"
       "setmetatable(string, {}); setmetatable(table, {})\n"
       "return { seen .. type(getmetatable(string)) }",
       "nilniltable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Each run must give the same text. If the first case's globals outlived their run, the second
    // would start with "number" where "nil" is expected.
    for (int run = 1; run <= 3; ++run) {
      const auto outcome = filehost::RunRuleSource(c.source, "rules/own.lua", input, none);
      ASSERT_TRUE(outcome.Ok()) << "run " << run << ": " << outcome.error;
      EXPECT_EQ(outcome.values, std::vector<std::string>{c.value}) << "run " << run;
    }
  }
  // What one rule left is not there for another either.
  const std::vector<std::string> leavers{
      "left = 'x'; string.left = 'y'; setmetatable(math, { __index = function() return 'z' end }); return { 'a' }",
      "tostring = function() return 'mine' end; left = 'x'; return { 'a' }",
  };
  for (const std::string& leaver : leavers) {
    SCOPED_TRACE(leaver);
    ASSERT_TRUE(filehost::RunRuleSource(leaver, "rules/leaves.lua", input, none).Ok());
    // Each part catches one leftover: left, string.left, the metatable on math, which would give
    // 'z', and a replaced tostring, which would give 'mine'. Nothing left gives "nil" three times
    // and then "1".
    const auto after = filehost::RunRuleSource(
        "return { type(left) .. type(string.left) .. tostring(math.nothing) .. tostring(1) }", "rules/reads.lua",
        input, none);
    ASSERT_TRUE(after.Ok()) << after.error;
    EXPECT_EQ(after.values, std::vector<std::string>{"nilnilnil1"});
  }
}

// What a rule returned wrong is reported at the line of the return it left
// by, whether that line is known from its code or found while it runs.
TEST(BusinessRule, AWrongReturnNamesTheLineItLeftBy) {
  const filehost::RuleInput input{{"A"}, std::string("FLANGE")};
  const filehost::RuleAttributeReader none = [](const std::string&, bool) { return std::optional<std::string>(); };
  const std::pair<const char*, const char*> cases[] = {
      {"local v = {}\nv[1] = 1\nreturn v\n", "rules/ret.lua:3: value 1 (for keyword \"A\") is a number"},
      {"return {\n  1\n}\n\n", "rules/ret.lua:3: value 1 (for keyword \"A\") is a number"},
      {"x = 1\n\n", "rules/ret.lua:1: the rule must return a list of texts (ListAttributeValues), not a nil value"},
      {"if ComponentName then\n  return { 1 }\nend\nreturn { 'x' }", "rules/ret.lua:2: value 1"},
      {"if not ComponentName then\n  return { 'x' }\nend\nreturn { 2 }", "rules/ret.lua:4: value 1"},
      {"local _G = _G\nreturn {\n  3 }", "rules/ret.lua:3: value 1"},
  };
  for (const auto& [source, message] : cases) {
    SCOPED_TRACE(source);
    // The second run may use what was kept of the first, and must name the same line.
    for (int run = 1; run <= 2; ++run) {
      const auto outcome = filehost::RunRuleSource(source, "rules/ret.lua", input, none);
      EXPECT_NE(outcome.error.find(message), std::string::npos) << outcome.error;
    }
  }
}

}  // namespace
