# The packages, made by CPack in the build folder. On Linux, `cpack -G DEB`
# makes quirven_<version>_<arch>.deb with the program in /usr/bin and the manual
# page in /usr/share/man/man1, the page compressed as Debian's policy asks. In a
# Windows build, `cpack -G ZIP` makes quirven-<version>-win64.zip (or -win32)
# with quirven.exe, README.txt and MANUAL.txt written for Windows,
# convert_all.bat and the samples (cmake/windows_package.cmake).

set(CPACK_PACKAGE_NAME quirven)
set(CPACK_PACKAGE_VENDOR "QUIRVEN developers")
set(CPACK_PACKAGE_CONTACT "QUIRVEN developers <quirven@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of ZEB number files into TAB-separated text tables")
set(CPACK_PACKAGE_DESCRIPTION
    "quirven reads a ZEB file, a headerless stream of little-endian 8-byte doubles\n"
    "or 4-byte signed integers holding several quantities interleaved, and writes\n"
    "the same numbers as a text table with one group of values per line, separated\n"
    "by TABs, with CR LF line ends. It reports on the console which files it opened\n"
    "and created and how many numbers and rows it wrote.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
else()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The Depends line comes from the libraries the program links, when
  # dpkg-shlibdeps (package dpkg-dev) is there to read them.
  find_program(QUIRVEN_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(QUIRVEN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()

  # Runs in the staging folder after CPack's install, before the package is made.
  find_program(QUIRVEN_GZIP gzip)
  if(QUIRVEN_GZIP)
    set(CPACK_QUIRVEN_GZIP "${QUIRVEN_GZIP}")
    set(CPACK_QUIRVEN_MAN_PAGE "${CMAKE_INSTALL_MANDIR}/man1/quirven.1")
    set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/compress_man_page.cmake")
  endif()
endif()

include(CPack)
