#include "tests/test_support.h"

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
    std::filesystem::remove_all(system_path(root), ignored);
}

void write_file(const std::string& path, const std::string& bytes)
{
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

namespace {

std::string with_separators(const std::vector<std::string>& items, std::int32_t columns,
                            std::int32_t& column)
{
    std::string text;
    for (const std::string& item : items) {
        text += item;
        text += column == columns ? "\r\n" : "\t";
        column = column == columns ? 1 : column + 1;
    }
    return text;
}

}  // namespace

std::string difference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return "";
    auto differs = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    auto at = static_cast<std::size_t>(differs.first - got.begin());
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
           ", from byte " + std::to_string(at) + ": got \"" + got.substr(at, 40) +
           "\", expected \"" + expected.substr(at, 40) + "\"";
}

void expect_batches_write(BatchWriter write, const std::string& bytes, std::size_t batch_bytes,
                          std::size_t write_span, const std::vector<std::string>& items,
                          const std::vector<Layout>& layouts)
{
    const std::vector<unsigned char> in(bytes.begin(), bytes.end());
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.columns) + " columns from column " +
                     std::to_string(layout.column));
        std::vector<char> out(in.size() * 4 + 64, '#');  // no item takes 4 times its bytes
        std::int32_t column = layout.column;
        char* end = write(out.data(), in.data(), in.size() / batch_bytes, layout.columns, column);
        std::string got(out.data(), end);

        std::int32_t expected_column = layout.column;
        std::string expected = with_separators(items, layout.columns, expected_column);
        EXPECT_EQ(difference(got, expected), "");
        EXPECT_EQ(column, expected_column);
        char* last_start = end - 2;  // no item with its separator is shorter
        EXPECT_TRUE(std::all_of(last_start + write_span, out.data() + out.size(),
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
