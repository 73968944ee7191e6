// The start of the program. DOS enters at _start with CS on the code segment,
// SS:SP on the stack at the top of the data segment (the header says where),
// and DS and ES on the program segment prefix.

#include "start_up/program_segment.h"

#include "platform/console.h"
#include "platform/dos/int21.h"

#include <cstdint>

unsigned char command_tail[COMMAND_TAIL_BYTES];

// What the console still holds reaches it before the exit code goes to DOS.
extern "C" [[noreturn]] void end_program(int status)
{
    console_flush();
    dos_exit(static_cast<std::uint8_t>(status));
}

// The zeroed data is cleared, the command tail kept, and DS and ES put on the
// data segment, where the compiled code expects every object. ESP gets its
// upper half cleared, as the code's 32-bit addressing needs.
// main gets no words: the start-up words come from the command tail.
extern "C" [[gnu::naked, gnu::section(".text.start")]] void _start()
{
    __asm__(
        "cld\n\t"
        "movl $__stack_top, %esp\n\t"
        "movw %ss, %ax\n\t"
        "movw %ax, %es\n\t"
        "movl $__bss_start, %edi\n\t"
        "movl $__bss_end, %ecx\n\t"
        "subl %edi, %ecx\n\t"
        "xorb %al, %al\n\t"
        "rep stosb\n\t"
        "movl $0x80, %esi\n\t"
        "movl $command_tail, %edi\n\t"
        "movl $0x80, %ecx\n\t"
        "rep movsb\n\t"
        "movw %es, %ax\n\t"
        "movw %ax, %ds\n\t"
        "pushl $0\n\t"  // argv: no words
        "pushl $0\n\t"  // argc
        "calll main\n\t"
        "pushl %eax\n\t"
        "calll end_program");
}
