include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Install components, one per Debian package (cmake/ZarnPackaging.cmake):
# runtime = the shared library, dev = headers, CMake package and pkg-config
# file, tools = the programs, python = the zarnrobot module.
install(TARGETS zarnrobotcontroller EXPORT zarnrobotcontrollerTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zarnrobotcontroller)
file(GLOB public_headers ${PROJECT_SOURCE_DIR}/include/*.h)
install(FILES ${public_headers} ${ZARN_GENERATED_INCLUDE_DIR}/zarnrobotversion.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zarnrobotcontroller COMPONENT dev)

set(cfgdir ${CMAKE_INSTALL_LIBDIR}/cmake/zarnrobotcontroller)
install(EXPORT zarnrobotcontrollerTargets NAMESPACE zarnrobotcontroller:: DESTINATION ${cfgdir} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zarnrobotcontrollerConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zarnrobotcontrollerConfig.cmake INSTALL_DESTINATION ${cfgdir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zarnrobotcontrollerConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zarnrobotcontrollerConfig.cmake
  ${PROJECT_BINARY_DIR}/zarnrobotcontrollerConfigVersion.cmake DESTINATION ${cfgdir} COMPONENT dev)

# The pkg-config file names its prefix relative to its own folder, so an
# installed tree (or an unpacked package) works wherever it lies.
set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ZARN_PC_PREFIX_FROM_PCDIR /${pcdir} /)
string(REGEX REPLACE "/$" "" ZARN_PC_PREFIX_FROM_PCDIR "${ZARN_PC_PREFIX_FROM_PCDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zarnrobotcontroller.pc.in
  ${PROJECT_BINARY_DIR}/zarnrobotcontroller.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zarnrobotcontroller.pc DESTINATION ${pcdir} COMPONENT dev)
