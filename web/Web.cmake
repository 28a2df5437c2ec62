# The page: starvane.html (from shell.html), starvane.js, starvane.wasm and starvane.data (the fonts).
set(STARVANE_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
# Fonts cut down by ./web.sh are picked up when they change.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${STARVANE_WEB_FONTS}/DejaVuSans.ttf ${STARVANE_WEB_FONTS}/DejaVuSans-Bold.ttf)
set(web_fonts ${CMAKE_BINARY_DIR}/web-fonts)
file(MAKE_DIRECTORY ${web_fonts})
file(COPY ${STARVANE_WEB_FONTS}/DejaVuSans.ttf ${STARVANE_WEB_FONTS}/DejaVuSans-Bold.ttf DESTINATION ${web_fonts})
set_target_properties(starvane PROPERTIES SUFFIX ".html")
target_link_options(starvane PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sSTACK_SIZE=4MB -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_starvane_state -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  --preload-file ${web_fonts}@/fonts
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html)
set_property(TARGET starvane APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/pre.js ${CMAKE_SOURCE_DIR}/web/shell.html)
# The page's loader sits beside the module.
add_custom_command(TARGET starvane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/loader.js ${CMAKE_BINARY_DIR}/loader.js)
