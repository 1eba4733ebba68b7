// pcfgen: drives the module on a project directory the way a host command does.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stop_signals.h"
#include "cli/usage_hints.h"

// Declares the subcommands, parses the command line once, and hands control to the one subcommand
// that was named. Each subcommand has an options struct living in this function: CLI11 keeps
// references to its fields, the parse fills them, and the matching Run function reads them, so the
// structs must outlive both steps. Usage errors end the program before a command starts, and
// exceptions that escape a command are turned into a message and an exit code here.
int main(int argc, char** argv) {
  CLI::App app{
      "pcfgen turns a piping selection of a plant model into a PCF file for ISOGEN.\n"
      "A project is a directory with model.json, project.toml, tables/, catalogs/ and rules/.",
      "pcfgen"};
  // Exactly one subcommand must be given, so at most one test in the dispatch below is true; none
  // at all is a parse error.
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string(PCFGEN_VERSION));

  pcfgen::cli::InitOptions init;
  auto* init_cmd = app.add_subcommand("init", "Write a starter project into a new or empty folder");
  init_cmd->add_option("DIR", init.directory, "Folder to write the project into")->required();

  pcfgen::cli::CheckOptions check;
  auto* check_cmd = app.add_subcommand(
      "check", "Load a project, list every problem found in its files and what a run of it would leave out");
  // ExistingDirectory is tested during the parse, so a missing project folder is reported as bad
  // usage and RunCheck does not start. The DIR of init has no such test because that folder may be
  // new.
  check_cmd->add_option("PROJECT", check.project, "Project directory")->required()->check(CLI::ExistingDirectory);
  check_cmd->add_option("--module", check.module,
                        "The pcfgen module library its forecast run loads (default: the one built or installed with "
                        "pcfgen)");

  pcfgen::cli::PcfOptions pcf;
  auto* pcf_cmd = app.add_subcommand("pcf", "Write the PCF file of a selection (GeneratePCF)");
  pcfgen::cli::AddRunOptions(*pcf_cmd, pcf);
  pcf_cmd->add_option("-o,--output", pcf.output, "PCF file to write")->required();
  pcf_cmd->add_option("--log", pcf.log, "Error log to write (default: the PCF path with .log added, out.pcf.log)");
  pcf_cmd->add_flag("--split-points", pcf.split_points, "Write the split points of pipes");

  pcfgen::cli::GenerateOptions generate;
  auto* generate_cmd = app.add_subcommand(
      "generate",
      "Name the PCF, write it into the ISOGEN project's INPUTS, optionally run ISOGEN and import.\n"
      "The error log goes to isogen.error_log of project.toml.");
  pcfgen::cli::AddGenerateOptions(*generate_cmd, generate);

  pcfgen::cli::LintOptions lint;
  auto* lint_cmd = app.add_subcommand("lint", "Check PCF files: every problem with its file and line");
  pcfgen::cli::AddLintOptions(*lint_cmd, lint);
  pcfgen::cli::ImportPcfOptions import_pcf;
  auto* import_pcf_cmd = app.add_subcommand("import-pcf", "Read a PCF back into a project folder (docs/import-pcf.md)");
  pcfgen::cli::AddImportPcfOptions(*import_pcf_cmd, import_pcf);
  pcfgen::cli::ReportOptions report;
  auto* report_cmd = app.add_subcommand("report", "Write the HTML report of a PCF: problems, 3D view, sheets, tables");
  pcfgen::cli::AddReportOptions(*report_cmd, report);
  pcfgen::cli::ImportIfcOptions import_ifc;
  auto* import_ifc_cmd =
      app.add_subcommand("import-ifc", "Make a project of an IFC piping model (docs/import-ifc.md)");
  pcfgen::cli::AddImportIfcOptions(*import_ifc_cmd, import_ifc);

  try {
    // CLI11 reports --help and --version by throwing as well, with exit code 0, which is why the
    // handler tests the code before it prints hints.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A misspelt name is the likeliest cause of whatever CLI11 says, so it comes first.
    if (e.get_exit_code() != 0)
      for (const auto& hint : pcfgen::cli::UsageHints(app, std::vector<std::string>(argv + 1, argv + argc)))
        std::cerr << hint << '\n';
    // exit prints the help, version or error text and returns CLI11's own code. Its various
    // nonzero codes are folded into kExitBadInput, so scripts see only the program's own exit
    // codes.
    const int code = app.exit(e);
    // CLI11 answers 0 for --help/--version; every other parse problem is bad usage.
    return code == 0 ? pcfgen::cli::kExitOk : pcfgen::cli::kExitBadInput;
  }

  // Installed after the parse and before the dispatch, so the handlers are in place for whichever
  // command runs.
  pcfgen::cli::InstallStopHandlers();
  // Memory that runs out anywhere (a PCF of millions of records, a plant too
  // large for the machine) ends the command with a word, not an abort.
  try {
    // A subcommand converts to true when the parse met it on the command line.
    if (*init_cmd) return pcfgen::cli::RunInit(init);
    if (*check_cmd) return pcfgen::cli::RunCheck(check);
    if (*pcf_cmd) return pcfgen::cli::RunPcf(pcf);
    if (*generate_cmd) return pcfgen::cli::RunGenerate(generate);
    if (*lint_cmd) return pcfgen::cli::RunLint(lint);
    if (*import_pcf_cmd) return pcfgen::cli::RunImportPcf(import_pcf);
    if (*report_cmd) return pcfgen::cli::RunReportCommand(report);
    if (*import_ifc_cmd) return pcfgen::cli::RunImportIfc(import_ifc);
  } catch (const std::bad_alloc&) {
    // Flushing first puts the output printed so far ahead of the message when both streams go to
    // the same place. This handler must also stay above the std::exception one, which would
    // otherwise catch bad_alloc, a type derived from it.
    std::cout.flush();
    std::cerr << "pcfgen: out of memory: the command stopped; a PCF it was writing stays under its .part name, and "
                 "nothing else was finished\n";
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "pcfgen: the command stopped: " << e.what() << '\n';
  }
  // Reached after a caught exception, since a command that returns normally has already given its
  // own code; a command stopped this way therefore exits like one with bad input.
  return pcfgen::cli::kExitBadInput;
}
