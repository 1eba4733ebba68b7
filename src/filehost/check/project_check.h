// `pcfgen check` beyond loading: what a run of a project that loads would
// trip on (tables the run needs, headers, short rows, symbols no part
// matches, paths the run cannot write, a runner that cannot start).
#pragma once

#include <string>

#include "filehost/project/load_error.h"

namespace filehost {

class Session;
class Settings;
class Tables;
class Model;
struct ModelData;
struct ObjectData;
struct Table;

// Errors make a run fail or lose output; warnings name what a run leaves
// out or what only some commands need.
struct CheckReport {
  LoadErrors errors;
  LoadErrors warnings;
};

// Every check below on an open project.
CheckReport CheckProject(Session& session);

// The tables/ folder: the tables the module reads, their headers and rows,
// and the rows a run cannot do without.
void CheckTables(const std::string& project_dir, const Tables& tables, const Settings& settings, CheckReport& report);

// The model's parts against the symbol table: the symbol each part is
// classified by must have a row.
void CheckSymbols(const std::string& project_dir, const Model& model, const Tables& tables, const Settings& settings,
                  CheckReport& report);

// The parts' end styles and nominal sizes, where each port takes them from,
// against the end style and nominal size tables.
void CheckPortValues(const std::string& project_dir, const Model& model, const Tables& tables,
                     const Settings& settings, CheckReport& report);

// Valves and instruments whose SPINDLE-DIRECTION a run writes along their
// pipe, with the switch or the port orientation that decides it.
void CheckSpindles(const std::string& project_dir, const Model& model, const Tables& tables, const Settings& settings,
                   CheckReport& report);

// With "LA_3DF_PCFGeneStep2" on: the first part without a standard, which
// fails a generate run of every pipeline.
void CheckStandards(const std::string& project_dir, const Model& model, const Settings& settings,
                    CheckReport& report);

// Points and radii beyond what the PCF readers take (1e12 either way).
void CheckExtents(const std::string& project_dir, const Model& model, CheckReport& report);

// The ISO component the first row of `symbols` with both ISO cells gives the
// part's symbol, as the module reads the symbol; empty when none does.
std::string IsoComponentOfPart(const ModelData& data, const ObjectData& part, const Table& symbols,
                               const Settings& settings);

// The ISOGEN settings and the runner's environment: directories that must
// exist or be creatable, files that must be writable, the runner itself.
void CheckRunPaths(const std::string& project_dir, const Settings& settings, CheckReport& report);

}  // namespace filehost
