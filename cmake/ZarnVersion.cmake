# One project version (project() in the top-level CMakeLists.txt) feeds the
# soname, the Debian packages, the pkg-config file, the CMake package version
# file and the Python module: they all read it from here.
set(ZARN_SOVERSION ${PROJECT_VERSION_MAJOR})
set(ZARN_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated/include)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zarnrobotversion.h.in
  ${ZARN_GENERATED_INCLUDE_DIR}/zarnrobotversion.h @ONLY)
