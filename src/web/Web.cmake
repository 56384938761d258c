# The web program (scripts/web): wallride.js and wallride.wasm with the packed resources (wallride.data and
# its loader), and the page beside them, all in the build folder (build/web).
wallride_sources(WEB_SOURCES src/web)
add_executable(wallride ${WEB_SOURCES})
target_link_libraries(wallride PRIVATE wr_desktop)
wallride_layer_includes(wallride PRIVATE src/web)
set_target_properties(wallride PROPERTIES SUFFIX ".js")

# The resources, packed by emscripten's file packager into wallride.data, mounted at /resources. Its loader
# runs after pre.js, which tells it where the package lies under node.
# The UI's fonts go in the package at the path the text renderer looks for them (fonts-dejavu-core).
set(FONT_FILES)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  list(APPEND FONT_FILES "/usr/share/fonts/truetype/dejavu/${font}@/usr/share/fonts/truetype/dejavu/${font}")
endforeach()
file(GLOB_RECURSE RESOURCE_FILES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/*")
set(RESOURCE_LOADER "${CMAKE_CURRENT_BINARY_DIR}/resources.js")
add_custom_command(
  OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/wallride.data" "${RESOURCE_LOADER}"
  COMMAND python3 "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py" wallride.data
          "--preload" "${CMAKE_CURRENT_SOURCE_DIR}/resources@/resources" ${FONT_FILES}
          "--js-output=${RESOURCE_LOADER}"
  DEPENDS ${RESOURCE_FILES} /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
          /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
  COMMENT "Packing the resources"
  VERBATIM)
add_custom_target(wallride_resources DEPENDS "${RESOURCE_LOADER}")
add_dependencies(wallride wallride_resources)

# The page, copied beside the program.
add_custom_command(
  OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/index.html"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_CURRENT_SOURCE_DIR}/src/web/index.html"
          "${CMAKE_CURRENT_BINARY_DIR}/index.html"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/web/index.html"
  VERBATIM)
add_custom_target(wallride_page ALL DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/index.html")

set(WEB_PRE_JS "${CMAKE_CURRENT_SOURCE_DIR}/src/web/pre.js")
target_link_options(wallride PRIVATE
  -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=8MB
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_WallrideStorageFailed,_WallrideStatus -sEXPORTED_RUNTIME_METHODS=ccall
  "--pre-js=${WEB_PRE_JS}" "--pre-js=${RESOURCE_LOADER}")
set_property(TARGET wallride APPEND PROPERTY LINK_DEPENDS "${WEB_PRE_JS}" "${RESOURCE_LOADER}")
