if(EMSCRIPTEN)
  # Sound output through the browser's OpenAL (Web Audio); Ogg Vorbis decoding compiled from stb.
  target_link_options(engine_audio INTERFACE -lopenal)
else()
  # Sound output through SDL_mixer; Ogg Vorbis decoding from the stb library.
  find_library(PEEKABOO_STB_LIBRARY stb REQUIRED)
  target_link_libraries(engine_audio PUBLIC SDL2::SDL2 SDL2_mixer::SDL2_mixer ${PEEKABOO_STB_LIBRARY})
endif()
