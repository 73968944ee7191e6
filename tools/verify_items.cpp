// Checks the item formatters against slow references, on far more values than the
// unit tests: double items against tools/reference_item.h on random bit patterns,
// measurement-like values, sweeps around every power of ten and around 13-digit
// midpoints at every decimal exponent, exact ties and subnormals, and where the
// processor has AVX2 or AVX-512 the same values several at a time (four, eight)
// against one at a time; long items on every 32-bit integer against
// std::to_chars, one at a time and, with AVX2 or AVX-512, eight or sixteen at a
// time with their separators. Uses every core; not part of CI.
//
//   verify_items [--random N] [--threads N] [--no-longs]

#include "conversion/items/avx2_supported.h"
#include "conversion/items/avx512_supported.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "conversion/items/long_item.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/items/long_items_avx512.h"
#include "tools/hard_doubles.h"
#include "tools/reference_item.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

unsigned thread_count = 1;  // set in main
std::mutex report_lock;
std::atomic<std::uint64_t> total_mismatches{0};

void report(const char* what, const std::string& got, const std::string& expected)
{
    std::lock_guard<std::mutex> hold(report_lock);
    if (total_mismatches++ < 20)
        std::printf("MISMATCH %s: got \"%s\", expected \"%s\"\n", what, got.c_str(),
                    expected.c_str());
}

// The several-at-a-time paths: values per pass, and the bytes a store may cover.
struct BatchPath {
    const char* name;
    bool supported;
    BatchWriter write;
    std::size_t per_pass;
    std::size_t write_span;
};

BatchPath double_paths[] = {
    {"four at a time", false, write_double_items_avx2, 4, DOUBLE_ITEMS_AVX2_WRITE_SPAN},
    {"eight at a time", false, write_double_items_avx512, 8, DOUBLE_ITEMS_AVX512_WRITE_SPAN},
};
BatchPath long_paths[] = {
    {"eight at a time", false, write_long_items_avx2, 8, LONG_ITEMS_AVX2_WRITE_SPAN},
    {"sixteen at a time", false, write_long_items_avx512, 16, LONG_ITEMS_AVX512_WRITE_SPAN},
};
bool any_double_path = false;

// Where the processor has a several-at-a-time path, every double checked also
// goes through it, in blocks, in three columns: it must write what the
// one-at-a-time formatter writes.
struct DoubleBlock {
    std::vector<double> values;
    std::string expected;  // the one-at-a-time items with their separators
};
thread_local DoubleBlock double_block;
constexpr std::size_t DOUBLE_BLOCK = 4096;  // values, a multiple of every pass
constexpr std::int32_t BLOCK_COLUMNS = 3;

void check_double_block_on(const BatchPath& path)
{
    DoubleBlock& block = double_block;
    std::size_t count = block.values.size() / path.per_pass * path.per_pass;
    std::vector<char> got(count * (MAX_DOUBLE_ITEM + 2) + path.write_span);
    std::int32_t column = 1;
    char* end = path.write(got.data(), reinterpret_cast<const unsigned char*>(block.values.data()),
                           count / path.per_pass, BLOCK_COLUMNS, column);
    std::string_view text(got.data(), static_cast<std::size_t>(end - got.data()));
    std::string_view expected(block.expected);
    for (std::size_t i = 0, from = 0; i < count; ++i) {
        std::size_t item_end = expected.find_first_of("\t\n", from) + 1;
        if (text.substr(from, item_end - from) != expected.substr(from, item_end - from)) {
            char what[64];
            std::snprintf(what, sizeof what, "double 0x%016" PRIx64 " %s",
                          std::bit_cast<std::uint64_t>(block.values[i]), path.name);
            report(what, std::string(text.substr(from, item_end - from)),
                   std::string(expected.substr(from, item_end - from)));
            break;  // the rest of the block has moved
        }
        from = item_end;
    }
}

void check_double_block()
{
    for (const BatchPath& path : double_paths)
        if (path.supported)
            check_double_block_on(path);
    double_block.values.clear();
    double_block.expected.clear();
}

void add_to_double_block(double value, const std::string& item)
{
    DoubleBlock& block = double_block;
    block.values.push_back(value);
    block.expected += item;
    block.expected += block.values.size() % BLOCK_COLUMNS == 0 ? "\r\n" : "\t";
    if (block.values.size() == DOUBLE_BLOCK)
        check_double_block();
}

void check_double(double value)
{
    char buffer[MAX_DOUBLE_ITEM + 2];
    std::string got(buffer, write_double_item(buffer, value));
    if (any_double_path)
        add_to_double_block(value, got);
    std::string expected = reference_double_item(value);
    if (got != expected) {
        char what[64];
        std::snprintf(what, sizeof what, "double 0x%016" PRIx64,
                      std::bit_cast<std::uint64_t>(value));
        report(what, got, expected);
    }
}

