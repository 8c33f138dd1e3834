// The preference store's reader and writer: any file either loads or is refused with a reason,
// and whatever loads is written back in a form that loads to the same text.
#include "engine/assets/prefs.hpp"
#include "fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  engine::PrefStore s;
  std::string why;
  if (!s.LoadText(fuzz::Text(data, size), &why)) {
    fuzz::Require(!why.empty() && s.size() == 0, "a refused text says why and leaves the store empty");
    return 0;
  }
  const std::string saved = s.SaveText();
  engine::PrefStore again;
  fuzz::Require(again.LoadText(saved, &why), "what the store writes it reads");
  fuzz::Require(again.SaveText() == saved, "an unchanged store writes back what it read");
  for (const std::string& key : s.keys()) {
    (void)s.GetInt(key, 0);
    (void)s.GetFloat(key, 0);
    (void)s.GetString(key, "");
    (void)s.RawText(key);
    fuzz::Require(s.HasKey(key) && s.KindOf(key) == again.KindOf(key), "kinds survive a save");
  }
  // The game's writes on top of whatever was there still give a readable file.
  s.SetInt("LEVEL1", static_cast<int>(size));
  s.SetFloat("TIMER1", static_cast<float>(size) / 3);
  s.SetString("KIDS_HUGE1", fuzz::Text(data, size < 256 ? size : 256));
  if (!s.keys().empty()) s.DeleteKey(s.keys().front());
  engine::PrefStore third;
  fuzz::Require(third.LoadText(s.SaveText(), &why), "a store the game wrote to reads back");
  return 0;
}
