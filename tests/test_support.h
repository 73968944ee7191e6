#pragma once

// Helpers shared by the tests: a scratch folder, whole files, and runs of the
// built program with its console output captured.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return root + "/" + name; }
    std::string root;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Little-endian bytes of values, as a ZEB file holds them.
std::string zeb_doubles(const std::vector<double>& values);
std::string zeb_longs(const std::vector<int>& values);

// The items joined by a table's separators, the first in column column of columns
// (from 1); leaves column at the next item's.
std::string with_separators(const std::vector<std::string>& items, std::int32_t columns,
                            std::int32_t& column);

// Where two long texts first differ, and a little of each from there: a failure
// message that does not print them whole.
std::string first_difference(const std::string& got, const std::string& expected);

// What a writer of several items a pass wrote from bytes, all in whole passes.
struct BatchOutput {
    std::string items;
    std::int32_t column;  // of the next item
    bool spilled;         // a byte changed past the last item's store span
};
using BatchWriter = char* (*)(char* out, const unsigned char* from, std::size_t batches,
                              std::int32_t columns, std::int32_t& column);
BatchOutput write_in_batches(BatchWriter write, const std::string& bytes, std::size_t batch_bytes,
                             std::int32_t columns, std::int32_t column, std::size_t write_span);

struct RunResult {
    std::string out;  // standard output
    std::string err;  // standard error
    int status;       // exit status, or -1 when the program did not exit normally
};

// Runs the built quirven with args in folder dir. Standard input is /dev/null.
// Optional: a byte limit on files the program writes (ulimit -f, with SIGXFSZ
// ignored, so that writes past it fail with EFBIG).
RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir,
                      long file_size_limit = -1);

// Starts the built quirven as run_quirven does, with its standard output and
// error on the descriptors out and err; returns its process id.
pid_t start_quirven(const std::vector<std::string>& args, const std::string& dir, int out, int err,
                    long file_size_limit = -1);

// Waits for the process; returns its exit status, or -1 when it did not exit
// normally.
int wait_for_exit(pid_t pid);

// Captures what the calls in between print on standard output, through stdio.
void start_capture();
std::string end_capture();
