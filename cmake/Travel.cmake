# Helpers that keep every folder's CMakeLists.txt to a few lines.
include_guard(GLOBAL)

set(TRAVEL_WARNINGS -Wall -Wextra)
# GCC 12 reports impossible overlaps of std::string's own inlined copies at -O3 (a literal
# joined to a string, a string assigned a literal); the check finds nothing in our code
# there, so it is off for that compiler only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TRAVEL_WARNINGS -Wno-restrict)
endif()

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
  target_compile_options(${target} PRIVATE ${TRAVEL_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    TRAVEL_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    TRAVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${rel} COMMAND ${target})
  set_tests_properties(${rel} PROPERTIES LABELS ${rel} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(TRAVEL_TARGET ${target} PARENT_SCOPE)
endfunction()

# travel_benchmark(NAME <name> SOURCES <files...> LIBS <targets...>)
function(travel_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(bench_${ARG_NAME} PRIVATE ${TRAVEL_WARNINGS})
  target_link_libraries(bench_${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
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
