// pcfgen generate --each-pipeline: a run per pipeline by worker processes,
// each in its own folder, on the starter project with two more lines: one
// whose id would climb out of --out (a pipe and a flange), one whose pipe
// has a route of no length, which cannot be written, so its run fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using namespace cli_test;

// The starter's model ends with its one pipeline; others follow it.
constexpr const char* kStarterEnd = "      ] }\n  ]\n}";

// A line of a DN50 pipe and a weld neck flange, `z` mm up.
std::string Line(const std::string& id, const std::string& tag, const std::string& z) {
  // The object comes without a trailing comma or newline, so callers join several with ",\n". `z`
  // is pasted in as a JSON number, and the flange's first port sits where the pipe ends (x 1500)
  // and names that pipe's second port in `connected`.
  return R"(    { "id": ")" + id + R"(", "attributes": { "V_Name": "L-)" + tag + R"(" },
      "parts": [
        { "id": "PIPE-)" + tag + R"(", "type": "ORNPipe", "reference": "PIPE-DN50",
          "ports": [
            { "position": [0, 0, )" + z + R"(], "direction": [-1, 0, 0] },
            { "position": [1500, 0, )" + z + R"(], "direction": [1, 0, 0] } ],
          "route": { "points": [[0, 0, )" + z + R"(], [1500, 0, )" + z + R"(]], "end_styles": ["BW", "BW"] } },
        { "id": "FLANGE-)" + tag + R"(", "type": "ORNPipingFlange", "reference": "WNF-DN50",
          "ports": [
            { "position": [1500, 0, )" + z + R"(], "direction": [-1, 0, 0], "connected": "PIPE-)" + tag + R"(:2",
              "attributes": { "V_EndStyle": "BW", "V_NominalSize": "50mm" } },
            { "position": [1564, 0, )" + z + R"(], "direction": [1, 0, 0],
              "attributes": { "V_EndStyle": "FL", "V_NominalSize": "50mm" } } ] } ] })";
}

// Starts by closing the starter's pipeline and ends by closing the list and the document, so it
// can stand exactly where kStarterEnd stood. The id "../L-200" differs from its V_Name "L-200",
// which lets a test tell which of the two ends up in a name or a PCF.
const std::string kMorePipelines = "      ] },\n" + Line("../L-200", "200", "2000") + R"(,
    { "id": "L-300", "attributes": { "V_Name": "L-300" },
      "parts": [
        { "id": "PIPE-31", "type": "ORNPipe", "reference": "PIPE-DN50",
          "route": { "points": [[0, 0, 4000], [0, 0, 4000]], "end_styles": ["BW", "BW"] } } ] }
  ]
})";

// Put in front of a command, hence the trailing space. It pins the clock that gives the PCF its
// DATE-DMY line, so PCFs from separate runs can be compared byte for byte.
constexpr const char* kEpoch = "SOURCE_DATE_EPOCH=1766372100 ";

// Every test body begins with three pipelines in model order: L-100, ../L-200 and L-300. Since
// L-300 fails, a run over the unchanged model exits with 1 even when the others succeed.
class EachPipeline : public Scratch {
 protected:
  // The base goes first because dir_ is used right after it. A failed ASSERT here ends SetUp and
  // makes gtest skip the test body, so no test runs on a half-made project.
  void SetUp() override {
    Scratch::SetUp();
    ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
    WriteFile(dir_ / "proj/model.json", Replaced(ReadFile(dir_ / "proj/model.json"), kStarterEnd, kMorePipelines));
  }
  // Commands get a relative --out but report paths under dir_, so expected output is built with
  // this.
  std::string Out(const std::string& path) const { return (dir_ / path).string(); }
  // The summary without its last line, which says how long the run took.
  static std::string Table(const std::string& out) {
    // The search starts at the second last character to step over the final newline. For "a\nb\n"
    // it starts at index 2, finds the newline at 1 and keeps "a\n". Text of a single line has no
    // earlier newline and comes back whole.
    const auto last = out.rfind('\n', out.size() >= 2 ? out.size() - 2 : 0);
    return last == std::string::npos ? out : out.substr(0, last + 1);
  }
};

