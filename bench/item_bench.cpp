// Nanoseconds per value for the item formatters, side by side with the standard
// library on the same values: writes a run of items one after another into a
// buffer, the way the converter does.
//
// The data sets are made from fixed seeds, so every run formats the same values.

#include "conversion/items/avx2_supported.h"
#include "conversion/items/avx512_supported.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "conversion/items/long_item.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/items/long_items_avx512.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// 16384 values a set. Being a multiple of 4, 8 and 16, it leaves no remainder in run_batches,
// which would drop values short of a full pass yet still count them in the time per value.
constexpr std::size_t VALUES = 1 << 14;

// Draws raw 64-bit patterns and throws away infinities and NaNs, about one draw in 2048, so the
// loop runs until count finite values are in hand. Exponents come out evenly spread, with
// subnormals and both signs among them.
std::vector<double> finite_bit_patterns(std::uint64_t seed, std::size_t count)
{
    std::mt19937_64 random(seed);
    std::vector<double> values;
    while (values.size() < count) {
        auto value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

// What instruments write: 16 or 17 significant digits, magnitudes 1e-8 to 1e9, either
// sign; and one value in five any finite bit pattern.
std::vector<double> measurement_like()
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> significand(1, 10);
    std::uniform_int_distribution<int> exponent(-8, 8);
    // 16384 / 5 gives 3276 patterns, just enough: the last index that takes one is 16379, which
    // reads patterns[3275].
    std::vector<double> patterns = finite_bit_patterns(6, VALUES / 5);
    std::vector<double> values;
    for (std::size_t i = 0; i < VALUES; ++i) {
        if (i % 5 == 4) {
            values.push_back(patterns[i / 5]);
        } else {
            // A significand from 1 up to 10 times a power from 1e-8 to 1e8 gives the stated range;
            // the sign comes from the low bit of a separate draw.
            double value = significand(random) * std::pow(10.0, exponent(random));
            values.push_back(random() & 1 ? value : -value);
        }
    }
    return values;
}

std::vector<double> random_bit_patterns()
{
    return finite_bit_patterns(2, VALUES);
}

// Counts and indices: 1 to 15 digits, as many of each length, one in four negative.
std::vector<double> integral()
{
    std::mt19937_64 random(3);
    std::vector<double> values;
    for (std::size_t i = 0; i < VALUES; ++i) {
        double limit = std::pow(10.0, static_cast<int>(random() % 15) + 1);
        // The shift leaves 53 bits, which a double holds exactly, and ldexp scales them to a
        // fraction below 1. With a limit of 1000, a fraction of 0.5 gives 500. The result stays
        // below 10^15, where doubles hold every whole number.
        double value = std::floor(std::ldexp(static_cast<double>(random() >> 11), -53) * limit);
        // Negating a zero here gives negative zero, so the set can hold that case too.
        values.push_back(random() % 4 == 0 ? -value : value);
    }
    return values;
}

// Covers the whole 32-bit range, the most negative value included. About 95 in 100 of such values
// have nine or ten digits, so this set hardly varies the item length; mixed_length_longs does
// that.
std::vector<std::int32_t> uniform_longs()
{
    std::mt19937 random(4);
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i < VALUES; ++i)
        values.push_back(static_cast<std::int32_t>(random()));
    return values;
}

// 1 to 10 digits, as many of each length, either sign.
std::vector<std::int32_t> mixed_length_longs()
{
    std::mt19937 random(5);
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i < VALUES; ++i) {
        // The mask keeps 31 bits and the shift drops 0 to 30 of them, so the magnitude lies
        // between 0 and 2147483647 and its negation below cannot overflow.
        std::int32_t magnitude =
            static_cast<std::int32_t>(random() & 0x7FFFFFFF) >> (random() % 31);
        values.push_back(random() & 1 ? magnitude : -magnitude);
    }
    return values;
}

