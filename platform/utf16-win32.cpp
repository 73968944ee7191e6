#include "platform/utf16.h"

#include <cstring>

namespace {

struct CodePoint {
    char32_t value;
    int bytes;  // 0: no UTF-8 sequence starts here
};

bool is_surrogate(char32_t c, char32_t first)
{
    return c >= first && c <= first + 0x3FF;
}

// The code point whose sequence starts at p, of left bytes. Overlong forms and
// values past U+10FFFF are refused: they would give two spellings of one name.
// A surrogate is taken, as the round trip of a lone one writes it.
CodePoint decode(const unsigned char* p, std::size_t left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return {lead, 1};
    int bytes = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        bytes = 2, value = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        bytes = 3, value = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        bytes = 4, value = lead & 0x07u, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (left < static_cast<std::size_t>(bytes))
        return {0, 0};
    for (int i = 1; i < bytes; ++i) {
        if ((p[i] & 0xC0u) != 0x80u)
            return {0, 0};
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF)
        return {0, 0};
    return {value, bytes};
}

// Appends c to wide[n], in one unit or two; false when they do not fit below size.
bool put(char32_t c, wchar_t* wide, std::size_t& n, std::size_t size)
{
    if (c >= 0x10000) {
        if (n + 2 > size)
            return false;
        wide[n++] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        wide[n++] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        return true;
    }
    if (n + 1 > size)
        return false;
    wide[n++] = static_cast<wchar_t>(c);
    return true;
}

}  // namespace

int utf16_from_utf8(const char* text, wchar_t* wide, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t left = std::strlen(text);
    std::size_t n = 0;
    while (left > 0) {
        const CodePoint c = decode(p, left);
        // The terminator's place stays free.
        if (c.bytes == 0 || size == 0 || !put(c.value, wide, n, size - 1))
            return -1;
        p += c.bytes;
        left -= static_cast<std::size_t>(c.bytes);
    }
    if (n >= size)
        return -1;
    wide[n] = 0;
    return 0;
}

bool is_utf8(const char* text, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t used = 0; used < length;) {
        const CodePoint c = decode(p + used, length - used);
        if (c.bytes == 0)
            return false;
        used += static_cast<std::size_t>(c.bytes);
    }
    return true;
}

std::size_t utf16_from_utf8_part(const char* text, std::size_t length, wchar_t* wide,
                                 std::size_t size, std::size_t& used)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t n = 0;
    used = 0;
    while (used < length) {
        CodePoint c = decode(p + used, length - used);
        if (c.bytes == 0)
            c = {0xFFFD, 1};
        if (!put(c.value, wide, n, size))
            break;
        used += static_cast<std::size_t>(c.bytes);
    }
    return n;
}

int utf8_from_utf16(const wchar_t* wide, std::size_t count, char* text, std::size_t size)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char16_t>(wide[i]);
        if (is_surrogate(c, 0xD800) && i + 1 < count &&
            is_surrogate(static_cast<char16_t>(wide[i + 1]), 0xDC00)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
            ++i;
        }
        const std::size_t bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (n + bytes >= size)
            return -1;
        if (bytes == 1) {
            text[n++] = static_cast<char>(c);
            continue;
        }
        // The lead byte: as many high bits as bytes, then the top of the value.
        constexpr unsigned char marks[] = {0, 0, 0xC0, 0xE0, 0xF0};
        const std::size_t shift = 6 * (bytes - 1);
        text[n++] = static_cast<char>(marks[bytes] | (c >> shift));
        for (std::size_t s = shift; s > 0; s -= 6)
            text[n++] = static_cast<char>(0x80 | ((c >> (s - 6)) & 0x3F));
    }
    if (n >= size)
        return -1;
    text[n] = 0;
    return static_cast<int>(n);
}
