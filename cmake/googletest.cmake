# GoogleTest for the tests: the machine's own when building for it; when cross
# compiling, built with the target's compiler from the sources that Debian's
# libgtest-dev installs (the machine's libraries are of no use to another
# system). Sets GTest_FOUND and gives GTest::gtest_main as find_package does.

set(QUIRVEN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the target when cross compiling")

if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest)
  return()
endif()

if(NOT EXISTS "${QUIRVEN_GOOGLETEST_SOURCE}/CMakeLists.txt")
  set(GTest_FOUND FALSE)
  return()
endif()

# Only the library, installed nowhere: `cmake --install` and the packages hold
# the program alone.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# This project's warnings, and -Werror, are for this project's code; what
# GoogleTest's own code draws from a newer compiler is for its authors.
get_directory_property(quirven_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS -w)
add_subdirectory("${QUIRVEN_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${quirven_compile_options}")
set(GTest_FOUND TRUE)
