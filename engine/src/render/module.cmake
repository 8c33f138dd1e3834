if(EMSCRIPTEN)
  # WebGL2 through emscripten's GL ES 3 library; pictures and texts through stb (font_face_web.cpp).
  target_link_options(engine_render INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
else()
  # The render module draws with GL through libepoxy, reads pictures with SDL2_image and texts with SDL2_ttf.
  target_link_libraries(engine_render PUBLIC SDL2::SDL2 PkgConfig::EPOXY SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf)
endif()
if(NOT EMSCRIPTEN)
  # Leak-checked programs need the driver's suppressions in their own image: nothing calls them, so
  # a static library's copy would be left out of the link.
  target_sources(engine_render INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/src/render/lsan_suppressions.cpp)
endif()
