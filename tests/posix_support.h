#pragma once

// Helpers for the tests that need what only POSIX systems have: limits on a
// child process, and the program's output on descriptors of the test's choosing.

#include "tests/test_support.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Limits on a child process of the tests, which it alone is then under.
struct Limits {
    long file_size = -1;         // bytes a file it writes may hold (ulimit -f), SIGXFSZ ignored
    bool one_process = false;    // no process or thread more (as nobody, when run as root)
    long address_space = -1;     // bytes it may map (ulimit -v)
    bool one_processor = false;  // runs on one processor alone, as under taskset
};

// Puts this process under limits; false where they cannot be had.
bool put_under(const Limits& limits);

// Runs the built quirven as run_quirven does, under limits.
RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir,
                      const Limits& limits);

// Starts the built quirven as run_quirven does, with its standard output and
// error on the descriptors out and err, under limits; returns its process id.
pid_t start_quirven(const std::vector<std::string>& args, const std::string& dir, int out, int err,
                    const Limits& limits = {});

// Starts the built quirven as start_quirven does, with its standard error on
// the terminal terminal (the slave of a pseudo-terminal), in a session of its
// own of which that is the controlling terminal: as a shell in a terminal
// window starts it, in the foreground or, as with "&", in the background.
pid_t start_quirven_on_terminal(const std::vector<std::string>& args, const std::string& dir, int out,
                                int terminal, bool background = false);

// What the descriptor gives until its end.
std::string read_all(int fd);

// Waits for the process; returns its exit status, or -1 when it did not exit
// normally.
int wait_for_exit(pid_t pid);
