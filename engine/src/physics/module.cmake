if(EMSCRIPTEN)
  # Bullet compiled from its source package (cmake/Web.cmake).
  target_link_libraries(engine_physics PUBLIC peekaboo_bullet)
else()
  # Bullet (single precision), found by the top CMakeLists through pkg-config.
  target_link_libraries(engine_physics PUBLIC PkgConfig::BULLET)
endif()
