# Test programs: one per test folder, <folder>_tests, made of every
# *_test.cpp in it (a file added later joins on the next build: the glob is
# checked again). The gtest main, the libraries and the debug information are
# linked once per folder instead of once per file; ctest still lists every
# test by its own name (Suite.Test) and runs each in a process of its own.
#
# A program of one file, <folder>_<stem> (e.g. motion_blocking_move_test), is
# built on request only: it links the object that its folder's program
# compiled, so it costs one link.
#
# The files of a folder share a program: their helpers and fixtures stay in
# an anonymous namespace (a name defined twice fails the link; a class
# defined twice would silently be one).
#
# Headers that nearly every test parses (GoogleTest, the standard library, the
# facade, for library tests also the message classes) are precompiled once
# per kind of test and reused by every file of that kind.

set(ZARN_TEST_PCH_COMMON <gtest/gtest.h> <algorithm> <atomic> <chrono> <cmath> <condition_variable> <cstdio>
    <cstdlib> <cstring> <functional> <future> <map> <memory> <mutex> <optional> <sstream> <string> <thread>
    <vector>)

# zarn_test_pch(NAME LIBS libs... HEADERS headers...): an object library that
# only carries the precompiled header; test files of that kind reuse it. Its
# compile options, definitions and kind of code (-fPIC) must equal theirs.
function(zarn_test_pch name)
  cmake_parse_arguments(P "" "" "LIBS;HEADERS" ${ARGN})
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Carries the precompiled header of ${name}.\n")
  add_library(${name} OBJECT ${stub})
  zarn_test_settings(${name} LIBS ${P_LIBS})
  zarn_precompile_headers(${name} PRIVATE ${ZARN_TEST_PCH_COMMON} ${P_HEADERS})
endfunction()

# What every compiled test file gets, and the precompiled header's owner too.
function(zarn_test_settings target)
  cmake_parse_arguments(S "" "" "LIBS;DEFINITIONS" ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src
                             ${PROJECT_SOURCE_DIR}/tests)
  # Tests that read the sources (the public header, shipped data files).
  target_compile_definitions(${target} PRIVATE ZARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ${S_DEFINITIONS})
  target_link_libraries(${target} PRIVATE ${S_LIBS} GTest::gtest Threads::Threads)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# zarn_test_folder(FOLDER
#   [SOURCE_DIR dir]            where its *_test.cpp are (default: ./FOLDER)
#   [PCH target]                the precompiled header to reuse
#   [LIBS libs...]              what the tests link
#   [DEFINITIONS defs...]
#   [DEPENDS targets...]        programs the tests run (built first)
#   [SERIAL stems...]           files whose tests run alone (nothing else of ctest meanwhile)
#   [PROPERTIES props...])      ctest properties of every test
function(zarn_test_folder folder)
  cmake_parse_arguments(T "" "SOURCE_DIR;PCH" "LIBS;DEFINITIONS;DEPENDS;SERIAL;PROPERTIES" ${ARGN})
  if(NOT T_SOURCE_DIR)
    set(T_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${T_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(program ${folder}_tests)
  set(objects)
  set(singles)
  set(serial_suites)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    set(single ${folder}_${stem})
    add_library(${single}_objects OBJECT ${src})
    zarn_test_settings(${single}_objects LIBS ${T_LIBS} DEFINITIONS ${T_DEFINITIONS})
    if(T_PCH)
      zarn_precompile_headers(${single}_objects REUSE_FROM ${T_PCH})
    endif()
    if(T_DEPENDS)
      add_dependencies(${single}_objects ${T_DEPENDS})
    endif()
    list(APPEND objects ${single}_objects)

    add_executable(${single} EXCLUDE_FROM_ALL)
    list(APPEND singles ${single})
    target_link_libraries(${single} PRIVATE ${single}_objects ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    if(stem IN_LIST T_SERIAL)
      # The suites of that file, as its TEST lines name them.
      file(STRINGS ${src} lines REGEX "^TEST(_F|_P)?\\(")
      foreach(line ${lines})
        string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
        list(APPEND serial_suites ${suite}.*)
      endforeach()
    endif()
  endforeach()

  add_executable(${program})
  target_link_libraries(${program} PRIVATE ${objects} ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # All in build/tests, where the harnesses look for the simulator (../tools).
  set_target_properties(${program} ${singles} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  set(props TIMEOUT 300 ${T_PROPERTIES})
  if(serial_suites)
    list(REMOVE_DUPLICATES serial_suites)
    string(REPLACE ";" ":" filter "${serial_suites}")
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${filter}" PROPERTIES ${props})
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_FILTER "${filter}"
                         PROPERTIES ${props} RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  endif()
endfunction()
