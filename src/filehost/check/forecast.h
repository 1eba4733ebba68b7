// `pcfgen check`'s forecast: what a run of the project left out or wrote
// only in part, read from the error log of a run into a scratch folder, told
// as findings at the table row or model part to mend, with the fix.
#pragma once

#include <string>

#include "filehost/check/run_log.h"
#include "filehost/check/project_check.h"

namespace filehost {

class Model;
class Tables;

// How the forecast run went, as the command that ran it saw it.
struct ForecastRun {
  bool succeeded = false;
  std::string key;       // the error key; empty when the run gave none
  std::string key_text;  // "KEY: catalog text"
  RunLog log;
};

// Adds a finding for each component the run did not write whole, and one
// for a run that failed. A part the static checks already name as an error
// keeps that finding; their warnings about it give way to the forecast's.
void AddForecast(const std::string& project_dir, const Model& model, const Tables& tables, const ForecastRun& run,
                 CheckReport& report);

}  // namespace filehost
