# Bullet (single precision), found by the top CMakeLists through pkg-config.
target_link_libraries(engine_physics PUBLIC PkgConfig::BULLET)
