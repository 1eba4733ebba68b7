// A pcfgen stopped by SIGTERM, SIGINT or SIGHUP takes along the processes it
// started: the worker processes of --each-pipeline and the runner a run
// waits for, so that none is left running with no one to wait for it.
#pragma once

#include <sys/types.h>

namespace pcfgen::cli {

// Installs the handlers (once): each stops the children watched and the
// runner, then ends this process by the same signal.
void InstallStopHandlers();

// A child to stop with this process, from its start to its end.
void WatchChild(pid_t pid);
void UnwatchChild(pid_t pid);

// In a worker: it gets SIGTERM when its parent ends, however that ends.
void StopWithParent();

}  // namespace pcfgen::cli
