# The API reference: `cmake --build build --target docs` (or
# `bash scripts/docs.sh`, which installs doxygen when missing) writes
# build/docs/html/index.html. Any doxygen warning fails the target.
find_package(Doxygen QUIET)
set(ZARN_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in ${ZARN_DOCS_DIR}/Doxyfile @ONLY)
if(DOXYGEN_FOUND)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZARN_DOCS_DIR}/html
    COMMAND ${DOXYGEN_EXECUTABLE} ${ZARN_DOCS_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E echo "API reference: ${ZARN_DOCS_DIR}/html/index.html"
    WORKING_DIRECTORY ${ZARN_DOCS_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/include/serviceinterface.h ${PROJECT_SOURCE_DIR}/include/zarnrobottypes.h
            ${PROJECT_SOURCE_DIR}/docs/concepts.md
    COMMENT "Building the API reference"
    VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "doxygen is not installed: run bash scripts/docs.sh"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
