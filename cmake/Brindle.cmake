# Target helpers shared by every folder: one library per subsystem folder, one
# GoogleTest program per test folder, one Google Benchmark program per bench file.

set(BRINDLE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(BRINDLE_WERROR)
  list(APPEND BRINDLE_WARNINGS -Werror)
endif()
# GCC 12 at -O3 takes std::string's operator+ with a literal for an overlapping
# copy (GCC bug 105651, fixed in 13): false, and in every concatenation.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND BRINDLE_WARNINGS $<$<CONFIG:Release>:-Wno-restrict>)
endif()

# brindle_library(NAME [DIR dir] DEPS ...): every .cpp under DIR (default: the
# calling folder) becomes a static library; include root is src/.
function(brindle_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${BRINDLE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(BRINDLE_FUZZ)
    # Fuzzers need coverage of the libraries they drive, not only of their own source.
    # clang-14's function-type check cannot compile some coroutines ("Cannot represent
    # a difference across sections"), so that one check is left out.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function)
  endif()
endfunction()

# brindle_test(NAME DEPS ... [LABELS ...] [WINDOW_CASES FILTER]): every .cpp in
# the calling folder is one GoogleTest program; each test case is registered
# with CTest. WINDOW_CASES names (as a gtest filter) the cases of an otherwise
# windowless program that use the X display: they get the "window" label and
# wait for the display as the window programs' cases do.
function(brindle_test name)
  cmake_parse_arguments(ARG "" "WINDOW_CASES" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${BRINDLE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} brindle_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  # Window cases take turns on the X display (tests/support/DisplayTurn); CTest
  # starts one only when the display is free, so no case spends its time limit
  # waiting for the others' turns.
  set(display_properties)
  if("window" IN_LIST labels)
    set(display_properties RESOURCE_LOCK x_display)
  endif()
  set(sanitizer_properties)
  if(BRINDLE_SANITIZE)
    # Reaches the processes a test starts (shell, servers) as well.
    set(sanitizer_properties ENVIRONMENT_MODIFICATION
        "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt")
  endif()
  set(filter)
  if(ARG_WINDOW_CASES)
    set(filter TEST_FILTER "-${ARG_WINDOW_CASES}")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${ARG_WINDOW_CASES}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "window" TIMEOUT 120 ENVIRONMENT "BRINDLE_BUILD_DIR=${PROJECT_BINARY_DIR}"
                 RESOURCE_LOCK x_display ${sanitizer_properties})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    ${filter}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" TIMEOUT 120 ENVIRONMENT "BRINDLE_BUILD_DIR=${PROJECT_BINARY_DIR}"
               ${display_properties} ${sanitizer_properties})
endfunction()

# brindle_bench(NAME SOURCE DEPS ...): one Google Benchmark program.
function(brindle_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${BRINDLE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# brindle_fuzzer(NAME SOURCE DEPS ...): a libFuzzer target (BRINDLE_FUZZ builds,
# compiled with clang) and a CTest entry labelled "fuzz" that runs it for a
# bounded time (BRINDLE_FUZZ_SECONDS, default 20) from an empty corpus.
function(brindle_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${BRINDLE_WARNINGS} -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  add_dependencies(fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${BRINDLE_FUZZ_SECONDS} -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
