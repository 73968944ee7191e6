// write_double_item against the reference item: glibc's exactly rounded "%.12e",
// with the converter's own rule for exact ties from 1e13 up.

#include "conversion/items/double_item.h"
#include "fuzz/console.h"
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
    return 0;
}
