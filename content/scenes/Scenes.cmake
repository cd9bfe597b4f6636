# The game's scene files: copied into ${CMAKE_BINARY_DIR}/scenes/, beside the
# program, where it looks for scenes/GameScene.json. Included from
# content/CMakeLists.txt; target content_scenes.
set(GAPSTRIDE_SCENE_DIR ${CMAKE_BINARY_DIR}/scenes)
file(GLOB content_scene_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenes/*.json)
set(content_scene_outputs)
foreach(scene ${content_scene_sources})
  get_filename_component(scene_name ${scene} NAME)
  add_custom_command(
    OUTPUT ${GAPSTRIDE_SCENE_DIR}/${scene_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GAPSTRIDE_SCENE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${scene} ${GAPSTRIDE_SCENE_DIR}/${scene_name}
    DEPENDS ${scene}
    COMMENT "Copying the scene ${scene_name}"
    VERBATIM)
  list(APPEND content_scene_outputs ${GAPSTRIDE_SCENE_DIR}/${scene_name})
endforeach()
add_custom_target(content_scenes ALL DEPENDS ${content_scene_outputs})
