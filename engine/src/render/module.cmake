# The render module draws with GL through libepoxy, reads pictures with SDL2_image and texts with SDL2_ttf.
target_link_libraries(engine_render PUBLIC PkgConfig::EPOXY SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf)
