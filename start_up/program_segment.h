#pragma once

// What the start-up keeps of the program segment prefix, which lies outside the
// data segment where the compiled code can reach it.

#include <cstddef>

// The command tail as DOS left it at offset 80h of the prefix: its length, the
// characters typed after the program's name, and a CR.
inline constexpr std::size_t COMMAND_TAIL_BYTES = 128;
// A declaration alone, which clang-tidy 14 takes for a definition.
extern unsigned char command_tail[COMMAND_TAIL_BYTES];  // NOLINT(bugprone-dynamic-static-initializers)
