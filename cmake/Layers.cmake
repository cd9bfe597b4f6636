# gapstride_layer(<target> DIR <folder> [EXCLUDE <subfolder>...] [DEPS <libs>...] [PRIVATE_DEPS <libs>...])
# One static library per layer folder; sources are every .cpp under the folder
# except the listed sub-folders (layers of their own, or parts a build leaves
# out) and files. DEPS are the
# layers its headers build on, passed on to its users; PRIVATE_DEPS are used
# by its sources only (users link them, but do not compile against them).
function(gapstride_layer target)
  cmake_parse_arguments(L "" "DIR" "EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  foreach(ex ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${L_DIR}/${ex}(/|$)")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC gapstride_flags ${L_DEPS})
    if(L_PRIVATE_DEPS)
      target_link_libraries(${target} PRIVATE ${L_PRIVATE_DEPS})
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
  target_compile_definitions(${name} PRIVATE GAPSTRIDE_TEST_TMP="${CMAKE_BINARY_DIR}/test_tmp")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
