#pragma once

// Helpers shared by the tests: a scratch folder, whole files, and runs of the
// built program with its console output captured. What differs by system is in
// test_support-posix.cpp and test_support-win32.cpp; posix_support.h adds what
// only POSIX systems have.

#include "conversion/items/batch_writer.h"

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

// The name of the device that takes any write: /dev/null, or NUL.
std::string null_device();

// How the program's console lines end: LF, or CR LF where the C library
// translates (Windows).
std::string console_line_end();

// text, written with LF line ends, as the program prints it on this system.
std::string console_text(const std::string& text);

// Little-endian bytes of values, as a ZEB file holds them.
std::string zeb_doubles(const std::vector<double>& values);
std::string zeb_longs(const std::vector<int>& values);

// Empty when the texts are equal; else where they part, and a little of each
// from there, without printing tables of megabytes.
std::string difference(const std::string& got, const std::string& expected);

// The table that the items of these values make, built item by item.
template <typename T, typename Write>
std::string expected_table(const std::vector<T>& values, std::int32_t sl, Write write_item)
{
    std::string table;
    char item[64];
    for (std::size_t i = 0; i < values.size(); ++i) {
        table.append(item, write_item(item, values[i]));
        table += (i + 1) % static_cast<std::size_t>(sl) == 0 ? "\r\n" : "\t";
    }
    return table;
}

// Where the items of a table begin: how many columns, and the column of the first.
struct Layout {
    std::int32_t columns;
    std::int32_t column;
};

// A path that writes several items a pass, as the tests of each kind take it.
struct BatchPath {
    const char* name;
    bool (*supported)();
    BatchWriter write;
    std::size_t batch_bytes;  // a pass
    std::size_t write_span;   // past an item's start
};

// Expects write, given bytes in whole passes of batch_bytes, to write items with a
// table's separators in each layout, to leave the next item's column, and to change
// nothing past the last item's write span.
void expect_batches_write(BatchWriter write, const std::string& bytes, std::size_t batch_bytes,
                          std::size_t write_span, const std::vector<std::string>& items,
                          const std::vector<Layout>& layouts);

struct RunResult {
    std::string out;  // standard output
    std::string err;  // standard error
    int status;       // exit status, or -1 when the program did not exit normally
};

// Runs the built quirven with args in folder dir. Standard input is the null
// device.
RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir);

// Captures what the calls in between print on standard output, through stdio,
// with the line ends translated back to LF where the system translates them.
void start_capture();
std::string end_capture();
