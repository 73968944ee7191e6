#include "tests/test_support.h"

#include "conversion/convert_file.h"
#include "conversion/convert_values.h"
#include "conversion/items/double_item.h"
#include "conversion/items/long_item.h"
#include "conversion/items/zeb_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // With an error code remove_all reports a failure there instead of throwing, which a
    // destructor must not do.
    std::filesystem::remove_all(system_path(root), ignored);
}

void write_file(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps Windows from turning LF into CR LF inside the values. The temporary stream
    // closes the file at the end of the statement.
    std::ofstream(system_path(path), std::ios::binary) << bytes;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(system_path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

template <typename T>
void append_little_endian(std::string& bytes, T value)
{
    // Lowest byte first, whatever the order of the machine: 258 in 32 bits gives 2, 1, 0, 0.
    // Callers pass unsigned types, so -1 becomes four bytes of 255.
    for (std::size_t i = 0; i < sizeof value; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

std::string zeb_doubles(const std::vector<double>& values)
{
    std::string bytes;
    for (double v : values)
        append_little_endian(bytes, std::bit_cast<std::uint64_t>(v));
    return bytes;
}

std::string zeb_longs(const std::vector<int>& values)
{
    std::string bytes;
    for (int v : values)
        append_little_endian(bytes, static_cast<std::uint32_t>(v));
    return bytes;
}

std::vector<std::string> items_of(const std::string& bytes, DataType typl)
{
    const std::size_t size = value_size(typl);
    std::vector<std::string> items;
    items.reserve(bytes.size() / size);
    char item[64];
    // Bytes after the last whole value give no item: 20 bytes of doubles make two items, and 4 are
    // passed over.
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        const auto* value = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        char* end = typl == Double ? write_double_item(item, load_double(value))
                                   : write_long_item(item, load_long(value));
        items.emplace_back(item, end);
    }
    return items;
}

std::string names_within(std::string console, const std::string& dir)
{
    const std::string prefix = dir + "/";
    // With the folder /tmp/a, "/tmp/a/in.zeb" becomes "in.zeb". Each pass shortens the text, so
    // the search comes to an end.
    for (std::size_t at; (at = console.find(prefix)) != std::string::npos;)
        console.erase(at, prefix.size());
    return console;
}

std::string printed_by_convert_file(const std::string& fic, const std::string& foc, std::int32_t sl,
                                    DataType typl, const Shape& shape)
{
    start_capture();
    convert_file(fic.c_str(), foc.c_str(), sl, typl, shape);
    return end_capture();
}

std::string printed_by_convert_file(const std::string& fic, const std::string& foc, std::int32_t sl,
                                    DataType typl)
{
    return printed_by_convert_file(fic, foc, sl, typl, production_shape());
}

Outcome convert(const std::string& bytes, std::int32_t sl, DataType typl, const Shape& shape)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), bytes);
    const std::string console =
        printed_by_convert_file(dir.path("in.zeb"), dir.path("out.txt"), sl, typl, shape);
    return {names_within(console, dir.root), read_file(dir.path("out.txt"))};
}

Outcome convert(const std::string& bytes, std::int32_t sl, DataType typl)
{
    return convert(bytes, sl, typl, production_shape());
}

void expect_batches_write(const BatchPath& path, BatchValues (*make)(),
                          const std::vector<Layout>& layouts)
{
    // The skip returns from this function alone; a caller's later statements still run.
    if (!path.supported())
        GTEST_SKIP() << "no " << path.name << " here";
    const BatchValues values = make();
    const std::vector<unsigned char> in(values.bytes.begin(), values.bytes.end());
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.columns) + " columns from column " +
                     std::to_string(layout.column));
        // The filler shows stray writes: what lies beyond the allowed span must still be '#'
        // afterwards.
        std::vector<char> out(in.size() * 4 + 64, '#');  // no item takes 4 times its bytes
        std::int32_t column = layout.column;
        char* end = path.write(out.data(), in.data(), in.size() / path.batch_bytes, layout.columns, column);
        std::string got(out.data(), end);

        // The oracle starts from the same column and moves its own copy on, so the column left by
        // the path can be compared too.
        std::int32_t expected_column = layout.column;
        std::string expected = table_of(values.items, layout.columns, expected_column);
        EXPECT_EQ(difference(got, expected), "");
        EXPECT_EQ(column, expected_column);
        // For a longer last item this start is too late, which only loosens the check: "123" and
        // its separator begin at end - 4, so two more bytes go unchecked.
        char* last_start = end - 2;  // no item with its separator is shorter
        EXPECT_TRUE(std::all_of(last_start + path.write_span, out.data() + out.size(),
                                [](char c) { return c == '#'; }))
            << "a byte past the last item's write span changed";
    }
}

void start_capture()
{
    testing::internal::CaptureStdout();
}

std::string end_capture()
{
    return testing::internal::GetCapturedStdout();
}
