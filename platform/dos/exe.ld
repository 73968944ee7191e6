/* QUIRVEN.EXE, a small-model MZ program: the code in one segment, the tables,
   the data and the stack in the next one, each up to 64 KiB. Both segments
   count their offsets from 0, so both sets of sections start at address 0 (the
   data at 16, so that no object has the address of a null pointer), and the
   file's header, made here, needs no relocations: the loader puts SS on the
   data segment, and the start-up copies it into DS and ES. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

HEADER_BYTES = 32;
/* Deep enough for the deepest call chain (the exact midpoint check under the
   converter, the console's formatting) with room for interrupt handlers. */
STACK_BYTES = 8192;

SECTIONS
{
  .header 0 : AT(0) {
    SHORT(0x5A4D)                               /* "MZ" */
    SHORT(__file_bytes % 512)                   /* bytes in the last page */
    SHORT((__file_bytes + 511) / 512)           /* pages of 512 bytes */
    SHORT(0)                                    /* relocations */
    SHORT(HEADER_BYTES / 16)                    /* header paragraphs */
    SHORT(__extra_paragraphs)                   /* memory past the file, at least */
    SHORT(__extra_paragraphs)                   /* and at most: no more is needed */
    SHORT(__data_segment)                       /* SS, from the load segment */
    SHORT(__stack_top)                          /* SP */
    SHORT(0)                                    /* checksum, unused */
    SHORT(_start)                               /* IP */
    SHORT(0)                                    /* CS, from the load segment */
    SHORT(0x1C)                                 /* the empty relocation table */
    SHORT(0)                                    /* not an overlay */
    . = HEADER_BYTES;
  }

  .text 0 : AT(HEADER_BYTES) {
    KEEP(*(.text.start))
    *(.text .text.*)
    . = ALIGN(16);
  }
  __data_segment = SIZEOF(.text) / 16;

  .rodata 16 : AT(HEADER_BYTES + SIZEOF(.text) + 16) { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __file_bytes = HEADER_BYTES + SIZEOF(.text) + ADDR(.data) + SIZEOF(.data);

  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  .stack (NOLOAD) : {
    . = ALIGN(16);
    . += STACK_BYTES;
    __stack_top = .;
  }
  __extra_paragraphs = (__stack_top - (ADDR(.data) + SIZEOF(.data)) + 15) / 16;

  /* Nothing runs before main: no constructors to call. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors would not run: make the object constexpr")
ASSERT(SIZEOF(.text) <= 0x10000, "the code exceeds its 64 KiB segment")
ASSERT(__stack_top <= 0xFFF0, "the tables, the data and the stack exceed their 64 KiB segment")
