# DOS in real mode on a 386 or later, as one small-model MZ .EXE, with Debian's
# i686 cross compiler (g++-i686-linux-gnu) and its binutils:
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/dos.cmake
#
# -m16 makes 32-bit code that runs in a 16-bit segment, operand and address
# prefixes added: one segment of up to 64 KiB for the code, and one for the
# data and the stack (platform/dos/exe.ld). The host g++ would do too, but its -m16 needs the 32-bit headers
# of g++-multilib, which cannot be installed beside the i686 cross compiler.
# There is no C or C++ library: the program brings the few functions it needs
# (platform/dos/), and no coprocessor is needed, as the formatting
# is integer arithmetic.
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_OBJCOPY i686-linux-gnu-objcopy)
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -mno-80387 -ffreestanding -fno-exceptions -fno-rtti -fno-pic \
-fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics \
-ffunction-sections -fdata-sections")
# Small beats fast here: the segment is the limit, and INT 21h the pace.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -Wl,--gc-sections")
# A test program cannot be linked without the program's own start-up.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE NEVER)
