# cmake -P: configures the unlinked-plugin project in WORK and builds it; the
# link must fail, and for the symbol it left unlinked.
#   -DTOVANA_SOURCE_DIR -DTOVANA_MENUBAR_LIBRARY -DPROJECT_DIR -DWORK
#   -DGENERATOR -DMAKE_PROGRAM -DCXX_COMPILER -DQt6_DIR
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${PROJECT_DIR}" -B "${WORK}" -G "${GENERATOR}"
          "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DQt6_DIR=${Qt6_DIR}"
          "-DTOVANA_SOURCE_DIR=${TOVANA_SOURCE_DIR}" "-DTOVANA_MENUBAR_LIBRARY=${TOVANA_MENUBAR_LIBRARY}"
  RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "The plug-in project did not configure:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}"
  RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(built EQUAL 0)
  message(FATAL_ERROR "A plug-in that uses a symbol it does not link was built:\n${output}")
endif()
if(NOT output MATCHES "undefined reference to [`']tovana::Paths::home\\(\\)'")
  message(FATAL_ERROR "The plug-in failed to build, but not for the unlinked symbol:\n${output}")
endif()
message(STATUS "The plug-in failed to link, as it should:")
string(REGEX MATCH "[^\n]*undefined reference[^\n]*" line "${output}")
message(STATUS "  ${line}")
