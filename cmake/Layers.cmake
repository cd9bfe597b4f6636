# gapstride_layer(<target> DIR <folder> [EXCLUDE <subfolder>...] [DEPS <libs>...])
# One static library per layer folder; sources are every .cpp under the folder
# except the listed sub-folders, which are layers of their own.
function(gapstride_layer target)
  cmake_parse_arguments(L "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  foreach(ex ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${L_DIR}/${ex}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC gapstride_flags ${L_DEPS})
    list(LENGTH sources count)
    if(count GREATER 3)
      gapstride_pch(${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE gapstride_flags ${L_DEPS})
  endif()
endfunction()

# gapstride_tests(<layer-folder> <libs>...): one GoogleTest program per layer.
function(gapstride_tests folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "tests_${folder}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  gapstride_pch(${name} TEST)
  target_compile_definitions(${name} PRIVATE GAPSTRIDE_TEST_TMP="${CMAKE_BINARY_DIR}/test_tmp")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# gapstride_pch(<target> [TEST]): a precompiled header of the heavy headers
# nearly every source includes (the JSON library, through the engine's
# templates, and GoogleTest for test programs). It only saves compile time
# (about half of a clean build); every source still includes what it uses.
# GCC 12 with a precompiled header reports its known false -Warray-bounds on
# std::string("...") + text + "..."; build such text with += instead.
function(gapstride_pch target)
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  set(headers <nlohmann/json.hpp>)
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
