// write_double_item against glibc's exactly rounded "%.12e", with the converter's
// own rule for exact ties from 1e13 up.

#include "conversion/double_item.h"
#include "fuzz/console.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string padded(const std::string& text)
{
    return text.size() < 18 ? std::string(18 - text.size(), ' ') + text : text;
}

// From 1e13 up the first dropped digit alone decides, so an exact tie rounds away
// from zero where glibc goes to even. A tie there needs an integral value below
// 1e35, and "%.40e" shows every digit of those.
bool round_tie_away(double value, std::string& text)
{
    char all[64];
    std::snprintf(all, sizeof all, "%.40e", std::fabs(value));
    const char* e = std::strchr(all, 'e');
    int exponent = static_cast<int>(std::strtol(e + 1, nullptr, 10));
    if (exponent < 13 || exponent > 34)
        return false;
    std::string digits = all[0] + std::string(all + 2, static_cast<std::size_t>(e - all - 2));  // 41 digits
    if (digits[13] != '5' || digits.find_first_not_of('0', 14) != std::string::npos)
        return false;
    std::string kept = digits.substr(0, 13);
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9')
        kept[--i] = '0';
    if (i == 0) {
        kept = "1" + kept.substr(0, 12);
        ++exponent;
    } else {
        ++kept[i - 1];
    }
    text = (std::signbit(value) ? "-" : "") + kept.substr(0, 1) + "." + kept.substr(1) + "e+" +
           std::to_string(exponent);
    return true;
}

std::string expected_item(double value)
{
    if (std::isnan(value))
        return padded("NaN");
    if (std::isinf(value))
        return padded(value < 0 ? "-Inf" : "Inf");
    if (value == 0)
        return "0.000000000000e+00";
    std::string text;
    if (!round_tie_away(value, text)) {
        char exact[32];
        std::snprintf(exact, sizeof exact, "%.12e", value);
        text = exact;
    }
    return padded(text);
}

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

    std::string expected = expected_item(value);
    if (item != expected) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%a (%.17g)", value, value);
        fail("write_double_item differs from the oracle",
             std::string(shown) + "\ngot      [" + item + "]\nexpected [" + expected + "]");
    }
    return 0;
}
