#pragma once

namespace engine {

/// Makes the audio module's components (source, listener) known to scene files. Idempotent; registers the modules it
/// depends on first.
void RegisterAudioTypes();

}  // namespace engine
