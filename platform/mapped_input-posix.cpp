#include "platform/mapped_input.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <csignal>
#include <cstdint>

namespace {

int descriptor(FileHandle file)
{
    return static_cast<int>(file);
}

// The window that the calling thread reads in read_in_place, and where a fault
// in it goes back to.
thread_local sigjmp_buf fault_exit;
thread_local volatile std::uintptr_t guarded_from = 0;
thread_local volatile std::uintptr_t guarded_to = 0;

// What SIGBUS did before begin_reading_in_place.
struct sigaction earlier_action;

void on_bus_error(int /*signal*/, siginfo_t* info, void* /*context*/)
{
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (at >= guarded_from && at < guarded_to) {
        guarded_to = 0;
        siglongjmp(fault_exit, 1);
    }
    // Not a fault of reading a window: it comes again as the handler returns,
    // and does what it did before.
    sigaction(SIGBUS, &earlier_action, nullptr);
}

}  // namespace

std::int64_t mappable_bytes(FileHandle file)
{
    struct stat status;
    if (fstat(descriptor(file), &status) != 0 || !S_ISREG(status.st_mode) ||
        lseek(descriptor(file), 0, SEEK_CUR) != 0)
        return -1;
    return static_cast<std::int64_t>(status.st_size);
}

int map_window(FileHandle file, std::int64_t offset, std::size_t size, MappedWindow& window)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || offset % page != 0)
        return -1;
    void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor(file),
                      static_cast<off_t>(offset));
    if (data == MAP_FAILED)
        return -1;
    // Where the system offers them, pages of 2 MiB: a file not yet in memory is
    // then read in large pieces, faster than read() would, and one that is, is
    // mapped with few entries. The window's pages are then mapped in one call
    // instead of a fault each. Where either is not to be had, the pages fault in
    // as they are read.
    madvise(data, size, MADV_HUGEPAGE);
    madvise(data, size, MADV_POPULATE_READ);
    window = {static_cast<const unsigned char*>(data), size};
    return 0;
}

void unmap_window(const MappedWindow& window)
{
    munmap(const_cast<unsigned char*>(window.data), window.size);
}

bool holds_bytes_up_to(FileHandle file, std::int64_t end)
{
    struct stat status;
    return fstat(descriptor(file), &status) == 0 && status.st_size >= end;
}

void begin_reading_in_place()
{
    struct sigaction action = {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &earlier_action);
}

void end_reading_in_place()
{
    sigaction(SIGBUS, &earlier_action, nullptr);
}

int read_in_place(const MappedWindow& window, void (*read)(void* context), void* context)
{
    // The jump back unblocks SIGBUS, which stays blocked while its handler
    // runs: a second fault would otherwise end the program.
    if (sigsetjmp(fault_exit, 1) != 0)
        return -1;
    guarded_from = reinterpret_cast<std::uintptr_t>(window.data);
    guarded_to = guarded_from + window.size;
    read(context);
    guarded_to = 0;
    return 0;
}
