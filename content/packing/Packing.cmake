# The packing step: the generated content (content_out/), the UI templates of
# content/templates/ and the packing list packing.json become the bundle
# folder ${CMAKE_BINARY_DIR}/ab_local: the manifest "ab_local" and the four
# packages spriteatlas/spriteatlas.ab, uitemplate/uitemplate.ab, csv/csv.ab
# and music/clip.ab. Included from content/CMakeLists.txt after the content
# tool's commands, whose outputs it depends on.
#
# The packer reads every file relative to one source folder, so the
# templates and the list are copied into content_out/ first. The step runs
# again whenever the tool's output, the font, a template, the list or the
# packer changes.
set(GAPSTRIDE_AB_LOCAL ${CMAKE_BINARY_DIR}/ab_local)
file(GLOB content_templates CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/templates/*.json)
set(content_packing_list ${CMAKE_CURRENT_SOURCE_DIR}/packing/packing.json)
set(content_pack_stamp ${GAPSTRIDE_AB_LOCAL}/.packed.stamp)
add_custom_command(
  OUTPUT ${content_pack_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CONTENT_OUT}/templates
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${content_templates} ${CONTENT_OUT}/templates/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${content_packing_list} ${CONTENT_OUT}/packing.json
  COMMAND gapstride_packer ${CONTENT_OUT} --out ${GAPSTRIDE_AB_LOCAL}
  COMMAND ${CMAKE_COMMAND} -E touch ${content_pack_stamp}
  DEPENDS gapstride_packer ${content_stamp} ${content_font} ${content_templates} ${content_packing_list}
  COMMENT "Packing the content bundles into ab_local/"
  VERBATIM)
add_custom_target(content_pack ALL DEPENDS ${content_pack_stamp})
