#pragma once

// Helpers for the tests that need what only POSIX systems have: file-size
// limits, and the program's output on descriptors of the test's choosing.

#include "tests/test_support.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Runs the built quirven as run_quirven does, with a byte limit on the files it
// writes (ulimit -f, with SIGXFSZ ignored, so that writes past it fail with EFBIG).
RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir,
                      long file_size_limit);

// Starts the built quirven as run_quirven does, with its standard output and
// error on the descriptors out and err; returns its process id.
pid_t start_quirven(const std::vector<std::string>& args, const std::string& dir, int out, int err,
                    long file_size_limit = -1);

// Waits for the process; returns its exit status, or -1 when it did not exit
// normally.
int wait_for_exit(pid_t pid);