TEST_F(EachPipeline, EachPipelineGetsItsOwnRunAndFolderWhateverTheJobs) {
  // What `generate --pipeline` writes for the same line is what its folder gets.
  ASSERT_EQ(Shell(std::string(kEpoch) + "pcfgen generate proj --pipeline L-100").exit_code, 0);
  const std::string alone = ReadFile(dir_ / "proj/isogen/Starter/INPUTS/L-100.pcf");
  ASSERT_FALSE(alone.empty());

  std::vector<std::string> tables;
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const std::string out = std::string("out") + jobs;
    const Outcome o = Shell(std::string(kEpoch) + "pcfgen generate proj --each-pipeline --out " + out + " --jobs " + jobs);
    EXPECT_EQ(o.exit_code, 1) << o.out << o.err;
    // Each run's counts: L-100's three parts without a bolt set, L-200's
    // flange; a failed run counts nothing.
    const std::string table =
        "pipeline  outcome  error key                    written  left out  partly  log  PCF\n"
        "L-100     ok       -                            5/5      0         0       3    " +
        Out(out + "/L-100/INPUTS/L-100.pcf") + "\n"
        "../L-200  ok       -                            2/2      0         0       1    " +
        Out(out + "/_.._L-200/INPUTS/___L-200.pcf") + "\n"
        "L-300     failed   PCFGenerationError_MANDAttr  -        -         -       -    -\n"
        "index: " + Out(out + "/index.html") + "\n";
    EXPECT_EQ(Table(o.out), table);
    tables.push_back(Table(o.out));
    // The index links each report beside its PCF; a failed pipeline has none.
    const std::string index = ReadFile(dir_ / out / "index.html");
    EXPECT_NE(index.find("<a href=\"L-100/INPUTS/L-100.html\">"), std::string::npos) << index;
    EXPECT_NE(index.find("<a href=\"_.._L-200/INPUTS/___L-200.html\">"), std::string::npos) << index;
    EXPECT_NE(index.find("<th>L-300</th><td class=\"failed\">failed</td><td>PCFGenerationError_MANDAttr</td><td></td>"
                         "<td>none written</td>"),
              std::string::npos) << index;
    EXPECT_TRUE(fs::exists(dir_ / out / "L-100/INPUTS/L-100.html"));
    EXPECT_NE(o.out.find("3 pipelines: 2 succeeded, 1 failed, in "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(std::string(" s by ") + jobs + (jobs[0] == '1' ? " worker\n" : " workers\n")),
              std::string::npos) << o.out;
    EXPECT_NE(o.err.find("pipeline L-300 failed (PCFGenerationError_MANDAttr):\n"
                         "  PCF: (none written; what was written is in " + Out(out + "/L-300/INPUTS/L-300.pcf.part") +
                         ")\n"
                         "  error log: " + Out(out + "/L-300/ErrorLog.txt") + "\n"
                         "  generation failed: PCFGenerationError_MANDAttr: "),
              std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\r'), std::string::npos) << "a progress line off a terminal";

    EXPECT_EQ(ReadFile(dir_ / out / "L-100/INPUTS/L-100.pcf"), alone);
    const std::string l200 = ReadFile(dir_ / out / "_.._L-200/INPUTS/___L-200.pcf");
    for (const char* line : {"PIPELINE-REFERENCE L-200\n", "    DATE-DMY 22/12/2025\n",
                             "    OUTPUT-FILE-NAME ___L-200.pcf\n", "PIPE\n    END-POINT 0.00 0.00 2000.00 50 BW \n"
                             "    END-POINT 1500.00 0.00 2000.00 50 BW \n    ITEM-CODE P-S40-050\n"
                             "    MESSAGE\n    TEXT Straight Length=1500\n"
                             "FLANGE \n    END-POINT 1500.00 0.00 2000.00 50  \n"
                             "    END-POINT 1564.00 0.00 2000.00 50  \n    SKEY FLWN \n    ITEM-CODE FWN150-050\n"})
      EXPECT_NE(l200.find(line), std::string::npos) << line << "\n" << l200;
    // One line's run: nothing of the others in it.
    EXPECT_EQ(l200.find("PIPE-1"), std::string::npos) << l200;
    EXPECT_EQ(l200.find("L-100"), std::string::npos) << l200;
    EXPECT_TRUE(fs::exists(dir_ / out / "L-100/ErrorLog.txt"));
    EXPECT_FALSE(fs::exists(dir_ / out / "L-300/INPUTS/L-300.pcf"));
    EXPECT_TRUE(fs::exists(dir_ / out / "L-300/INPUTS/L-300.pcf.part"));
    // Nothing climbed out of the folder, nothing went to the project's INPUTS.
    EXPECT_FALSE(fs::exists(dir_ / "L-200"));
    EXPECT_FALSE(fs::exists(dir_ / "proj/isogen/Starter/INPUTS/___L-200.pcf"));
  }
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].substr(0, tables[0].find("out1")), tables[1].substr(0, tables[1].find("out3")));
  for (const char* pcf : {"L-100/INPUTS/L-100.pcf", "_.._L-200/INPUTS/___L-200.pcf"})
    EXPECT_EQ(ReadFile(dir_ / "out1" / pcf), ReadFile(dir_ / "out3" / pcf)) << pcf;
}

