# Debian packages through CPack, one per install component (cmake/ZarnInstall.cmake):
#   libzarnrobotcontroller<soversion>  runtime  the shared library
#   libzarnrobotcontroller-dev         dev      headers, CMake package, pkg-config file
#   zarn-robot-tools                   tools    the simulator and the command-line programs
#   python3-zarnrobot                  python   the Python module (when it is built)
# `bash scripts/package.sh` builds them into build/packages/ and runs lintian.
set(ZARN_PACKAGE_MAINTAINER "libzarnrobotcontroller maintainers <maintainers@zarnrobot.invalid>"
  CACHE STRING "Maintainer field of the Debian packages")
set(ZARN_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the packages")
set(ZARN_DEBIAN_VERSION ${PROJECT_VERSION}-${ZARN_DEBIAN_REVISION})
set(ZARN_RUNTIME_PACKAGE libzarnrobotcontroller${ZARN_SOVERSION})
string(TIMESTAMP ZARN_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(ZARN_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
set(ZARN_PACKAGE_COMPONENTS runtime dev tools)
if(TARGET _zarnrobot)
  list(APPEND ZARN_PACKAGE_COMPONENTS python)
endif()
set(ZARN_PACKAGE_NAME_runtime ${ZARN_RUNTIME_PACKAGE})
set(ZARN_PACKAGE_NAME_dev libzarnrobotcontroller-dev)
set(ZARN_PACKAGE_NAME_tools zarn-robot-tools)
set(ZARN_PACKAGE_NAME_python python3-zarnrobot)

# Every package carries its copyright file and Debian changelog. They are
# installed only by component installs (CPack), not by `cmake --install`.
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${ZARN_PACKAGING_DIR}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${ZARN_PACKAGING_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${ZARN_PACKAGING_DIR}/changelog
  OUTPUT_FILE ${ZARN_PACKAGING_DIR}/changelog.Debian.gz)
foreach(component ${ZARN_PACKAGE_COMPONENTS})
  set(ZARN_OVERRIDE_PACKAGE ${ZARN_PACKAGE_NAME_${component}})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides.in
    ${ZARN_PACKAGING_DIR}/${component}/lintian/${ZARN_OVERRIDE_PACKAGE} @ONLY)
  install(FILES ${ZARN_PACKAGING_DIR}/copyright ${ZARN_PACKAGING_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ZARN_PACKAGE_NAME_${component}}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${ZARN_PACKAGING_DIR}/${component}/lintian/${ZARN_OVERRIDE_PACKAGE}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# The runtime package's control files: the ldconfig trigger and the symbols
# file, made from the stored ABI list (abi/) after each link of the library.
set(ZARN_SYMBOLS_FILE ${ZARN_PACKAGING_DIR}/runtime/symbols)
set(ZARN_ABI_LIST ${PROJECT_SOURCE_DIR}/abi/${ZARN_RUNTIME_PACKAGE}.symbols)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/triggers ${ZARN_PACKAGING_DIR}/runtime/triggers COPYONLY)
add_custom_command(OUTPUT ${ZARN_SYMBOLS_FILE}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/abi.sh --generate $<TARGET_FILE:zarnrobotcontroller>
          ${ZARN_SYMBOLS_FILE} ${PROJECT_VERSION}
  DEPENDS zarnrobotcontroller ${PROJECT_SOURCE_DIR}/scripts/abi.sh ${ZARN_ABI_LIST}
  VERBATIM)
add_custom_target(zarn_debian_symbols ALL DEPENDS ${ZARN_SYMBOLS_FILE})

# Manual pages of the programs, made from their --help by help2man when it is
# installed (scripts/package.sh installs it).
find_program(ZARN_HELP2MAN help2man)
set(ZARN_MAN_NAME_zarn-controller-sim "controller simulator for libzarnrobotcontroller")
set(ZARN_MAN_NAME_zarnctl "command-line client of a six-axis robot-arm controller")
set(ZARN_MAN_NAME_zarn-view "viewer of a six-axis robot arm driven by libzarnrobotcontroller")
set(man_pages)
foreach(program zarn-controller-sim zarnctl zarn-view)
  if(ZARN_HELP2MAN AND TARGET ${program})
    set(page ${ZARN_PACKAGING_DIR}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZARN_PACKAGING_DIR}/man
      COMMAND sh -c "\"$0\" --no-info --no-discard-stderr --version-string=\"$1\" --name=\"$2\" \"$3\" | gzip -9n > \"$4\""
              ${ZARN_HELP2MAN} ${PROJECT_VERSION} ${ZARN_MAN_NAME_${program}} $<TARGET_FILE:${program}> ${page}
      DEPENDS ${program}
      VERBATIM)
    list(APPEND man_pages ${page})
  endif()
endforeach()
if(man_pages)
  add_custom_target(zarn_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endif()

# cpack packs what was built; it must not start a build of its own (the
# install test runs it beside other tests).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME libzarnrobotcontroller)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZARN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZARN_PACKAGE_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZARN_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZARN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
configure_file(${PROJECT_SOURCE_DIR}/cmake/ZarnDebPostBuild.cmake ${ZARN_PACKAGING_DIR}/postbuild.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${ZARN_PACKAGING_DIR}/postbuild.cmake)
# Dependencies of the binaries from dpkg-shlibdeps; the library itself is
# found in the build tree, and the packages of one build depend on each
# other at exactly this version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

foreach(component ${ZARN_PACKAGE_COMPONENTS})
  string(TOUPPER ${component} C)
  set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${ZARN_PACKAGE_NAME_${component}})
endforeach()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${ZARN_SYMBOLS_FILE} ${ZARN_PACKAGING_DIR}/runtime/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "client library of a six-axis robot-arm controller
libzarnrobotcontroller drives a six-axis robot arm through its controller
over one TCP connection: start-up and shutdown, state and diagnosis,
parameters, board and tool IO, joint, line and track moves with blocking
waits, pause, continue and stop, real-time pushes and robot events through
callbacks. It also computes forward and inverse kinematics, frame
transforms and calibrations locally.

This package holds the shared library.")

set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "client library of a six-axis robot-arm controller - development files
libzarnrobotcontroller drives a six-axis robot arm through its controller
over one TCP connection and computes its kinematics locally.

This package holds the C++ headers (with their reference documentation
comments), the CMake package (find_package(zarnrobotcontroller)) and the
pkg-config file.")

set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(ZARN_TOOL_zarn-controller-sim " - zarn-controller-sim: a controller simulator that speaks the controller
   protocol on a TCP port and moves a simulated arm, so that applications
   run without an arm;")
set(ZARN_TOOL_zarnctl " - zarnctl: a command-line client that runs the library's operations
   against a controller or the simulator;")
set(ZARN_TOOL_zarn-view " - zarn-view: a live 3D view of the arm in the browser.")
set(tool_lines)
foreach(program zarn-controller-sim zarnctl zarn-view)
  if(TARGET ${program})
    string(APPEND tool_lines "\n${ZARN_TOOL_${program}}")
  endif()
endforeach()
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "tools for a six-axis robot-arm controller
Programs around libzarnrobotcontroller:${tool_lines}")
# The view serves three.js from Debian's package at run time.
if(TARGET zarn-view)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS libjs-three)
endif()

set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The extension does not link libpython, so shlibdeps cannot see the interpreter it needs.
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ${ZARN_PYTHON_DEPENDS})
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python 3 module for a six-axis robot-arm controller
The zarnrobot module gives Python programs the whole of
libzarnrobotcontroller: login, state, parameters, IO, moves, kinematics,
pushes and robot events.")

include(CPack)
