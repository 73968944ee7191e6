#pragma once

// Spans written one after the other in calls that each take what the system will
// of several of them: the part of write_spans that every system shares. A call
// may take less than it was given, as a pipe's writes do when a signal stops the
// process; the next call then starts where it ended.

#include "platform/files.h"

#include <cstddef>
#include <cstdint>

// The most spans one call is given (POSIX lets IOV_MAX be that few).
inline constexpr std::size_t MOST_SPANS_A_CALL = 16;

// One call of the system's: writes from the count spans given, in order, as much
// as it takes at once; the bytes taken, or 0 or -1 when it refuses.
using GatherCall = std::int64_t (*)(FileHandle file, const Span* spans, std::size_t count);

// Writes the spans by calls of call until all are written or a call refuses;
// returns how many bytes were taken.
std::size_t write_gathered(FileHandle file, const Span* spans, std::size_t count, GatherCall call);
