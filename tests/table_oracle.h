#pragma once

// What a table is, as every test of one and the converter's fuzz target expect
// it: each item followed by a TAB, or by CR LF when it is in the last column;
// and how two tables differ. Free of GoogleTest, for the fuzz target.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// The table of items (texts or views of them), the first in column column of
// columns (from 1), which is left at the next item's.
template <typename Items>
std::string table_of(const Items& items, std::int32_t columns, std::int32_t& column)
{
    std::string table;
    for (const auto& item : items) {
        table += item;
        table += column == columns ? "\r\n" : "\t";
        column = column == columns ? 1 : column + 1;
    }
    return table;
}

template <typename Items>
std::string table_of(const Items& items, std::int32_t columns)
{
    std::int32_t column = 1;
    return table_of(items, columns, column);
}

// How many items of a table, or of the start of one, are whole: each ends in
// exactly one TAB or LF.
inline long long whole_items(const std::string& table)
{
    return std::count(table.begin(), table.end(), '\t') + std::count(table.begin(), table.end(), '\n');
}

// Empty when the texts are equal; else where they part, and a little of each
// from there, without printing tables of megabytes.
inline std::string difference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return "";
    auto differs = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    auto at = static_cast<std::size_t>(differs.first - got.begin());
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
           ", from byte " + std::to_string(at) + ": got \"" + got.substr(at, 40) +
           "\", expected \"" + expected.substr(at, 40) + "\"";
}
