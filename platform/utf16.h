#pragma once

// Names and texts between the program's UTF-8 and the UTF-16 of Windows' wide
// calls, for the Windows sources (utf16-win32.cpp). A round trip gives back
// every UTF-16 text unchanged, even a lone surrogate, which a file name on
// Windows may hold: it is written as the three bytes that UTF-8 would give its
// code point.

#include <cstddef>

// UTF-16 units, the terminator included, of the longest name the Windows
// sources handle: a name the program takes (127 characters, at most two units
// each) behind a folder part, as the start-up words make them from wildcards.
inline constexpr std::size_t WIDE_NAME_SIZE = 1024;

// Writes text as UTF-16 into wide, which holds size units, with a terminator.
// Returns 0, or -1 when text is no UTF-8 or does not fit.
int utf16_from_utf8(const char* text, wchar_t* wide, std::size_t size);

// true when text[0, length) is all UTF-8, as utf16_from_utf8 takes it.
bool is_utf8(const char* text, std::size_t length);

// Writes as many whole characters of text[0, length) as fit into wide, which
// holds size units, with no terminator; a byte that begins no UTF-8 sequence
// becomes U+FFFD, the replacement character, so that any text can be shown.
// Sets used to the bytes taken and returns the units written.
std::size_t utf16_from_utf8_part(const char* text, std::size_t length, wchar_t* wide,
                                 std::size_t size, std::size_t& used);

// Writes the count units of wide as UTF-8 into text, which holds size bytes,
// with a terminator. Returns the bytes written before the terminator, or -1
// when they do not fit.
int utf8_from_utf16(const wchar_t* wide, std::size_t count, char* text, std::size_t size);
