// Ogg Vorbis decoding for the browser build, compiled from Debian's stb headers (the desktop links
// Debian's stb library instead).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop
