include(GNUInstallDirs)

# clientcore_install_library(NAME): installs the library and the headers of
# its folder (internal/ ones included, as public headers include them; tests
# and test support left out) and exports it as clientcore::<name without the
# clientcore_ prefix>, the same name the build tree offers as an alias.
function(clientcore_install_library name)
  string(REGEX REPLACE "^clientcore_" "" short ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${short})
  add_library(clientcore::${short} ALIAS ${name})
  install(TARGETS ${name} EXPORT clientcoreTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub "" "/internal")
    file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}${sub}/*.h ${CMAKE_CURRENT_SOURCE_DIR}${sub}/*.inc)
    list(FILTER headers EXCLUDE REGEX "_test[^/]*$")
    if(headers)
      install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder}${sub})
    endif()
  endforeach()
endfunction()

# clientcore_library(NAME [DEPS dep...] [PRIVATE_DEPS dep...] [TEST_DEPS dep...])
#   A library from every *.cpp of the calling folder except *_test.cpp and
#   *_stress.cpp (folders
#   named internal/ included), plus one test program from the *_test.cpp files,
#   registered with CTest. A folder without sources yet is an interface target.
#   DEPS are the libraries the folder's public headers need (passed on to every
#   consumer); PRIVATE_DEPS are used by the sources only (curl, libzip, PCRE2,
#   ...), so consumers neither see their headers nor compile against them. The
#   folder's own tests see both.
function(clientcore_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/internal/*_test.cpp)
  list(REMOVE_ITEM sources ${tests} "")
  # *_stress.cpp are test programs of their own (clientcore_test ... LABELS tsan).
  list(FILTER sources EXCLUDE REGEX "_stress\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                 $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  clientcore_install_library(${name})
  if(tests)
    clientcore_test(${name}_test SOURCES ${tests}
                    DEPS ${name} ${ARG_PRIVATE_DEPS} ${ARG_TEST_DEPS})
  endif()
endfunction()

# The precompiled GoogleTest/GoogleMock header the test programs share; made
# on first use. Its flags are those of every test program (the project's
# options and the GoogleTest definitions), which a shared PCH requires.
function(clientcore_test_pch)
  if(TARGET clientcore_test_pch)
    return()
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/clientcore_test_pch.cpp "// the precompiled test headers\n")
  add_library(clientcore_test_pch OBJECT ${PROJECT_BINARY_DIR}/clientcore_test_pch.cpp)
  target_link_libraries(clientcore_test_pch PRIVATE clientcore_platform GTest::gmock GTest::gtest)
  # GoogleTest/GoogleMock (about 3 s of parsing per test source), Boost.JSON
  # and Describe, which json_mapper.h brings into every bundle and program
  # test (about 2 s), and the standard headers nearly every test includes.
  clientcore_test_code(clientcore_test_pch)
  target_precompile_headers(clientcore_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <boost/json/value.hpp> <boost/describe.hpp>
    <fmt/format.h> <algorithm> <chrono> <filesystem> <functional> <map> <memory>
    <optional> <string> <string_view> <thread> <unordered_map> <vector>)
endfunction()

# clientcore_test_code(NAME): the compile options of test code (test programs,
# their precompiled header, the test servers).
#
# GCC 12 reports -Warray-bounds and -Wstringop-overflow inside std::string's
# memcpy where no bound is crossed (GCC bug 105651), and the precompiled header
# changes its inlining enough to bring such reports to test sources that
# compile cleanly without it. Test code leaves those two warnings out on GCC
# before 13; the libraries keep them.
#
# The sanitizer builds compile test code at -O0: the same instrumentation of
# every access, 40 % less compile time than -O1, and the libraries under test
# keep -O1. Warnings that need the optimiser's data flow are still checked on
# the same sources by the -O2 build.
function(clientcore_test_code name)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
  if(CLIENTCORE_SANITIZE OR CLIENTCORE_TSAN)
    target_compile_options(${name} PRIVATE -O0)
  endif()
endfunction()

# clientcore_test(NAME SOURCES src... DEPS dep... [LABELS label...])
#   One CTest entry per test program, which runs all of its tests twice in a
#   shuffled order, so that a test leaning on state another test left behind
#   fails; ctest -j runs the programs in parallel. Only failures and the seed
#   of the order are printed (rerun one with --gtest_random_seed=SEED).
#   The common test headers come precompiled: one header built once
#   (clientcore_test_pch) and reused by every test program.
function(clientcore_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  clientcore_test_pch()
  target_precompile_headers(${name} REUSE_FROM clientcore_test_pch)
  clientcore_test_code(${name})
  if("tsan" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY CLIENTCORE_TSAN_TESTS ${name})
  endif()
  add_test(NAME ${name}
           COMMAND ${name} --gtest_shuffle --gtest_repeat=2 --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