// Times a writer that takes one value at a time. Each call must return the end of its item, where
// the next one starts, so the items lie end to end. The room is the most bytes a value may take;
// nothing checks it while writing.
template <typename Value, typename Write>
void run(benchmark::State& state, const std::vector<Value>& values, std::size_t room, Write write)
{
    std::vector<char> buffer(values.size() * room + 64);
    for (auto _ : state) {
        char* out = buffer.data();
        for (Value value : values)
            out = write(out, value);
        // Without these two calls the compiler could drop stores that nobody reads, and the loop
        // would time nothing.
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // The rate is values times iterations over elapsed time, and kInvert turns it into time per
    // value, in seconds: 16384 values in 100 iterations over 8.192 ms give 5e-9, which the console
    // shows as 5n.
    state.counters["ns_per_value"] = benchmark::Counter(
        static_cast<double>(values.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

char* quirven_double(char* out, double value)
{
    return write_double_item(out, value);
}

// The longest result, such as -1.234567890123e-300, has 20 characters, so 32 bytes always suffice
// and the error code needs no look. Unlike the snprintf format, this pads nothing.
char* to_chars_double(char* out, double value)
{
    return std::to_chars(out, out + 32, value, std::chars_format::scientific, 12).ptr;
}

// Pads to 18 characters. The count returned leaves out the terminating null, so the next item
// overwrites it.
char* snprintf_double(char* out, double value)
{
    return out + std::snprintf(out, 32, "%18.12e", value);
}

char* quirven_long(char* out, std::int32_t value)
{
    return write_long_item(out, value);
}

// At most 11 characters, as in -2147483648, so the 16 bytes cannot run out.
char* to_chars_long(char* out, std::int32_t value)
{
    return std::to_chars(out, out + 16, value).ptr;
}

// The converter's paths on AVX2 and AVX-512 processors: several items per pass,
// each with its separator, in two columns.
template <typename Value>
void run_batches(benchmark::State& state, const std::vector<Value>& values, std::size_t per_pass,
                 BatchWriter write)
{
    // More than the longest lines need, 13 bytes for a long and 26 for a double, with slack at the
    // end for whole-word stores.
    std::vector<char> buffer(values.size() * 32 + 64);
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (auto _ : state) {
        // Set afresh in each iteration, so every run starts a row at column 1 and writes the same
        // text.
        std::int32_t column = 1;
        // The count is in passes, not values: 16384 doubles at 4 a pass make 4096.
        char* out = write(buffer.data(), bytes, values.size() / per_pass, 2, column);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_value"] = benchmark::Counter(
        static_cast<double>(values.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Value>
struct DataSet {
    const char* name;
    std::vector<Value> values;
};

template <typename Value>
struct ItemWriter {
    const char* name;
    char* (*write)(char*, Value);
};

// A path for several values at once. The per_pass count must match what write consumes in a pass,
// and write may run only where supported says yes, since the processor faults on instructions it
// lacks.
struct BatchPath {
    const char* name;
    bool (*supported)();
    std::size_t per_pass;
    BatchWriter write;
};

// Every writer on every set, and the several-at-a-time paths the processor has.
// The sets, writers and paths must outlive the run.
template <typename Value, std::size_t SETS, std::size_t WRITERS, std::size_t PATHS>
void register_kind(const char* kind, const DataSet<Value> (&sets)[SETS],
                   const ItemWriter<Value> (&writers)[WRITERS], std::size_t room,
                   const BatchPath (&paths)[PATHS])
{
    for (const auto& set : sets) {
        // Names read kind, set, writer, as in double/integral/to_chars, so a filter can pick any
        // of the three.
        std::string prefix = std::string(kind) + "/" + set.name + "/";
        for (const auto& writer : writers)
            benchmark::RegisterBenchmark((prefix + writer.name).c_str(),
                                         [&set, &writer, room](benchmark::State& state) {
                                             run(state, set.values, room, writer.write);
                                         });
        // A path the processor lacks is not registered at all, so it is absent from the results
        // rather than failing.
        for (const auto& path : paths)
            if (path.supported())
                benchmark::RegisterBenchmark((prefix + path.name).c_str(),
                                             [&set, &path](benchmark::State& state) {
                                                 run_batches(state, set.values, path.per_pass,
                                                             path.write);
                                             });
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Static because the registered lambdas keep references into these arrays and run only later,
    // in RunSpecifiedBenchmarks.
    static const DataSet<double> double_sets[] = {
        {"measurement_like", measurement_like()},
        {"random_bit_patterns", random_bit_patterns()},
        {"integral", integral()},
    };
    static const DataSet<std::int32_t> long_sets[] = {
        {"uniform", uniform_longs()},
        {"mixed_lengths", mixed_length_longs()},
    };
    static const ItemWriter<double> double_writers[] = {
        {"quirven", quirven_double},
        {"to_chars", to_chars_double},
        {"snprintf", snprintf_double},
    };
    static const ItemWriter<std::int32_t> long_writers[] = {
        {"quirven", quirven_long},
        {"to_chars", to_chars_long},
    };
    // 4 doubles are 32 bytes, one AVX2 register, and 8 are 64 bytes, one AVX-512 register; the
    // longs below fill the same widths with twice as many values.
    static const BatchPath double_paths[] = {
        {"quirven_avx2_with_separators", avx2_supported, 4, write_double_items_avx2},
        {"quirven_avx512_with_separators", avx512_supported, 8, write_double_items_avx512},
    };
    static const BatchPath long_paths[] = {
        {"quirven_avx2_with_separators", avx2_supported, 8, write_long_items_avx2},
        {"quirven_avx512_with_separators", avx512_supported, 16, write_long_items_avx512},
    };
    // Room per value: 32 bytes for a double and 16 for a long, matching the limits the library
    // wrappers pass.
    register_kind("double", double_sets, double_writers, 32, double_paths);
    register_kind("long", long_sets, long_writers, 16, long_paths);

    // Takes the library's own flags out of argv, so whatever remains is unknown and ends the
    // program with 1 before anything is timed.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
