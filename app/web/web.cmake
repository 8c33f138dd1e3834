# The browser front-end: index.html (from shell.html), index.js, index.wasm and index.data (the
# packaged resources and fonts) in <build>/web, ready for any static file server.
set(WEB_OUT "${CMAKE_BINARY_DIR}/web")
file(MAKE_DIRECTORY "${WEB_OUT}")
file(GLOB BOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/peekaboo/bot/*.cpp)
add_executable(peekaboo_web ${CMAKE_CURRENT_SOURCE_DIR}/web/main.cpp ${BOT_SOURCES})
target_include_directories(peekaboo_web PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(peekaboo_web PRIVATE game engine_all)
set_target_properties(peekaboo_web PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${WEB_OUT}")
set(DEJAVU /usr/share/fonts/truetype/dejavu)
target_link_options(peekaboo_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=callMain -sENVIRONMENT=web -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${PEEKABOO_SOURCE_RESOURCES}@/resources"
  "SHELL:--exclude-file ${PEEKABOO_SOURCE_RESOURCES}/Maps/src"
  "SHELL:--preload-file ${DEJAVU}/DejaVuSans.ttf@${DEJAVU}/DejaVuSans.ttf"
  "SHELL:--preload-file ${DEJAVU}/DejaVuSans-Bold.ttf@${DEJAVU}/DejaVuSans-Bold.ttf")
set_property(TARGET peekaboo_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js)