// Runs check(chunk) for chunks 0 .. chunks-1 on all threads; each chunk makes its own
// values from its number, so the values do not depend on the thread count.
void run_chunks(const char* name, std::uint64_t chunks, std::uint64_t values_per_chunk,
                const std::function<void(std::uint64_t)>& check)
{
    auto start = std::chrono::steady_clock::now();
    std::uint64_t before = total_mismatches;
    std::atomic<std::uint64_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < thread_count; ++t)
        threads.emplace_back([&] {
            for (std::uint64_t chunk; (chunk = next++) < chunks;)
                check(chunk);
            if (!double_block.values.empty())
                check_double_block();
        });
    for (auto& thread : threads)
        thread.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-44s %13" PRIu64 " values %8.1f s  %" PRIu64 " mismatches\n", name,
                chunks * values_per_chunk, seconds, total_mismatches - before);
    std::fflush(stdout);
}

// value and its neighbours, ulps steps either way, both signs
void check_around(double value, int ulps)
{
    double below = value;
    double above = value;
    for (int i = 0; i <= ulps; ++i) {
        for (double v : {below, above}) {
            check_double(v);
            check_double(-v);
        }
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, INFINITY);
    }
}

double parsed(const char* text)
{
    return std::strtod(text, nullptr);
}

constexpr std::uint64_t CHUNK = 1 << 16;

void check_random_bit_patterns(std::uint64_t count)
{
    run_chunks("double: random bit patterns", (count + CHUNK - 1) / CHUNK, CHUNK,
               [](std::uint64_t chunk) {
                   std::mt19937_64 random(chunk);
                   for (std::uint64_t i = 0; i < CHUNK; ++i)
                       check_double(std::bit_cast<double>(random()));
               });
}

// 16 or 17 significant digits, magnitudes 1e-8 to 1e9: what instruments write
void check_measurement_like(std::uint64_t count)
{
    run_chunks("double: measurement-like", (count + CHUNK - 1) / CHUNK, CHUNK,
               [](std::uint64_t chunk) {
                   std::mt19937_64 random(1000000 + chunk);
                   std::uniform_int_distribution<std::uint64_t> digits(1000000000000000,
                                                                       99999999999999999);
                   std::uniform_int_distribution<int> exponent(-8, 8);
                   for (std::uint64_t i = 0; i < CHUNK; ++i) {
                       char text[40];
                       std::uint64_t d = digits(random);
                       std::snprintf(text, sizeof text, "%" PRIu64 "e%d", d,
                                     exponent(random) - (d >= 10000000000000000 ? 16 : 15));
                       check_double(parsed(text));
                   }
               });
}

void check_near_powers_of_ten(int ulps)
{
    run_chunks("double: around every power of ten", 308 + 323 + 1,
               4 * static_cast<std::uint64_t>(ulps + 1),
               [ulps](std::uint64_t chunk) {
                   check_around(nearest_power_of_ten(static_cast<int>(chunk) - 323), ulps);
               });
}

void check_near_midpoints(int per_exponent, int ulps)
{
    run_chunks("double: around 13-digit midpoints", 308 + 323 + 1,
               static_cast<std::uint64_t>(per_exponent) * 4 * (ulps + 1),
               [per_exponent, ulps](std::uint64_t chunk) {
                   std::mt19937_64 random(2000000 + chunk);
                   for (int i = 0; i < per_exponent; ++i)
                       check_around(near_midpoint(random, static_cast<int>(chunk) - 323), ulps);
               });
}

// Every kind of exact tie, one chunk each: below 1e13 by scale, from 1e13 up by the
// number of dropped digits.
void check_ties(int per_kind)
{
    run_chunks("double: exact ties and their neighbours", MAX_TIE_SCALE + 1 + MAX_TIE_DROPPED,
               static_cast<std::uint64_t>(per_kind) * 4 * 2, [per_kind](std::uint64_t chunk) {
                   std::mt19937_64 random(3000000 + chunk);
                   int kind = static_cast<int>(chunk);
                   for (int i = 0; i < per_kind; ++i)
                       check_around(kind <= MAX_TIE_SCALE
                                        ? tie_below_1e13(random, kind)
                                        : tie_from_1e13(random, kind - MAX_TIE_SCALE),
                                    1);
               });
}

void check_subnormals(std::uint64_t count)
{
    run_chunks("double: subnormals", (count + CHUNK - 1) / CHUNK, CHUNK, [](std::uint64_t chunk) {
        std::mt19937_64 random(4000000 + chunk);
        for (std::uint64_t i = 0; i < CHUNK; ++i)
            check_double(std::bit_cast<double>(random() >> 12));
    });
}

