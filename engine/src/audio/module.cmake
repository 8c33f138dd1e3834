# Sound output through SDL_mixer; Ogg Vorbis decoding from the stb library.
find_library(PEEKABOO_STB_LIBRARY stb REQUIRED)
target_link_libraries(engine_audio PUBLIC SDL2_mixer::SDL2_mixer ${PEEKABOO_STB_LIBRARY})