TEST_F(EachPipeline, TheRunnerAndTheImportWorkInEachFolder) {
  // The same command is given again below once the list exists, so the missing file alone accounts
  // for this failure.
  const Outcome o = Shell("pcfgen generate proj --each-pipeline --out out --jobs 2 --run-isogen --import "
                          "--pipelines-from list.txt");
  // Not written yet: the list is missing.
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("--pipelines-from: cannot read list.txt\n"), std::string::npos) << o.err;

  // The comment and the blank line must be skipped, and the ids are written as in the model, not
  // as folder names.
  WriteFile(dir_ / "list.txt", "# the lines that work\nL-100\n\n../L-200\n");
  const Outcome listed = Shell("pcfgen generate proj --each-pipeline --list --pipelines-from list.txt");
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_EQ(listed.out, "L-100\n../L-200\n");
  const Outcome all = Shell("pcfgen generate proj --each-pipeline --list");
  EXPECT_EQ(all.out, "L-100\n../L-200\nL-300\n");

  const Outcome run = Shell("pcfgen generate proj --each-pipeline --out out --jobs 2 --run-isogen --import "
                            "--pipelines-from list.txt");
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("2 pipelines: 2 succeeded, 0 failed, in "), std::string::npos) << run.out;
  for (const char* file : {"L-100/Final-Basic/Drawings/L-100.dxf", "L-100/drawings/drawing-1/drawing.json",
                           "L-100/tmp/KELTAIsoInputs.txt", "_.._L-200/Final-Basic/Drawings/___L-200.dxf",
                           "_.._L-200/drawings/drawing-1/sheet-1.svg"})
    EXPECT_TRUE(fs::exists(dir_ / "out" / file)) << file;
  // Neither the run stopped by the missing list nor the one that left L-300 out may create its
  // folder.
  EXPECT_FALSE(fs::exists(dir_ / "out/L-300"));
  EXPECT_FALSE(fs::exists(dir_ / "proj/drawings"));
}

// On a terminal the progress line is rewritten in place and cleared before
// the summary; `script` gives the command one.
TEST_F(EachPipeline, OnATerminalTheProgressLineIsRewrittenInPlace) {
  if (Shell("command -v script").exit_code != 0) GTEST_SKIP() << "no script(1) for a terminal";
  // The summary is redirected inside the quoted command, so the terminal receives just stderr,
  // which lands in terminal.txt. With -e script returns the command's exit code, and the echo
  // carries it into o.out; a run that succeeded would leave o.out empty.
  const Outcome o = Shell("script -qec 'pcfgen generate proj --each-pipeline --out out --jobs 2 >summary.txt' "
                          "/dev/null >terminal.txt || echo \"exit $?\"");
  EXPECT_EQ(o.out, "exit 1\n") << o.err;
  const std::string terminal = ReadFile(dir_ / "terminal.txt");
  EXPECT_NE(terminal.find("\r3/3 pipelines done, 1 failed, "), std::string::npos) << terminal;
  // ESC[K erases to the end of the line: once after the progress text, to remove the tail of a
  // longer earlier one, then again after \r, to wipe the line before the failure message takes its
  // place.
  EXPECT_NE(terminal.find(" s\x1b[K\r\x1b[Kpipeline L-300 failed (PCFGenerationError_MANDAttr):"), std::string::npos)
      << terminal;
  EXPECT_EQ(ReadFile(dir_ / "summary.txt").find('\r'), std::string::npos);
}

