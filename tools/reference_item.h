#pragma once

// The double item computed the slow, obviously right way, for the tests and the
// verification program: glibc's snprintf rounds exactly with ties to even; from 1e13
// up a tie can only be an integral value below 1e35, every digit of which "%.40e"
// shows, so such ties are found there and rounded away from zero instead.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

inline std::string reference_double_item(double value)
{
    if (std::isnan(value))
        return "               NaN";
    if (std::isinf(value))
        return value < 0 ? "              -Inf" : "               Inf";
    if (value == 0)
        return "0.000000000000e+00";  // either sign

    char text[64];
    std::snprintf(text, sizeof text, "%.12e", value);
    double magnitude = std::fabs(value);
    if (magnitude >= 1e13 && magnitude < 1e35 && magnitude == std::floor(magnitude)) {
        char all[64];  // "d.<40 digits>e+XX"
        std::snprintf(all, sizeof all, "%.40e", magnitude);
        bool tie = all[14] == '5' && std::strspn(all + 15, "0") == 27;
        if (tie) {
            std::string digits = std::string(1, all[0]) + std::string(all + 2, 12);
            auto exponent = static_cast<int>(std::strtol(all + 43, nullptr, 10));
            int i = 12;
            for (; i >= 0 && digits[i] == '9'; --i)
                digits[i] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                ++exponent;
            }
            std::snprintf(text, sizeof text, "%s%c.%se+%02d", value < 0 ? "-" : "", digits[0],
                          digits.c_str() + 1, exponent);
        }
    }
    std::string item = text;
    return item.size() < 18 ? std::string(18 - item.size(), ' ') + item : item;
}
