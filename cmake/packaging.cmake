# The packages, made by CPack in the build folder, named and versioned by the
# project's own version (project() in CMakeLists.txt). On Linux, `cpack -G DEB`
# makes quirven_<version>_<arch>.deb (cmake/debian_package.cmake). In a
# Windows build, `cpack -G ZIP` makes quirven-<version>-win64.zip (or -win32)
# with quirven.exe, its text files written for Windows, convert_all.bat and the
# samples (cmake/windows_package.cmake). A DOS build makes
# quirven-<version>-dos.zip (cmake/dos_package.cmake), a WASI build
# quirven-<version>-web.zip, the web page (cmake/web_package.cmake).

# Whoever builds the package for others puts their own name and address here:
# cmake -DQUIRVEN_MAINTAINER="Name <address>". The default's domain is one
# reserved for examples, so that no stranger receives the mail.
set(QUIRVEN_MAINTAINER "QUIRVEN developers <quirven@example.org>" CACHE STRING
    "The packages' maintainer, \"Name <address>\"")

set(CPACK_PACKAGE_NAME quirven)
set(CPACK_PACKAGE_VENDOR "QUIRVEN developers")
set(CPACK_PACKAGE_CONTACT "${QUIRVEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of ZEB number files into TAB-separated text tables")
set(CPACK_PACKAGE_DESCRIPTION
    "quirven reads a ZEB file, a headerless stream of little-endian 8-byte doubles\n"
    "or 4-byte signed integers holding several quantities interleaved, and writes\n"
    "the same numbers as a text table with one group of values per line, separated\n"
    "by TABs, with CR LF line ends. It reports on the console which files it opened\n"
    "and created and how many numbers and rows it wrote.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

if(DOS)
  include(${CMAKE_CURRENT_LIST_DIR}/dos_package.cmake)
elseif(WASI)
  include(${CMAKE_CURRENT_LIST_DIR}/web_package.cmake)
elseif(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
endif()

include(CPack)