// A worker that dies is its pipeline's failure; the pipelines after it get
// a new worker. The runner kills the worker that started it, for L-100 only.
TEST_F(EachPipeline, AWorkerKilledMidRunFailsItsPipelineOnly) {
  WriteFile(dir_ / "proj/killer.sh",
            "#!/bin/sh\ncase \"$*\" in *L-100*) kill -9 $PPID; exit 1;; esac\nexec sketchrun \"$@\"\n");
  fs::permissions(dir_ / "proj/killer.sh", fs::perms::owner_all);
  WriteFile(dir_ / "proj/project.toml",
            Replaced(ReadFile(dir_ / "proj/project.toml"), "runner = \"sketchrun\"", "runner = \"./killer.sh\""));
  const Outcome o = Shell("pcfgen generate proj --each-pipeline --out out --jobs 1 --run-isogen");
  EXPECT_EQ(o.exit_code, 1) << o.out << o.err;
  EXPECT_NE(o.out.find("L-100     failed   -                            -        -         -       -    -\n"
                       "../L-200  ok       -                            2/2      0         0       1    " +
                       Out("out/_.._L-200/INPUTS/___L-200.pcf") +
                       "\n"
                       "L-300     failed   PCFGenerationError_MANDAttr  -        -         -       -    -\n"),
            std::string::npos) << o.out;
  EXPECT_NE(o.err.find("pipeline L-100 failed:\n  the worker process generating it was killed by signal 9"),
            std::string::npos) << o.err;
}

// A pipeline whose run leaves a part out says which, below the table.
TEST_F(EachPipeline, APartLeftOutIsNamedForItsPipeline) {
  WriteFile(dir_ / "proj/tables/ISOSymbols.csv", Replaced(ReadFile(dir_ / "proj/tables/ISOSymbols.csv"),
                                                          "GateValve,VTFL,VALVE", "GateValve,RCBW,REDUCER-CONCENTRIC"));
  WriteFile(dir_ / "list.txt", "L-100\n");
  const Outcome one = Shell("pcfgen generate proj --each-pipeline --out out --pipelines-from list.txt");
  EXPECT_EQ(one.exit_code, 0) << one.out << one.err;
  EXPECT_NE(one.out.find("L-100     ok       -          4/5      1         0       3    "), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("\npipeline L-100: 4 of 5 components written, 1 left out (VALVE-1); 3 log entries (2 no bolt "
                         "set, 1 not written), see the error log\n"),
            std::string::npos)
      << one.out;
}

// Ids that meet once made safe each get a folder of their own, whichever
// pipelines a run takes (the tasks of an array job agree on them).
TEST_F(EachPipeline, IdsThatMeetAsFolderNamesGetFoldersOfTheirOwn) {
  // Takes the place of the fixture's extra lines, L-300 included, so all five pipelines can
  // succeed.
  const std::string lines = "      ] },\n" + Line("A/B", "401", "0") + ",\n" + Line("A_B", "402", "1000") + ",\n" +
                            Line("a_b", "403", "2000") + ",\n" + Line(".", "404", "3000") + "\n  ]\n}";
  WriteFile(dir_ / "proj/model.json", Replaced(ReadFile(dir_ / "proj/model.json"), kMorePipelines, lines));
  // Leaves out A/B and A_B, the two ids that a_b meets, to show that its number does not depend on
  // what the run selects.
  WriteFile(dir_ / "list.txt", "a_b\n.\n");
  const Outcome some = Shell("pcfgen generate proj --each-pipeline --out out --jobs 8 --pipelines-from list.txt");
  EXPECT_EQ(some.exit_code, 0) << some.out << some.err;
  const Outcome all = Shell("pcfgen generate proj --each-pipeline --out out --jobs 8");
  EXPECT_EQ(all.exit_code, 0) << all.out << all.err;
  EXPECT_NE(all.out.find("5 pipelines: 5 succeeded, 0 failed, in "), std::string::npos) << all.out;
  // Eight jobs were asked for, but no more workers start than there are pipelines.
  EXPECT_NE(all.out.find(" s by 5 workers\n"), std::string::npos) << all.out;
  // In model order A/B takes A_B, A_B becomes A_B~2 and a_b becomes a_b~3: names that differ only
  // in case count as meeting, yet keep their own spelling. The id "." gets an underscore in front.
  for (const char* folder : {"L-100", "A_B", "A_B~2", "a_b~3", "_."}) {
    EXPECT_TRUE(fs::is_directory(dir_ / "out" / folder / "INPUTS")) << folder;
    EXPECT_TRUE(fs::exists(dir_ / "out" / folder / "ErrorLog.txt")) << folder;
  }
  // The second run found the first one's PCFs and named its own as the module does.
  EXPECT_TRUE(fs::exists(dir_ / "out/a_b~3/INPUTS/a_b.pcf"));
  // Shows that both runs used the same folder; A/B ran just once, so its folder has no such second
  // file.
  EXPECT_TRUE(fs::exists(dir_ / "out/a_b~3/INPUTS/a_b_A.pcf"));
  EXPECT_FALSE(fs::exists(dir_ / "out/A_B/INPUTS/A_B_A.pcf"));
}

