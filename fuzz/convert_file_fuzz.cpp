// convert_file on arbitrary input files: the table read back must hold one item
// per whole value, in order, each close to its value, with TABs and CR LF where
// the column count puts them (table_oracle.h), and the console must count them
// right.
//
// The input's first bytes choose the run:
//   byte 0, bit 0: the kind (Double or Long)
//   byte 0, bit 1: repeat the data 1 + byte 5 times, to cross the converter's
//                  buffer boundaries
//   byte 0, bit 2: a column count from the whole of bytes 1-4, else 1 to 8
// The rest is the data.

#include "conversion/convert_file.h"
#include "conversion/items/zeb_values.h"
#include "fuzz/console.h"
#include "tests/table_oracle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

namespace {

constexpr std::size_t header_size = 6;

std::string folder()
{
    // In memory where the system offers it: every input is a new file.
    static std::string path;
    if (path.empty()) {
        for (std::string pattern : {"/dev/shm/quirven-fuzz-XXXXXX", "/tmp/quirven-fuzz-XXXXXX"}) {
            if (mkdtemp(pattern.data()) != nullptr) {
                path = pattern;
                break;
            }
        }
        if (path.empty())
            fail("cannot make a scratch folder", "");
        std::atexit([] {
            std::remove((path + "/in.zeb").c_str());
            std::remove((path + "/out.txt").c_str());
            rmdir(path.c_str());
        });
    }
    return path;
}

void write_whole(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        fail("cannot write the input", path);
}

std::string read_whole(const std::string& path)
{
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        fail("cannot read the table", path);
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

bool all_digits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A checked item as a terminated text for the strto* functions, without a heap
// block per item.
using Text = std::array<char, 32>;

Text terminated(std::string_view item)
{
    Text text{};
    std::memcpy(text.data(), item.data(), std::min(item.size(), text.size() - 1));
    return text;
}

// -?d.dddddddddddde[+-]dd(d)
bool scientific_form(std::string_view body)
{
    if (!body.empty() && body[0] == '-')
        body.remove_prefix(1);
    return body.size() >= 18 && body.size() <= 19 && body[0] >= '1' && body[0] <= '9' && body[1] == '.' &&
           all_digits(body.substr(2, 12)) && body[14] == 'e' && (body[15] == '+' || body[15] == '-') &&
           all_digits(body.substr(16));
}

bool double_item_fits(std::string_view item, double value)
{
    if (std::isnan(value))
        return item == "               NaN";
    if (std::isinf(value))
        return item == (value > 0 ? "               Inf" : "              -Inf");
    if (value == 0)
        return item == "0.000000000000e+00";
    std::size_t spaces = item.find_first_not_of(' ');
    if (spaces == std::string_view::npos || (spaces > 0 && item.size() != 18))
        return false;
    std::string_view body = item.substr(spaces);
    if (!scientific_form(body) || (body[0] == '-') != (value < 0))
        return false;
    const Text text = terminated(body);
    // Within half a unit of the thirteenth digit; the 64-bit significand of
    // strtold keeps its own rounding a million times below that.
    long double unit = std::pow(10.0L, std::strtol(std::strchr(text.data(), 'e') + 1, nullptr, 10) - 12);
    long double error = std::fabs(std::strtold(text.data(), nullptr) - value);
    return error <= unit * 0.500001L;
}

bool long_item_fits(std::string_view item, std::int32_t value)
{
    std::string_view digits = !item.empty() && item[0] == '-' ? item.substr(1) : item;
    if (item != "0" && (!all_digits(digits) || digits[0] == '0' || digits.size() > 10))
        return false;
    return std::strtoll(terminated(item).data(), nullptr, 10) == value;
}

struct Run {
    DataType kind;
    std::int32_t sl;
    std::string data;
};

Run choose(const std::uint8_t* bytes, std::size_t size)
{
    std::uint8_t flags = bytes[0];
    std::uint32_t wide = static_cast<std::uint32_t>(bytes[1]) | static_cast<std::uint32_t>(bytes[2]) << 8 |
                         static_cast<std::uint32_t>(bytes[3]) << 16 |
                         static_cast<std::uint32_t>(bytes[4]) << 24;
    Run run;
    run.kind = (flags & 1) != 0 ? Long : Double;
    run.sl =
        (flags & 4) != 0 ? static_cast<std::int32_t>(wide & 0x7fffffff) : static_cast<std::int32_t>(wide % 8);
    if (run.sl == 0)
        run.sl = (flags & 4) != 0 ? INT32_MAX : 8;
    std::string piece(reinterpret_cast<const char*>(bytes) + header_size, size - header_size);
    std::size_t copies = (flags & 2) != 0 ? 1 + std::size_t{bytes[5]} : 1;
    for (std::size_t i = 0; i < copies; ++i)
        run.data += piece;
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < header_size)
        return -1;
    start_console_capture();
    const Run run = choose(bytes, size);
    const std::string in = folder() + "/in.zeb";
    const std::string out = folder() + "/out.txt";
    write_whole(in, run.data);

    take_console_output();
    convert_file(in.c_str(), out.c_str(), run.sl, run.kind);
    const std::string printed = take_console_output();
    const std::string table = read_whole(out);

    const std::size_t value_bytes = value_size(run.kind);
    const std::int64_t values = static_cast<std::int64_t>(run.data.size() / value_bytes);
    const std::string summary = "Otevren soubor " + in + "\nVytvoren soubor " + out + "\nZapsano " +
                                std::to_string(values) + " cisel do " + std::to_string(values / run.sl) +
                                " radku\n";
    if (printed != summary)
        fail("the console differs", printed + "--- expected:\n" + summary);

    // Each item checked against its value, wherever it ends; then the whole
    // table against the one these items make.
    std::vector<std::string_view> items;
    std::size_t at = 0;
    for (std::int64_t i = 0; i < values; ++i) {
        std::size_t end = at;
        while (end < table.size() && table[end] != '\t' && table[end] != '\r')
            ++end;
        if (end == table.size())
            fail("the table ends early", "item " + std::to_string(i));
        std::string_view item = std::string_view(table).substr(at, end - at);
        const auto* value =
            reinterpret_cast<const unsigned char*>(run.data.data()) + static_cast<std::size_t>(i) * value_bytes;
        bool fits = run.kind == Double ? double_item_fits(item, load_double(value))
                                       : long_item_fits(item, load_long(value));
        if (!fits)
            fail("an item does not show its value",
                 "item " + std::to_string(i) + " [" + std::string(item) + "]");
        items.push_back(item);
        at = end + (table[end] == '\t' ? 1 : 2);
    }
    const std::string expected = table_of(items, run.sl);
    if (table != expected)
        fail("the separators differ, or the table holds more than the items", difference(table, expected));
    return 0;
}
