# add_dos_program(target exe_name): links target with the DOS run-time
# (platform/dos/) and its linker script, and makes its .EXE beside it:
# QUIRVEN.EXE for the program, the ELF file kept for its symbols.

set(QUIRVEN_DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/exe.ld)

function(add_dos_program target exe_name)
  target_link_libraries(${target} PRIVATE quirven_dos_runtime)
  # One flat image: the ELF file's segments mean nothing, and the two
  # segments' sections share their addresses. The start of the program lies in
  # the start-up's library, which only a reference makes the linker take.
  target_link_options(${target} PRIVATE -T ${QUIRVEN_DOS_LINKER_SCRIPT} -Wl,--no-warn-rwx-segments
                      -Wl,--no-check-sections -Wl,--build-id=none -Wl,--undefined=_start
                      -Wl,-Map,$<TARGET_FILE_DIR:${target}>/${target}.map)
  set_target_properties(${target} PROPERTIES SUFFIX .elf LINK_DEPENDS ${QUIRVEN_DOS_LINKER_SCRIPT})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}>
            $<TARGET_FILE_DIR:${target}>/${exe_name}
    COMMENT "${exe_name} from ${target}.elf")
endfunction()
