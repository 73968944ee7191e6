# The Debian package: the program in /usr/bin, the manual page in
# /usr/share/man/man1, and in /usr/share/doc/quirven the licence as
# `copyright`, in Debian's machine-readable format, and the release notes as
# `changelog.gz`, in the form of a Debian changelog. Both are made at build
# time from LICENSE and CHANGELOG.md; `cmake --install` puts them into
# share/doc/quirven too, the changelog uncompressed.

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Depends line comes from the libraries the program links, when
# dpkg-shlibdeps (package dpkg-dev) is there to read them.
find_program(QUIRVEN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUIRVEN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(debian_dir "${PROJECT_BINARY_DIR}/debian")
set(copyright_script "${CMAKE_CURRENT_LIST_DIR}/debian_copyright.cmake")
set(changelog_script "${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake")
# The changelog is signed by the maintainer: this file changes with them, and
# the changelog is made again.
file(CONFIGURE OUTPUT "${debian_dir}/maintainer" CONTENT "${QUIRVEN_MAINTAINER}\n")
add_custom_command(OUTPUT "${debian_dir}/copyright"
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DNAME=QUIRVEN
          -DOUT=${debian_dir}/copyright -P ${copyright_script}
  DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE" "${copyright_script}"
  COMMENT "Debian copyright file from LICENSE"
  VERBATIM)
add_custom_command(OUTPUT "${debian_dir}/changelog"
  COMMAND ${CMAKE_COMMAND} -DNOTES=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DPACKAGE=${CPACK_PACKAGE_NAME} "-DMAINTAINER=${QUIRVEN_MAINTAINER}"
          -DOUT=${debian_dir}/changelog -P ${changelog_script}
  DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${changelog_script}" "${debian_dir}/maintainer"
  COMMENT "Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(debian_docs ALL DEPENDS "${debian_dir}/copyright" "${debian_dir}/changelog")
install(FILES "${debian_dir}/copyright" "${debian_dir}/changelog"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Runs in the staging folder after CPack's install, before the package is made.
find_program(QUIRVEN_GZIP gzip)
if(QUIRVEN_GZIP AND CMAKE_STRIP)
  set(CPACK_QUIRVEN_GZIP "${QUIRVEN_GZIP}")
  set(CPACK_QUIRVEN_STRIP "${CMAKE_STRIP}")
  set(CPACK_QUIRVEN_COMPRESSED "${CMAKE_INSTALL_MANDIR}/man1/quirven.1"
                               "${CMAKE_INSTALL_DOCDIR}/changelog")
  set(CPACK_QUIRVEN_PROGRAM "${CMAKE_INSTALL_BINDIR}/quirven")
  set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake")
else()
  message(WARNING "gzip or strip not found: the Debian package will not be as Debian's policy asks")
endif()
