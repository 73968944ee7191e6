// The pipeline writes the table of the item formatters, and the same console,
// whatever its shape: the size of its blocks, the number of its threads, where
// blocks and rows begin, and how many of its threads can be started at all.
// In-process and portable; the faults met in the middle of a run, by the
// pipeline as by the program, are tested in faults_test.cpp.

#include "conversion/convert_values.h"
#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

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
        // On one thread, a file read in place from a mapping, in windows of a few MiB.
        {"blocks across the windows of a mapping", 700000, 5, 12288, Double, 3},
        // On one thread, blocks formatted one after the other in a ring, which
        // they go round several times, the writes ending inside them.
        {"blocks round the ring of one thread", 3000000, 1, 262144, Long, 3},
    };
    std::uint64_t seed = 1;
    for (const Case& c : cases) {
        const std::string bytes = random_bytes(c.values * value_size(c.typl) + c.fragment, seed++);
        const std::string table = table_of(items_of(bytes, c.typl), c.sl);
        const Outcome one_thread = convert(bytes, c.sl, c.typl, {production_shape().block_bytes, 1});
        EXPECT_EQ(difference(one_thread.table, table), "") << c.what;
        for (unsigned threads : {1u, 2u, 3u, 5u, 10u}) {
            const Outcome got = convert(bytes, c.sl, c.typl, {c.block, threads});
            EXPECT_EQ(difference(got.table, table), "") << c.what << ", " << threads << " threads";
            EXPECT_EQ(got.console, one_thread.console) << c.what << ", " << threads << " threads";
        }
    }
}

// Where a thread cannot be started (a process limit, no room for its stack), the
// run goes on with those it has: without the writer on the calling thread alone,
// from the blocks it read before it tried, with a value split between blocks
// carried on; with the writer and fewer workers than asked for.
TEST(Pipeline, ThreadsThatCannotBeStarted)
{
    struct Case {
        std::size_t values;
        std::size_t block;
        DataType typl;
        std::int32_t sl;
    };
    const Case cases[] = {
        {100000, 4096, Long, 3},
        {20001, 12, Double, 2},  // a value split between every two blocks
        {50, 100, Long, 7},      // in the first two blocks: no thread is tried
    };
    std::uint64_t seed = 100;
    for (const Case& c : cases) {
        const std::string bytes = random_bytes(c.values * value_size(c.typl) + 3, seed++);
        const std::string table = table_of(items_of(bytes, c.typl), c.sl);
        const auto n = static_cast<long long>(c.values);
        for (unsigned startable : {0u, 1u, 2u, 4u}) {
            SCOPED_TRACE(std::to_string(startable) + " of 9 threads start, blocks of " +
                         std::to_string(c.block));
            const Outcome got = convert(bytes, c.sl, c.typl, {c.block, 10, startable});
            EXPECT_EQ(difference(got.table, table), "");
            EXPECT_EQ(got.console, "Otevren soubor in.zeb\nVytvoren soubor out.txt\n" + summary(n, n / c.sl));
        }
    }
}

}  // namespace
