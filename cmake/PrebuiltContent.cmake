# GAPSTRIDE_PREBUILT_CONTENT: the build folder of another tree of the same
# sources whose content this tree copies instead of making it again. The
# sanitizer and fuzz trees use the plain tree's: the content tool and the
# packer are the same programs in every tree, and running them with
# sanitizers or clang only costs time (their code is checked by the content
# and bundle tests of each suite instead).
#
# Included from content/CMakeLists.txt when the option is set. It defines the
# three content targets the rest of the build depends on (content_build,
# content_pack, content_scenes) as one copy step: content_out/, ab_local/ and
# scenes/ of the prebuilt folder into ${CMAKE_BINARY_DIR}, so every path the
# tests and the program use stays the same as in a tree that builds its own.
# The copy runs again whenever the prebuilt tree remakes its content (its
# stamps change); `make asan`, `make tsan` and `make fuzz` build the plain
# tree's content first.
# _gapstride_prebuilt_content(<scene source files>...)
function(_gapstride_prebuilt_content)
  get_filename_component(prebuilt ${GAPSTRIDE_PREBUILT_CONTENT} ABSOLUTE)
  if(prebuilt STREQUAL CMAKE_BINARY_DIR)
    message(FATAL_ERROR "GAPSTRIDE_PREBUILT_CONTENT names this build folder itself: leave it empty to build the content here")
  endif()
  set(prebuilt_inputs ${prebuilt}/content_out/.content_tool.stamp ${prebuilt}/content_out/fonts/GameFont.ttf
                      ${prebuilt}/ab_local/.packed.stamp)
  foreach(scene ${ARGN})
    get_filename_component(scene_name ${scene} NAME)
    list(APPEND prebuilt_inputs ${prebuilt}/scenes/${scene_name})
  endforeach()
  foreach(input ${prebuilt_inputs})
    if(NOT EXISTS ${input})
      message(FATAL_ERROR "GAPSTRIDE_PREBUILT_CONTENT=${prebuilt} has no ${input}: build its content first "
                          "(cmake --build ${prebuilt} --target content_pack content_scenes)")
    endif()
  endforeach()

  set(prebuilt_stamp ${CMAKE_BINARY_DIR}/.prebuilt_content.stamp)
  set(prebuilt_copy)
  foreach(folder content_out ab_local scenes)
    # Emptied first, so a file the prebuilt tree no longer makes is not left behind.
    list(APPEND prebuilt_copy
         COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_directory ${prebuilt}/${folder} ${CMAKE_BINARY_DIR}/${folder})
  endforeach()
  add_custom_command(
    OUTPUT ${prebuilt_stamp}
    ${prebuilt_copy}
    COMMAND ${CMAKE_COMMAND} -E touch ${prebuilt_stamp}
    DEPENDS ${prebuilt_inputs}
    COMMENT "Copying the content built in ${prebuilt}"
    VERBATIM)
  add_custom_target(content_build ALL DEPENDS ${prebuilt_stamp})
  add_custom_target(content_pack ALL DEPENDS ${prebuilt_stamp})
  add_custom_target(content_scenes ALL DEPENDS ${prebuilt_stamp})
endfunction()
