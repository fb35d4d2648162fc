# cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> -P CheckConfigureWithoutTests.cmake
# A packager's configure with BUILD_TESTING=OFF: it must succeed without
# looking for GoogleTest or Google Benchmark, and define no test.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G Ninja -DBUILD_TESTING=OFF
  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configure with BUILD_TESTING=OFF failed:\n${errors}")
endif()
file(STRINGS ${WORK_DIR}/CMakeCache.txt looked_up REGEX "^(GTest|benchmark)_DIR:")
if(looked_up)
  message(FATAL_ERROR "configure with BUILD_TESTING=OFF looked for test libraries: ${looked_up}")
endif()
if(EXISTS ${WORK_DIR}/CTestTestfile.cmake)
  message(FATAL_ERROR "configure with BUILD_TESTING=OFF still defines tests")
endif()
message(STATUS "BUILD_TESTING=OFF: no test libraries looked up, no tests defined")
