// The pipeline writes the table of the one-thread path whatever the block size,
// the number of threads and where blocks and rows begin. In-process and portable:
// the faults of a run in blocks are tested in faults_test.cpp.

#include "conversion/convert_file.h"
#include "conversion/items/double_item.h"
#include "conversion/items/long_item.h"
#include "conversion/items/zeb_values.h"
#include "conversion/pipeline.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace {

struct Outcome {
    std::string console;
    std::string table;
};

Outcome convert(const ScratchDir& dir, std::int32_t sl, DataType typl, const Shape& shape)
{
    start_capture();
    convert_file(dir.path("in.zeb").c_str(), dir.path("out.txt").c_str(), sl, typl, shape);
    std::string console = end_capture();
    return {console, read_file(dir.path("out.txt"))};
}

// Any bytes are values: random ones are every kind of double (NaN and Inf, zeros,
// subnormals) and long.
std::string random_bytes(std::size_t size, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// The table of the whole values in bytes, item by item.
std::string items_one_by_one(const std::string& bytes, DataType typl, std::int32_t sl)
{
    const std::size_t size = value_size(typl);
    std::string table;
    char item[64];
    for (std::size_t i = 0; (i + 1) * size <= bytes.size(); ++i) {
        const auto* value = reinterpret_cast<const unsigned char*>(bytes.data()) + i * size;
        char* end = typl == Double ? write_double_item(item, load_double(value))
                                   : write_long_item(item, load_long(value));
        table.append(item, end);
        table += (i + 1) % static_cast<std::size_t>(sl) == 0 ? "\r\n" : "\t";
    }
    return table;
}

TEST(Pipeline, BlockEdgesDoNotShowInTheTable)
{
    struct Case {
        const char* what;
        std::size_t values;
        std::size_t fragment;  // bytes after the last whole value
        std::size_t block;
        DataType typl;
        std::int32_t sl;
    };
    const Case cases[] = {
        {"empty input", 0, 0, 8, Double, 2},
        {"a value split between every two blocks", 1000, 0, 12, Double, 2},
        {"blocks of two and a half values", 999, 0, 20, Double, 3},
        {"blocks of one value", 300, 0, 8, Double, 2},
        {"exactly one block", 1024, 0, 4096, Long, 3},
        {"one block and one value", 513, 0, 4096, Double, 2},
        {"one block and a fragment", 1024, 3, 4096, Long, 3},
        {"two blocks and one value", 2049, 0, 4096, Long, 3},
        {"a trailing fragment", 777, 5, 64, Double, 4},
        {"columns that do not divide a block", 5000, 0, 64, Long, 7},
        {"a last partial row", 5001, 0, 48, Long, 5},
        {"one column", 500, 0, 24, Double, 1},
        {"rows longer than a block", 3000, 0, 64, Double, 1000},
        {"more columns than values", 3000, 0, 100, Long, 2147483647},
        {"many blocks", 200000, 2, 4096, Long, 3},
    };
    std::uint64_t seed = 1;
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string bytes = random_bytes(c.values * value_size(c.typl) + c.fragment, seed++);
        write_file(dir.path("in.zeb"), bytes);
        const Outcome one_thread = convert(dir, c.sl, c.typl, {production_shape().block_bytes, 1});
        EXPECT_EQ(difference(one_thread.table, items_one_by_one(bytes, c.typl, c.sl)), "") << c.what;
        for (unsigned threads : {1u, 2u, 3u, 5u, 10u}) {
            const Outcome got = convert(dir, c.sl, c.typl, {c.block, threads});
            EXPECT_EQ(difference(got.table, one_thread.table), "") << c.what << ", " << threads << " threads";
            EXPECT_EQ(got.console, one_thread.console) << c.what << ", " << threads << " threads";
        }
    }
}

}  // namespace