TEST_F(EachPipeline, BadUsageStopsBeforeAnyRun) {
  WriteFile(dir_ / "empty/model.json", R"({ "format": 1, "units": "mm", "root": { "id": "PLANT" } })");
  const struct {
    const char* command;
    std::string message;
  } cases[] = {
      {"pcfgen generate proj --each-pipeline --out out --jobs 0",
       "--jobs: 0 is no number of worker processes; give 1 or more\n"},
      {"pcfgen generate proj --each-pipeline --out out --jobs -2",
       "--jobs: -2 is no number of worker processes; give 1 or more\n"},
      {"pcfgen generate proj --each-pipeline --out out --jobs many", "--jobs"},
      {"pcfgen generate proj --out out --jobs 2", "--jobs requires --each-pipeline\n"},
      {"pcfgen generate proj --list", "--list requires --each-pipeline\n"},
      {"pcfgen generate proj --each-pipeline --out out --pipeline L-100",
       "--each-pipeline selects each pipeline in turn; it cannot go with --pipeline (use --pipelines-from FILE for "
       "some pipelines)\n"},
      {"pcfgen generate proj --each-pipeline --out out --select PIPE-1",
       "--each-pipeline selects each pipeline in turn; it cannot go with --select\n"},
      {"pcfgen generate proj --each-pipeline --out out --all",
       "--each-pipeline selects each pipeline in turn; it cannot go with --all (one PCF of every pipeline)\n"},
      {"pcfgen generate proj --each-pipeline",
       "--each-pipeline needs --out DIR: each pipeline's files go to DIR/<pipeline>/\n"},
      {"cp -r proj/project.toml proj/tables empty/ && pcfgen generate empty --each-pipeline --out out",
       "empty: model.json holds no pipelines; --each-pipeline has nothing to generate\n"},
      {"printf 'L-100\\nL-999\\n' >list.txt && pcfgen generate proj --each-pipeline --out out --pipelines-from list.txt",
       "list.txt:2: no pipeline \"L-999\" in model.json\n"},
      {"printf '# none\\n' >list.txt && pcfgen generate proj --each-pipeline --out out --pipelines-from list.txt",
       "--pipelines-from: list.txt names no pipeline\n"},
      // Read whole and only from a bounded regular file: /dev/zero or a FIFO neither floods nor stalls it.
      {"pcfgen generate proj --each-pipeline --out out --pipelines-from /dev/zero",
       "--pipelines-from: /dev/zero is a character device, not a regular file\n"},
      {"mkfifo fifo && pcfgen generate proj --each-pipeline --out out --pipelines-from fifo",
       "--pipelines-from: fifo is a FIFO, not a regular file\n"},
      {"mkdir folder && pcfgen generate proj --each-pipeline --out out --pipelines-from folder",
       "--pipelines-from: folder is a directory, not a regular file\n"},
      {"head -c 300 /dev/zero | tr '\\0' x >long.txt && "
       "pcfgen generate proj --each-pipeline --out out --pipelines-from long.txt",
       "long.txt:1: no pipeline \"" + std::string(120, 'x') + "… (300 bytes)\" in model.json\n"},
      {"seq 1 25 | sed 's/^/L-9/' >many.txt && pcfgen generate proj --each-pipeline --out out --pipelines-from many.txt",
       "many.txt:20: no pipeline \"L-920\" in model.json\nmany.txt: and 5 more lines that name no pipeline\n"},
      {"pcfgen generate proj --each-pipeline --out out --json",
       "--each-pipeline prints a table of the pipelines' runs; --json is the outcome of one run\n"},
      {"pcfgen generate proj --each-pipeline --out out --worker",
       "--worker: for the processes that pcfgen generate --each-pipeline starts\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome o = Shell(c.command);
    EXPECT_EQ(o.exit_code, 2) << o.out << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(dir_ / "out")) << "a run started";
  }
  // The workers, loading the project too, leave it to the command to say once what is wrong with it.
  WriteFile(dir_ / "proj/model.json", "{");
  const Outcome broken = Shell("pcfgen generate proj --each-pipeline --out out --jobs 4");
  EXPECT_EQ(broken.exit_code, 2);
  const std::string once = "proj: 1 problem found";
  EXPECT_NE(broken.err.find(once), std::string::npos) << broken.err;
  EXPECT_EQ(broken.err.find(once), broken.err.rfind(once)) << broken.err;
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// No more workers than the CPUs this process may use, whatever --jobs asks,
// and it says so.
TEST_F(EachPipeline, WorkersAreCappedAtTheCpus) {
  if (Shell("taskset -c 0 true").exit_code != 0) GTEST_SKIP() << "no taskset";
  const Outcome o = Shell(std::string(kEpoch) + "taskset -c 0 pcfgen generate proj --each-pipeline --out out --jobs 1000");
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_NE(o.err.find("--jobs 1000: 1 worker, one for each CPU this process may use\n"), std::string::npos) << o.err;
  EXPECT_NE(o.out.find(" s by 1 worker\n"), std::string::npos) << o.out;
}

// SIGTERM to the command stops its workers and the runners they wait for;
// so does SIGKILL, which no handler sees: the workers are told by the
// system. None is left running without the command.
TEST_F(EachPipeline, WorkersAndTheirRunnersEndWithTheCommand) {
  WriteFile(dir_ / "slow_runner.sh", "#!/bin/sh\necho \"$$ $PPID\" >>'" + (dir_ / "started").string() +
                                         "'\nexec sleep 60\n");
  fs::permissions(dir_ / "slow_runner.sh", fs::perms::owner_all);
  WriteFile(dir_ / "proj/project.toml", Replaced(ReadFile(dir_ / "proj/project.toml"), "runner = \"sketchrun\"",
                                                 "runner = \"" + (dir_ / "slow_runner.sh").string() + "\""));
  for (const char* signal : {"TERM", "KILL"}) {
    SCOPED_TRACE(signal);
    fs::remove(dir_ / "started");
    fs::remove_all(dir_ / "out");
    const Outcome o = Shell(
        "pcfgen generate proj --each-pipeline --out out --jobs 2 --run-isogen >/dev/null 2>&1 &\n"
        "command=$!\n"
        "tries=0; while [ \"$(wc -l <started 2>/dev/null || echo 0)\" -lt 2 ] && [ $tries -lt 600 ]; do "
        "sleep 0.05; tries=$((tries + 1)); done\n"
        "kill -" + std::string(signal) + " $command\n"
        "set +e; wait $command; echo \"command ended by signal $(($? - 128))\"\n"
        // A process that ended and that no one reaped yet (PID 1 may not) runs no more.
        "runs() { [ -e /proc/$1 ] && ! grep -q '^State:.*Z' /proc/$1/status 2>/dev/null; }\n"
        "for pid in $(cat started); do\n"
        "  tries=0; while runs $pid && [ $tries -lt 200 ]; do sleep 0.05; tries=$((tries + 1)); done\n"
        "  runs $pid && echo \"$pid still runs\" && kill -KILL $pid\n"
        "done\n"
        "echo checked\n");
    EXPECT_NE(o.out.find(std::string("command ended by signal ") + (signal[0] == 'T' ? "15" : "9") + "\n"),
              std::string::npos)
        << o.out << o.err;
    EXPECT_EQ(o.out.find("still runs"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("checked\n"), std::string::npos) << o.out;
    const std::string started = ReadFile(dir_ / "started");
    EXPECT_EQ(std::count(started.begin(), started.end(), '\n'), 2) << started;
  }
}

}  // namespace
