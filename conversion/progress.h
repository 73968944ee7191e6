#pragma once

// The line that shows how far a long conversion has come, on the standard
// error where that is a terminal: from about a second into the run, rewritten
// in place a few times a second as the table is written, and erased before
// the summary. Nothing of it reaches the standard output, nor a standard error
// that is a file or a pipe, and where it is not shown it costs one test a
// write.

#include "conversion/data_type.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>

struct Progress {
    bool on;                   // the line may be shown
    std::int64_t value_bytes;  // of a value in the input
    std::int64_t total;        // bytes of the input, or -1 where they are not known
    std::int64_t started;      // the clock's time at the start
    std::int64_t next;         // when the line is next written
    std::size_t shown;         // bytes of the line on the terminal now
};

// A conversion that shows nothing.
inline constexpr Progress NO_PROGRESS = {false, 1, -1, 0, 0, 0};

// The progress of a conversion of in, of values of kind, into table: shown
// where the standard error is a terminal and neither file is one, whose
// texts it would mix with the line.
Progress start_progress(FileHandle in, FileHandle table, DataType kind);

// The conversion has written items: the line is written when its time has
// come. Looks at the clock once, where the line may be shown.
void show_progress(Progress& progress, std::int64_t items);

// Erases the line where it is shown.
void end_progress(Progress& progress);

// The most bytes the text of the line takes.
inline constexpr std::size_t PROGRESS_TEXT_BYTES = 80;

// The text of the line after milliseconds (more than 0) with done bytes of
// the input converted, of total (-1 where not known): how much of it, in per
// cent of the whole where that is known, and at what rate. Returns its length.
std::size_t progress_text(char (&text)[PROGRESS_TEXT_BYTES], std::int64_t done, std::int64_t total,
                          std::int64_t milliseconds);
