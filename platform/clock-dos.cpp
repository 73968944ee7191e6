#include "platform/clock.h"

#include "platform/dos/int21.h"

namespace {

constexpr std::int64_t DAY = std::int64_t{24} * 60 * 60 * 1000;

// The time of day when the clock was last read, and the days added since for
// the midnights passed.
std::int64_t last = 0;
std::int64_t days = 0;

}  // namespace

// DOS's time of day (function 2Ch), in hundredths of a second that move at
// each BIOS tick; a run past midnight goes on counting.
std::int64_t clock_milliseconds()
{
    DosRegisters r = {0x2C00, 0, 0, 0, 0, 0};
    int21(r);
    const std::int64_t hours = r.cx >> 8;
    const std::int64_t minutes = r.cx & 0xFF;
    const std::int64_t seconds = r.dx >> 8;
    const std::int64_t hundredths = r.dx & 0xFF;
    const std::int64_t now = (((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths) * 10;
    if (now < last)
        days += DAY;
    last = now;
    return days + now;
}
