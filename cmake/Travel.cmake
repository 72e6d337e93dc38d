# Helpers that keep every folder's CMakeLists.txt to a few lines.
include_guard(GLOBAL)

set(TRAVEL_WARNINGS -Wall -Wextra)
# GCC 12 reports impossible overlaps, out-of-bounds copies and overflowing sizes inside
# std::string's own inlined copies (a literal joined to a moved string, a string assigned a
# literal); which lines it flags changes with what the batch around them inlines. The checks find nothing in
# our code there, so they are off for that compiler only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TRAVEL_WARNINGS -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow)
endif()

# Compile time. Almost all of a translation unit's text is the standard library and our
# platform headers, parsed again for each .cpp: each library and test folder is compiled in a
# few large batches (unity build), and the standard library and GoogleTest come from
# precompiled headers shared by every target. Both are options so that a developer who edits
# one file can build it alone (-DTRAVEL_UNITY=OFF). In a batch the .cpp files of one folder
# share one translation unit: a helper in an anonymous namespace or a `static` function needs
# a name that is unique in its folder (name it after its file); a file that cannot be batched
# sets SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
option(TRAVEL_UNITY "Compile each folder's sources in large batches (unity build)" ON)
set(TRAVEL_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
# A test folder's batches are larger: its files share the heavy headers of the library they
# test, which every batch parses again, and at the tests' lower optimisation that parsing
# weighs more (at -O1 four batches of tests/suite/grid took 165 CPU-seconds, two 124). A
# folder of more files than this is split into batches of equal size, so that no small
# batch parses all the headers again for a file or two.
set(TRAVEL_UNITY_TEST_BATCH 32 CACHE STRING "Most source files per unity batch of a test program")
option(TRAVEL_PCH "Precompile the standard library and GoogleTest headers" ON)

# The test programs' own code is compiled with less optimisation than the libraries it tests:
# the code under test, and so the program the operator runs, stays as the build type says,
# while the tests' own bodies (thousands of expectations, fixtures and helpers) compile in
# about half the time at -Og and run as fast, since their time goes into the libraries. -Og
# keeps the data-flow warnings (uninitialised values) that -O0 would lose, and steps well in
# a debugger. Empty: as the libraries.
set(TRAVEL_TEST_OPTIMIZE -Og CACHE STRING "Optimisation of the test programs' own sources in optimised builds")
set(TRAVEL_TEST_FLAGS $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${TRAVEL_TEST_OPTIMIZE}>)

# The precompiled headers: one for libraries and programs, one for tests. They are compiled
# once, in targets of their own with the common flags, and reused by every other target.
set(TRAVEL_PCH_STD
  <algorithm> <array> <atomic> <cctype> <charconv> <chrono> <cmath> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <initializer_list>
  <limits> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view>
  <type_traits> <unordered_map> <utility> <variant> <vector>)

function(travel_pch_target name)
  if(TARGET ${name})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled header's own translation unit.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_compile_options(${name} PRIVATE ${TRAVEL_WARNINGS} -pthread)
  target_precompile_headers(${name} PRIVATE ${TRAVEL_PCH_STD} ${ARGN})
endfunction()

# Speeds up the compiling of a target: unity batches (BATCH, with TRAVEL_UNITY) and the
# shared precompiled header (with TRAVEL_PCH).
function(travel_speed_up target)
  cmake_parse_arguments(ARG "BATCH;TESTS" "" "" ${ARGN})
  if(TRAVEL_UNITY AND ARG_BATCH)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${TRAVEL_UNITY_BATCH})
    if(ARG_TESTS)
      # Once the folder's CMakeLists.txt has added its sources and taken some out of the batch
      # (a deferred call reads its arguments' variables when it runs: they are put in now).
      cmake_language(EVAL CODE
        "cmake_language(DEFER CALL travel_even_batches [[${target}]] [[${TRAVEL_UNITY_TEST_BATCH}]])")
    endif()
    # GCC warns of a class with a base in an anonymous namespace (a test fixture) unless it
    # is in the main file, which in a batch it no longer is.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(TRAVEL_PCH)
    # A precompiled header serves only units compiled with the same macros: the drawing
    # libraries' pkg-config flags bring -pthread (which defines _REENTRANT) to every folder
    # above them, so every unit gets it.
    target_compile_options(${target} PRIVATE -pthread)
    if(ARG_TESTS)
      travel_pch_target(travel_pch_tests <gtest/gtest.h> <gmock/gmock.h>)
      target_link_libraries(travel_pch_tests PRIVATE GTest::gtest GTest::gmock)
      # GCC takes the optimisation level from a precompiled header over the command line's:
      # the tests' header is compiled at the tests' level.
      target_compile_options(travel_pch_tests PRIVATE ${TRAVEL_TEST_FLAGS})
      target_precompile_headers(${target} REUSE_FROM travel_pch_tests)
    else()
      travel_pch_target(travel_pch)
      target_precompile_headers(${target} REUSE_FROM travel_pch)
    endif()
  endif()
