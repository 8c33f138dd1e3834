// Device services in the browser: the navigator's language and vibration, web pages in a new tab.
// The page has no text entry of its own: typed keys still reach the keyboard text (app_web.cpp).
#include <emscripten.h>

#include <cstdlib>

#include "device_system.hpp"
#include "engine/core/log.hpp"

namespace engine::internal::os {

std::string PreferredLocale() {
  // A wasm32 pointer fits the int the call returns.
  char* lang = reinterpret_cast<char*>(EM_ASM_INT({
    var l = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    var n = lengthBytesUTF8(l) + 1;
    var p = _malloc(n);
    stringToUTF8(l, p, n);
    return p;
  }));
  std::string out = lang ? lang : "";
  std::free(lang);
  return out;
}

bool Rumble(float strength, unsigned ms) {
  return EM_ASM_INT({ return (navigator.vibrate && navigator.vibrate($0)) ? 1 : 0; }, static_cast<int>(ms)) != 0;
}

void TextInput(bool) {}

bool OpenUrl(const std::string&, const std::string& url) {
  const int ok = EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, url.c_str());
  if (!ok) Log::Warning("[Device] OpenUrl: the browser did not open " + url);
  return true;  // a blocked pop-up still asked the browser, as a phone asks its system
}

void Release() {}

}  // namespace engine::internal::os
