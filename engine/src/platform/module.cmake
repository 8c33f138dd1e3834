# The window, its events and the device services come from SDL2 (the browser build has its own).
if(NOT EMSCRIPTEN)
  target_link_libraries(engine_platform PUBLIC SDL2::SDL2)
endif()
