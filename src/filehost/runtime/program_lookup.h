// Where a program named without a directory is found, for the process start
// and for `pcfgen check`, which must find the same runner.
#pragma once

#include <map>
#include <string>

namespace filehost {

class Settings;

// The environment the module sees: the process environment with the
// project's [environment] applied (`s` may be null).
std::map<std::string, std::string> ModuleEnvironment(const Settings* s);

// The directory of the running program; empty when the system does not say.
std::string ProgramDirectory();

// A bare program name: beside the running program first, then on the PATH
// of `env`; empty when neither has an executable file of that name.
std::string FindProgram(const std::string& name, const std::map<std::string, std::string>& env);

// Kills the process group of the program ORNStartProcess waits for, if any;
// safe in a signal handler, so that a host stopped by a signal takes its
// runner with it.
void StopRunningProcess();

}  // namespace filehost
