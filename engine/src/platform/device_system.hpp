// Engine-internal: what the device services need from the system they run on. Desktop: SDL and
// the opener program (device_sdl.cpp); browser: the page's navigator and window (device_web.cpp).
#pragma once
#include <string>

namespace engine::internal::os {

std::string PreferredLocale();                                    ///< "pt-BR", "en_US", ... or "" when unknown
bool Rumble(float strength, unsigned ms);                         ///< false when nothing can vibrate
void TextInput(bool on);                                          ///< shows or hides the system's text entry
bool OpenUrl(const std::string& opener, const std::string& url);  ///< false (logged) on failure
void Release();                                                   ///< closes what the calls above opened

}  // namespace engine::internal::os
