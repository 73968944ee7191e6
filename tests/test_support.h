#pragma once

// Helpers shared by the tests: a scratch folder, whole files, conversions in
// this process and runs of the built program with their console output
// captured, and the tables to expect (table_oracle.h). What differs by system is in
// test_support-posix.cpp and test_support-win32.cpp; posix_support.h adds what
// only POSIX systems have.

#include "conversion/data_type.h"
#include "conversion/items/batch_writer.h"
#include "conversion/shape.h"
#include "tests/table_oracle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// The tests name files in UTF-8, as the program holds names: a path of the
// system for such a name (the bytes themselves on POSIX systems, UTF-16 on
// Windows).
std::filesystem::path system_path(const std::string& name);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// The name of the device that takes any write: /dev/null, or NUL.
std::string null_device();

// text, written in UTF-8 with LF line ends, as the program prints it on this
// system into a pipe or a file: as it is on POSIX systems; on Windows with CR
// LF and in the console's code page.
std::string console_text(const std::string& text);

// text as start_capture and end_capture give it back: on Windows in the
// console's code page, with the line ends translated back.
std::string captured_text(const std::string& text);

// Little-endian bytes of values, as a ZEB file holds them.
std::string zeb_doubles(const std::vector<double>& values);
std::string zeb_longs(const std::vector<int>& values);

// The items of the whole values in bytes, one by one, by the item formatters.
std::vector<std::string> items_of(const std::string& bytes, DataType typl);

// The console with the names of files in the folder dir as the program, run in
// that folder, would print them.
std::string names_within(std::string console, const std::string& dir);

// What convert_file prints as it converts fic into foc, in a shape or in the
// production shape.
std::string printed_by_convert_file(const std::string& fic, const std::string& foc, std::int32_t sl,
                                    DataType typl, const Shape& shape);
std::string printed_by_convert_file(const std::string& fic, const std::string& foc, std::int32_t sl,
                                    DataType typl);

// What a conversion shows: its console and its table.
struct Outcome {
    std::string console;
    std::string table;
};

// Converts bytes as the file in.zeb of a fresh folder into out.txt there by
// convert_file, in a shape or in the production shape; the console names the
// files as the program, run in that folder, would.
Outcome convert(const std::string& bytes, std::int32_t sl, DataType typl, const Shape& shape);
Outcome convert(const std::string& bytes, std::int32_t sl, DataType typl);

// Where the items of a table begin: how many columns, and the column of the first.
struct Layout {
    std::int32_t columns;
    std::int32_t column;
};

// A path that writes several items per pass, as the tests of each kind take it.
struct BatchPath {
    const char* name;
    bool (*supported)();
    BatchWriter write;
    std::size_t batch_bytes;  // a pass
    std::size_t write_span;   // past an item's start
};

// Values in whole passes of a path, and the items they must give.
struct BatchValues {
    std::string bytes;
    std::vector<std::string> items;
};

// Skips the test where the processor lacks path; else expects it, given the bytes
// that make gives, to write their items with a table's separators in each layout,
// to leave the next item's column, and to change nothing past the last item's
// write span.
void expect_batches_write(const BatchPath& path, BatchValues (*make)(),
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
