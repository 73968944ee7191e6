# The web package, quirven-<version>-web.zip: one folder with the page
# (web/CMakeLists.txt: index.html, its scripts, the program as text, uPlot and
# its licence), the licence as LICENSE.TXT, the release notes as CHANGES.TXT,
# and the samples with their tables in examples/.

include(${CMAKE_CURRENT_LIST_DIR}/release_texts.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-web")

set(text_dir "${PROJECT_BINARY_DIR}/package-text")
file(MAKE_DIRECTORY "${text_dir}")
quirven_release_texts("${text_dir}" texts)
add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/measurement.zeb ${PROJECT_SOURCE_DIR}/examples/measurement.txt
              ${PROJECT_SOURCE_DIR}/examples/counts.zeb ${PROJECT_SOURCE_DIR}/examples/counts.txt
        DESTINATION examples)
