#pragma once

#include <string>
#include <vector>

// Runs a program as a child process and waits for it: for what must happen in a process of its
// own (a module unloaded under a thread it left behind would take the test program down).
// Linux: posix_spawn with the parent's environment; Windows: CreateProcessW, arguments quoted
// as the C runtime splits them.
//
// Threads: any; blocks until the child ends.

// The child's exit code; 128 + the signal number when a signal ended it (Linux); -1 when it
// could not be started.
int runChildProcess(const std::vector<std::string>& arguments);