void check_every_long()
{
    constexpr std::uint64_t per_chunk = std::uint64_t{1} << 24;
    run_chunks(
        "long: every 32-bit integer", (std::uint64_t{1} << 32) / per_chunk, per_chunk,
        [](std::uint64_t chunk) {
            for (std::uint64_t i = chunk * per_chunk; i < (chunk + 1) * per_chunk; ++i) {
                auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(i));
                char got[MAX_LONG_ITEM + 2];
                char expected[16];
                char* got_end = write_long_item(got, value);
                char* expected_end = std::to_chars(expected, expected + sizeof expected, value).ptr;
                if (got_end - got != expected_end - expected ||
                    std::memcmp(got, expected, static_cast<std::size_t>(got_end - got)) != 0) {
                    char what[32];
                    std::snprintf(what, sizeof what, "long %" PRId32, value);
                    report(what, std::string(got, got_end), std::string(expected, expected_end));
                }
            }
        });
}

// Every 32-bit integer once, in a scattered order so that neighbouring items differ
// in length and sign, in three columns so that every lane ends items both ways.
void check_every_long_several_at_a_time(const BatchPath& path)
{
    constexpr std::uint64_t per_chunk = std::uint64_t{1} << 24;
    constexpr std::size_t block = 4096;  // values, a multiple of every pass
    constexpr std::int32_t columns = 3;
    const std::string name = std::string("long: every 32-bit integer, ") + path.name;
    run_chunks(
        name.c_str(), (std::uint64_t{1} << 32) / per_chunk, per_chunk, [&path](std::uint64_t chunk) {
            std::vector<std::int32_t> values(block);
            std::vector<unsigned char> bytes(block * 4);
            std::vector<char> got(block * (MAX_LONG_ITEM + 2) + path.write_span);
            std::string expected;
            for (std::uint64_t first = chunk * per_chunk; first < (chunk + 1) * per_chunk;
                 first += block) {
                for (std::size_t i = 0; i < block; ++i) {
                    // i * an odd number visits every 32-bit pattern once
                    auto pattern = static_cast<std::uint32_t>((first + i) * 0x9E3779B1u);
                    values[i] = static_cast<std::int32_t>(pattern);
                    std::memcpy(&bytes[4 * i], &pattern, 4);
                }
                std::int32_t column = 1;
                char* end = path.write(got.data(), bytes.data(), block / path.per_pass, columns,
                                       column);
                expected.clear();
                for (std::size_t i = 0; i < block; ++i) {
                    char item[16];
                    char* item_end = std::to_chars(item, item + sizeof item, values[i]).ptr;
                    expected.append(item, item_end);
                    expected += (i + 1) % columns == 0 ? "\r\n" : "\t";
                }
                std::string_view text(got.data(), static_cast<std::size_t>(end - got.data()));
                if (text != expected) {
                    auto at = static_cast<std::size_t>(
                        std::mismatch(text.begin(), text.end(), expected.begin(), expected.end())
                            .first -
                        text.begin());
                    char what[96];
                    std::snprintf(what, sizeof what,
                                  "longs %s from pattern number %" PRIu64 ", at byte %zu",
                                  path.name, first, at);
                    report(what, std::string(text.substr(at, 24)), expected.substr(at, 24));
                }
            }
        });
}

}  // namespace

int main(int argc, char** argv)
{
    thread_count = std::max(1U, std::thread::hardware_concurrency());
    std::uint64_t random_count = 100000000;
    bool longs = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc) {
            random_count = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            thread_count = static_cast<unsigned>(std::max(1L, std::strtol(argv[++i], nullptr, 10)));
        } else if (std::strcmp(argv[i], "--no-longs") == 0) {
            longs = false;
        } else {
            std::fprintf(stderr, "usage: verify_items [--random N] [--threads N] [--no-longs]\n");
            return 2;
        }
    }
    double_paths[0].supported = long_paths[0].supported = avx2_supported();
    double_paths[1].supported = long_paths[1].supported = avx512_supported();
    any_double_path = avx2_supported() || avx512_supported();
    std::printf("%u threads; AVX2 %s, AVX-512 %s\n", thread_count,
                avx2_supported() ? "checked" : "absent", avx512_supported() ? "checked" : "absent");
    auto start = std::chrono::steady_clock::now();
    check_random_bit_patterns(random_count);
    check_measurement_like(random_count / 2);
    check_subnormals(random_count / 10);
    check_near_powers_of_ten(20000);
    check_near_midpoints(5000, 3);
    check_ties(100000);
    if (longs)
        check_every_long();
    for (const BatchPath& path : long_paths)
        if (longs && path.supported)
            check_every_long_several_at_a_time(path);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %" PRIu64 " mismatches, %.1f s\n", total_mismatches == 0 ? "PASS" : "FAIL",
                total_mismatches.load(), seconds);
    return total_mismatches == 0 ? 0 : 1;
}
