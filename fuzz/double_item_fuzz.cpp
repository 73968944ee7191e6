// write_double_item against the reference item: glibc's exactly rounded "%.12e",
// with the converter's own rule for exact ties from 1e13 up; and the paths that
// write several items per pass, where the processor has them, against
// write_double_item on batches made around the value.

#include "conversion/items/avx2_supported.h"
#include "conversion/items/avx512_supported.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "fuzz/console.h"
#include "tests/table_oracle.h"
#include "tools/reference_item.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Eight bytes are the value's bits. With a ninth byte the value is instead the
// double nearest to a decimal that is an exact tie at the thirteenth digit,
// which random bits seldom give: the bits choose its first 13 digits and its
// sign, the ninth byte its power of ten. From 1e13 up many such are exact.
double choose_value(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    if (size <= 8)
        return std::bit_cast<double>(bits);
    char decimal[48];
    std::snprintf(decimal, sizeof decimal, "%s%llu5e%d", bits >> 63 != 0 ? "-" : "",
                  static_cast<unsigned long long>(bits % 10000000000000u), static_cast<std::int8_t>(data[8]));
    return std::strtod(decimal, nullptr);
}

// Eight values around value, each batch path's widest batch: it, its negation,
// its neighbours and its scalings by ten, so that lanes of one batch take the
// paths' different ways (the next decade, a carry, zero, a close call).
void expect_batches_agree(double value)
{
    const double values[8] = {value,
                              -value,
                              std::nextafter(value, 0.0),
                              std::nextafter(value, INFINITY),
                              value * 10,
                              value / 10,
                              0.0,
                              -std::nextafter(value, -INFINITY)};
    std::string items[8];
    for (std::size_t i = 0; i < 8; ++i) {
        char item[MAX_DOUBLE_ITEM + 2];
        items[i].assign(item, write_double_item(item, values[i]));
    }
    const std::string expected = table_of(items, 3);
    struct Path {
        bool supported;
        BatchWriter write;
        std::size_t per_pass;
    };
    const Path paths[] = {{avx2_supported(), write_double_items_avx2, 4},
                          {avx512_supported(), write_double_items_avx512, 8}};
    for (const Path& path : paths) {
        if (!path.supported)
            continue;
        // A block of its own, so that any store past the items' room is caught.
        constexpr std::size_t room = 8 * (MAX_DOUBLE_ITEM + 2) + DOUBLE_ITEMS_AVX512_WRITE_SPAN;
        auto* out = static_cast<char*>(std::malloc(room));
        std::int32_t column = 1;
        char* end = path.write(out, reinterpret_cast<const unsigned char*>(values), 8 / path.per_pass,
                               3, column);
        std::string got(out, end);
        std::free(out);
        if (got != expected) {
            char shown[64];
            std::snprintf(shown, sizeof shown, "%a, %zu a pass", value, path.per_pass);
            std::string shows = shown;
            shows += "\ngot      [" + got + "]";
            shows += "\nexpected [" + expected + "]";
            fail("a batch path differs from write_double_item", shows);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double value = choose_value(data, size);

    // Room for the longest item and for whole-word stores past its end; a block
    // of its own so that any store beyond is caught.
    constexpr std::size_t room = MAX_DOUBLE_ITEM + 32;
    auto* out = static_cast<char*>(std::malloc(room));
    char* end = write_double_item(out, value);
    std::size_t length = static_cast<std::size_t>(end - out);
    if (end < out || length > MAX_DOUBLE_ITEM)
        fail("the item is longer than MAX_DOUBLE_ITEM", std::to_string(length));
    std::string item(out, length);
    std::free(out);

    std::string expected = reference_double_item(value);
    if (item != expected) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%a (%.17g)", value, value);
        fail("write_double_item differs from the oracle",
             std::string(shown) + "\ngot      [" + item + "]\nexpected [" + expected + "]");
    }
    expect_batches_agree(value);
    return 0;
}