endfunction()

# Sets a target's unity batch size so that its batched sources fall into as few batches as
# Most allows, all of one size.
function(travel_even_batches target Most)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(src IN LISTS sources)
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(src MATCHES "\\.(cpp|cxx|cc)$" AND NOT skip)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    math(EXPR batches "(${count} + ${Most} - 1) / ${Most}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# Target name of a folder: platform/rtl -> platform_rtl, suite/editors-extra -> suite_editors_extra.
function(travel_target_name folder out)
  string(REPLACE "/" "_" name "${folder}")
  string(REPLACE "-" "_" name "${name}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# travel_library(DEPS <targets...> [PUBLIC_LIBS <libs...>])
# One static library from every .cpp of the current folder.
function(travel_library)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  travel_target_name(${folder} target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TRAVEL_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  travel_speed_up(${target} BATCH)
  set(TRAVEL_TARGET ${target} PARENT_SCOPE)
endfunction()

# travel_tests(LIBS <targets...>)
# One GoogleTest executable from every .cpp of the current tests/<folder>, labelled with the folder.
function(travel_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  travel_target_name(${rel} base)
  set(target test_${base})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${TRAVEL_WARNINGS} ${TRAVEL_TEST_FLAGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    TRAVEL_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    TRAVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  travel_speed_up(${target} BATCH TESTS)
  add_test(NAME ${rel} COMMAND ${target})
  set_tests_properties(${rel} PROPERTIES LABELS ${rel} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  list(FIND TRAVEL_TEST_COSTS ${rel} at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET TRAVEL_TEST_COSTS ${at} cost)
    set_tests_properties(${rel} PROPERTIES COST ${cost})
  endif()
  set(TRAVEL_TARGET ${target} PARENT_SCOPE)
endfunction()

# travel_benchmark(NAME <name> SOURCES <files...> LIBS <targets...>)
function(travel_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(bench_${ARG_NAME} PRIVATE ${TRAVEL_WARNINGS})
  target_link_libraries(bench_${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  travel_speed_up(bench_${ARG_NAME})
endfunction()

# travel_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
# With TRAVEL_FUZZ and clang: a libFuzzer binary. Otherwise the target is built with a
# small driver that replays every file of its corpus, and that replay is a test.
function(travel_fuzzer)
  cmake_parse_arguments(ARG "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TRAVEL_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(TRAVEL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    if(TRAVEL_TESTS)
      # -runs=0: only the seeds, once each.
      add_test(NAME fuzz/${ARG_NAME} COMMAND ${target} -runs=0 ${ARG_CORPUS})
      set_tests_properties(fuzz/${ARG_NAME} PROPERTIES LABELS fuzz)
    endif()
  else()
    travel_speed_up(${target})
    target_link_libraries(${target} PRIVATE travel_fuzz_main)
    if(TRAVEL_TESTS)
      add_test(NAME fuzz/${ARG_NAME} COMMAND ${target} ${ARG_CORPUS})
      set_tests_properties(fuzz/${ARG_NAME} PROPERTIES LABELS fuzz)
    endif()
  endif()
endfunction()

# One benchmark program per .cpp of the current bench/<folder>.
function(travel_benchmarks_from_folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/bench ${CMAKE_CURRENT_SOURCE_DIR})
  travel_target_name(${rel} base)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    travel_benchmark(NAME ${base}_${stem} SOURCES ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# One fuzz target per .cpp of the current fuzz/<folder>; the seed inputs of target X are
# in corpus/X/ beside it.
function(travel_fuzzers_from_folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_SOURCE_DIR})
  travel_target_name(${rel} base)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    travel_fuzzer(NAME ${base}_${stem} SOURCES ${src} LIBS ${ARG_LIBS}
                  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${stem})
  endforeach()
endfunction()
