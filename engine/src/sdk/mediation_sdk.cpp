/*
 * Simulates an ad mediation service: loads, failures, adverts drawn on screen and revenue events,
 * steered by the current profile and a seeded random generator. A full-screen unit goes from idle
 * through loading to ready or failed, and from ready through showing back to idle. Results are
 * queued with Later and run from OnInput, which then advances the advert on screen, renews the
 * banner and rewrites the debugger text. showing_ holds the one full-screen advert, units_ the
 * state, extras and last advert by ad unit. A load can fill once the start begun by InitializeSdk
 * has completed.
 */
#include "engine/sdk/mediation_sdk.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/sdk/header_bidding.hpp"
#include "overlay.hpp"

namespace engine::sdk {

using internal::AddImage;
using internal::AddText;
using internal::MakeButton;
using internal::MakeFill;
using internal::MakeOverlay;
using internal::MakeRect;

namespace {

constexpr const char* kNetworks[] = {"Meadow Ads", "Pebble Exchange", "Kite Network", "Harbor Video"};
constexpr const char* kCountries[] = {"US", "FR", "DE", "GB", "BR", "IN", "JP", "CA"};

// Picks the consent state reported at start-up: 1 for these countries, 2 for the rest of
// kCountries.
bool ConsentApplies(const std::string& country) {
  return country == "FR" || country == "DE" || country == "GB";
}

// US dollars per impression, by format (a wide spread so small values accumulate).
void RevenueRange(AdFormat f, double& lo, double& hi) {
  // A format without a case leaves lo and hi as they were, which is why MakeAd passes them in as
  // zeros.
  switch (f) {
    case AdFormat::Interstitial: lo = 0.00002, hi = 0.0006; break;
    case AdFormat::Rewarded: lo = 0.00005, hi = 0.0012; break;
    case AdFormat::Banner: lo = 0.000004, hi = 0.00004; break;
  }
}

// The card colours of the simulated creatives.
constexpr Color kCreativeColours[] = {{0.93f, 0.42f, 0.29f, 1},
                                      {0.29f, 0.62f, 0.93f, 1},
                                      {0.36f, 0.75f, 0.42f, 1},
                                      {0.78f, 0.45f, 0.86f, 1},
                                      {0.98f, 0.74f, 0.22f, 1}};

// Callers pass a State cast to int, so the names have to follow the order of that enum and s has
// to lie between 0 and 4.
const char* StateName(int s) {
  static const char* names[] = {"idle", "loading", "ready", "showing", "failed"};
  return names[s];
}

}  // namespace

const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Banner: return "BANNER";
  }
  return "?";
}

// The generator is seeded from the engine's configured seed alone, so the same seed and the same
// order of calls repeat the same countries, latencies, fills and prices. HeaderBidding draws from
// this generator as well, so its requests shift the later draws here.
MediationSdk::MediationSdk(Engine* engine)
    : engine_(engine), random_(engine->config().seed * 0x9E3779B97F4A7C15ull + 0xAD5ull) {}

MediationSdk::~MediationSdk() = default;

MediationSdk& MediationSdk::Install(Engine& engine) {
  return *engine.AddSystem<MediationSdk>(&engine);
}

MediationSdk& MediationSdk::Of(Engine& engine) {
  return engine.InstalledSystem<MediationSdk>(
      "the mediation SDK", "engine::InstallSystems(engine) or engine::sdk::MediationSdk::Install(engine)");
}

MediationSdk& MediationSdk::Get() {
  return Of(Engine::Get());
}

std::vector<std::string> MediationSdk::networks() const {
  return std::vector<std::string>(std::begin(kNetworks), std::end(kNetworks));
}

double MediationSdk::Now() const {
  return engine_->clock().unscaledTime;
}

// Even a delay of 0 does not run fn at once: it waits for OnInput to pick it up, so callers get
// their answer after their own call has returned. seq_ keeps the order of entries due at the same
// time.
void MediationSdk::Later(double delay, std::function<void()> fn) {
  pending_.push_back({Now() + delay, seq_++, std::move(fn)});
}

void MediationSdk::Verbose(const std::string& line) const {
  if (verbose_) Log::Info("[Mediation] " + line);
}

// ---------------------------------------------------------------- start-up

void MediationSdk::SetSdkKey(const std::string& key) {
  sdkKey_ = key;
  // The result feeds the warning and the debugger's key line; InitializeSdk starts without
  // consulting it.
  keyValid_ =
      key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
      });
  if (!keyValid_) Log::Warning("[Mediation] the SDK key is not 86 letters, digits, '-' or '_'");
}

void MediationSdk::InitializeSdk() {
  if (initStarted_) return;
  // Set now rather than in the delayed step, so a second call during initDelay cannot queue
  // another start.
  initStarted_ = true;
  const std::string country = kCountries[random_.Range(0, static_cast<int>(std::size(kCountries)))];
  Verbose("starting for user '" + userId_ + "'");
  Later(spec().initDelay, [this, country] {
    configuration_.countryCode = country;
    configuration_.consentDialogState = ConsentApplies(country) ? 1 : 2;
    // Set before the event goes out, so a handler of OnSdkInitialized can load an advert straight
    // away.
    initialized_ = true;
    Verbose("initialized, country " + country);
    OnSdkInitialized.Invoke(configuration_);
  });
}

void MediationSdk::SetLocalExtraParameter(const std::string& adUnit, const std::string& key, const std::string& value) {
  // Creates the unit if it is new, so a bid response can be stored before the first load; UnitOf
  // settles the format later.
  units_[adUnit].extras[key] = value;
}

std::string MediationSdk::LocalExtraParameter(const std::string& adUnit, const std::string& key) const {
  // Reads through FindUnit, so asking about an unknown unit does not create it. An unknown unit
  // and an unset key both give an empty string.
  const Unit* u = FindUnit(adUnit);
  if (!u) return "";
  auto it = u->extras.find(key);
  return it == u->extras.end() ? "" : it->second;
}

// ---------------------------------------------------------------- units

MediationSdk::Unit& MediationSdk::UnitOf(const std::string& adUnit, AdFormat format) {
  // A unit may have been created by an extra or a placement, before its format was known, so the
  // format can still change while it is idle and has had no load. After the first load it stays as
  // it is, and Show refuses a request made in another format.
  auto [it, fresh] = units_.try_emplace(adUnit);
  if (fresh || (it->second.loads == 0 && it->second.state == State::Idle)) it->second.format = format;
  return it->second;
}

const MediationSdk::Unit* MediationSdk::FindUnit(const std::string& adUnit) const {
  auto it = units_.find(adUnit);
  return it == units_.end() ? nullptr : &it->second;
}

AdEvents& MediationSdk::EventsOf(AdFormat f) {
  // A format that is neither interstitial nor rewarded gets the banner events.
  return f == AdFormat::Interstitial ? interstitial : f == AdFormat::Rewarded ? rewarded : banner;
}

std::string MediationSdk::UnitStateInternal(const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  return u ? StateName(static_cast<int>(u->state)) : "unknown";
}

int MediationSdk::loadsInternal(const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  return u ? u->loads : 0;
}

// Makes the advert for a load that filled. It uses up the stored header-bidding answer, so call it
// once for a fill, not to look at an advert.
AdInfo MediationSdk::MakeAd(const std::string& adUnit, Unit& u) {
  AdInfo a;
  a.adUnitIdentifier = adUnit;
  a.adFormat = AdFormatName(u.format);
  double lo = 0, hi = 0;
  RevenueRange(u.format, lo, hi);
  const std::string bid =
      u.extras.count(HeaderBidding::kBidResponseKey) ? u.extras[HeaderBidding::kBidResponseKey] : "";
  // A missing, empty or malformed response is priced at 0 and falls through to the random choice
  // among kNetworks.
  if (!bid.empty() && HeaderBidding::PriceOf(bid) > 0) {
    // The header-bidding answer wins this auction; it is used once.
    a.networkName = HeaderBidding::kNetworkName;
    // A response starting "bid:1.6000:" gives 0.0016 dollars, in the same unit as the amounts from
    // RevenueRange.
    a.revenue = HeaderBidding::PriceOf(bid) / 1000.0;  // the bid is a price per thousand impressions
    u.extras.erase(HeaderBidding::kBidResponseKey);
  } else {
    // This branch takes two draws, one for the network and one for the revenue, while a winning
    // bid takes none; the numbers drawn afterwards differ accordingly. With a draw of 0.5 an
    // interstitial earns 0.00031, halfway between its bounds.
    a.networkName = kNetworks[random_.Range(0, static_cast<int>(std::size(kNetworks)))];
    a.revenue = lo + (hi - lo) * static_cast<double>(random_.Value());
  }
  // Dropped whichever branch ran, so an old bid error is not carried over to the next load of this
  // unit.
  u.extras.erase(HeaderBidding::kBidErrorKey);
  std::string shortName;
  for (char c : a.networkName)
    if (c >= 'A' && c <= 'Z') shortName += static_cast<char>(c - 'A' + 'a');
  // Built from the capitals of the network name: "Pebble Exchange" in a rewarded unit gives
  // "pe-REWARDED".
  a.networkPlacement = shortName + "-" + a.adFormat;
  char id[32];
  // The counter is shared by all units and padded to five digits, so the seventh advert is
  // "cr-00007". BuildAdvertScreen also picks its card colour from it.
  std::snprintf(id, sizeof id, "cr-%05d", ++creatives_);
  a.creativeIdentifier = id;
  return a;
}

void MediationSdk::Load(const std::string& adUnit, AdFormat format) {
  Unit& u = UnitOf(adUnit, format);
  // Repeated calls are harmless: a load under way, an advert waiting and an advert on screen are
  // all kept. Idle and failed units go on to a new load.
  if (u.state == State::Loading || u.state == State::Ready || u.state == State::Showing) return;
  ++u.loads;
  u.state = State::Loading;
  if (!initialized_) {
    // Loads made before the start has completed are not held back for it: they fail from the
    // queue, and the caller has to load again. Until then the unit counts as loading, so further
    // calls are ignored.
    Later(0, [this, adUnit] {
      Unit& v = units_[adUnit];
      v.state = State::Failed;
      v.error = {-5, "the SDK has not started"};
      EventsOf(v.format).OnAdLoadFailed.Invoke(adUnit, v.error);
    });
    return;
  }
  // Profile, latency and fill are settled when the load is requested, and the callback keeps its
  // own copy of s. Changing the profile meanwhile affects later loads, not this one.
  const AdProfileSpec s = spec();
  const float latency = random_.Range(s.loadMin, s.loadMax);
  // With a fill of 0.85 a draw of 0.6 brings an advert and a draw of 0.9 does not.
  const bool filled = random_.Value() < s.fill;
  Verbose(std::string("loading ") + AdFormatName(format) + " " + adUnit);
  Later(latency, [this, adUnit, filled, s] {
    Unit& v = units_[adUnit];
    if (v.state != State::Loading) return;
    if (filled) {
      // State and advert are stored before OnAdLoaded goes out, so a handler can show the advert
      // from inside the event.
      v.state = State::Ready;
      v.ad = MakeAd(adUnit, v);
      Verbose("loaded " + adUnit + " from " + v.ad.networkName);
      EventsOf(v.format).OnAdLoaded.Invoke(adUnit, v.ad);
      // Counts the impression now if ShowBanner came before the load finished; otherwise the call
      // finds the banner not shown and does nothing, and ShowBanner counts it later.
      if (v.format == AdFormat::Banner) BannerImpression(adUnit);
    } else {
      v.state = State::Failed;
      v.error = s.loadsError ? ErrorInfo{-1009, "the network timed out (simulated)"} : ErrorInfo{204, "no fill"};
      Verbose("load failed " + adUnit + ": " + v.error.message);
      EventsOf(v.format).OnAdLoadFailed.Invoke(adUnit, v.error);
      // OnInput starts the retry once the 10 seconds are over, provided this is the current banner
      // unit and it is shown.
      if (v.format == AdFormat::Banner) v.nextRefresh = Now() + 10;  // banners retry by themselves
    }
  });
}

void MediationSdk::LoadInterstitial(const std::string& adUnit) {
  Load(adUnit, AdFormat::Interstitial);
}
void MediationSdk::LoadRewardedAd(const std::string& adUnit) {
  Load(adUnit, AdFormat::Rewarded);
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  // The format is compared too, so a rewarded advert that is ready does not count as a ready
  // interstitial.
  return u && u->format == AdFormat::Interstitial && u->state == State::Ready;
}
bool MediationSdk::IsRewardedAdReady(const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  return u && u->format == AdFormat::Rewarded && u->state == State::Ready;
}

void MediationSdk::ShowInterstitial(const std::string& adUnit, const std::string& placement) {
  Show(adUnit, AdFormat::Interstitial, placement);
}
void MediationSdk::ShowRewardedAd(const std::string& adUnit, const std::string& placement, const std::string&) {
  Show(adUnit, AdFormat::Rewarded, placement);
}

void MediationSdk::Show(const std::string& adUnit, AdFormat format, const std::string& placement) {
  Unit& u = UnitOf(adUnit, format);
  // A copy, so the placement stays with this showing and a later load cannot change what the
  // queued events report.
  AdInfo ad = u.ad;
  ad.placement = placement;
  auto fail = [this, adUnit, format, ad](ErrorInfo err) {
    // Queued so that the failure arrives after Show has returned. It goes to the events of the
    // format asked for, which may differ from the unit's own.
    Later(0, [this, adUnit, format, ad, err] { EventsOf(format).OnAdDisplayFailed.Invoke(adUnit, err, ad); });
  };
  // Refusals here leave the unit as it was: an advert that is ready while another is on screen
  // stays ready and can be shown afterwards.
  if (u.format != format || u.state != State::Ready || advertOnScreen()) {
    fail({-24, advertOnScreen() ? "another advert is on screen" : "no advert is ready"});
    return;
  }
  // A simulated display failure leaves the unit idle, so it needs a new load; a successful showing
  // replaces the state a few lines below.
  u.state = State::Idle;  // the loaded advert is used up either way
  if (spec().displaysFail) {
    fail({-23, "the advert could not be displayed (simulated)"});
    return;
  }
  ++u.shows;
  // Starts from an empty Showing so that watched time and the reward flag of the previous advert
  // do not carry over. Unit, format and advert have to be filled in before BuildAdvertScreen,
  // which reads them.
  showing_ = Showing{};
  showing_.unit = adUnit;
  showing_.format = format;
  showing_.ad = ad;
  u.state = State::Showing;
  BuildAdvertScreen();
  // Display comes before revenue, and both use the captured copy, so they still arrive if the
  // advert has been closed in the meantime.
  Later(0, [this, adUnit, format, ad] {
    EventsOf(format).OnAdDisplayed.Invoke(adUnit, ad);
    EventsOf(format).OnAdRevenuePaid.Invoke(adUnit, ad);
  });
}

bool MediationSdk::advertOnScreen() const {
  // The root handle doubles as the flag: BuildAdvertScreen sets it and Close clears it.
  return static_cast<bool>(showing_.root);
}

ui::Button* MediationSdk::closeButtonInternal() const {
  return showing_.close.get();
}
ui::Button* MediationSdk::bodyButtonInternal() const {
  return showing_.body.get();
}

// Builds the screen for the advert in showing_ and stores the parts that TickShowing updates. Both
// formats share the card; the progress bar and status line exist for rewarded adverts alone, so
// those two handles stay empty for an interstitial.
void MediationSdk::BuildAdvertScreen() {
  const bool rewardedAd = showing_.format == AdFormat::Rewarded;
  GameObject* root = MakeOverlay(*engine_, rewardedAd ? "RewardedAdvert" : "InterstitialAdvert", kSortingOrder);
  showing_.root = root;
  // The backdrop is the advert's body: a tap on it is a click.
  GameObject* back = MakeFill(root, "Body");
  AddImage(back, Color(0.05f, 0.06f, 0.09f, 0.94f));
  showing_.body = back->AddComponent<ui::Button>();
  showing_.body->transition = ui::Transition::None;
  // The count of adverts made so far, wrapped to the five colours: after the seventh, 7 % 5 picks
  // index 2.
  const Color art = kCreativeColours[creatives_ % std::size(kCreativeColours)];
  GameObject* card = MakeRect(back, "Card", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 60), Vec2(1040, 1700));
  AddImage(card, Color(0.97f, 0.96f, 0.93f, 1), false);
  AddText(MakeRect(card, "Tag", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -90), Vec2(900, 100)),
          rewardedAd ? "REWARDED ADVERT" : "ADVERT", 64, Color(0.2f, 0.22f, 0.3f, 1), ui::TextAnchor::MiddleCenter,
          true);
  GameObject* artBox = MakeRect(card, "Creative", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 120), Vec2(900, 1000));
  AddImage(artBox, art, false);
  AddText(MakeFill(artBox, "Title", 40), "Your game here!\n\n" + showing_.ad.networkName, 78, Color::White(),
          ui::TextAnchor::MiddleCenter, true);
  AddText(MakeRect(card, "Note", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 300), Vec2(940, 130)),
          rewardedAd ? "Watch to the end to get your reward" : "This is an advert. It opens nothing.", 46,
          Color(0.25f, 0.27f, 0.33f, 1));
  if (rewardedAd) {
    GameObject* bar = MakeRect(card, "Progress", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 170), Vec2(900, 56));
    AddImage(bar, Color(0.82f, 0.82f, 0.8f, 1), false);
    GameObject* fillGo = MakeFill(bar, "Fill");
    ui::Image* fill = AddImage(fillGo, Color(0.98f, 0.62f, 0.14f, 1), false);
    fill->type = ui::ImageType::Filled;
    fill->fillMethod = ui::FillMethod::Horizontal;
    // Starts empty; TickShowing raises it to 1 as the advert is watched.
    fill->fillAmount = 0;
    showing_.progress = fill;
    showing_.status = AddText(MakeRect(card, "Status", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 85), Vec2(900, 80)), "",
                              44, Color(0.25f, 0.27f, 0.33f, 1));
  }
  ui::Text* label = nullptr;
  showing_.close = MakeButton(root, "Close", Vec2(1, 1), Vec2(-130, -150), Vec2(150, 150), Color(0.15f, 0.16f, 0.2f, 1),
                              "", 64, &label);
  // Kept because the button is created without a text: TickShowing writes the countdown or the "X"
  // into it.
  showing_.closeLabel = label;
  showing_.close->onClick.Add([this] { Close(); });
  // A tap counts as a click and is reported, but the advert stays open and its time runs on. The
  // handler reads showing_ when tapped, so it reports the advert then on screen.
  showing_.body->onClick.Add([this] {
    Unit& u = units_[showing_.unit];
    ++u.clicks;
    Verbose("clicked " + showing_.unit);
    EventsOf(showing_.format).OnAdClicked.Invoke(showing_.unit, showing_.ad);
  });
  // Adds no time, but sets the button state and the texts at once instead of leaving them blank
  // until the next OnInput.
  TickShowing(0);
}

// Advances the advert on screen by dt and brings its widgets in line. Rewarded adverts fill a bar
// and grant the reward at kRewardedLength; interstitials count down until the close button opens.
void MediationSdk::TickShowing(float dt) {
  if (!showing_.root) return;
  showing_.watched += dt;
  const bool rewardedAd = showing_.format == AdFormat::Rewarded;
  char buf[64];
  if (rewardedAd) {
    const float f = std::min(1.0f, showing_.watched / kRewardedLength);
    if (showing_.progress) showing_.progress->fillAmount = f;
    if (f >= 1 && !showing_.rewarded) {
      // Set before the event, so the reward is granted once although f stays at 1 for as long as
      // the advert remains open.
      showing_.rewarded = true;
      Verbose("reward granted " + showing_.unit);
      rewarded.OnAdReceivedReward.Invoke(showing_.unit, showing_.ad);
    }
    if (showing_.status) {
      if (showing_.rewarded) {
        showing_.status->text = "Reward earned! You may close the advert.";
      } else {
        // Adding 0.999 before the cut to an integer rounds up: 4.2 seconds left reads 5, and the
        // text does not drop to 0 while time remains.
        std::snprintf(buf, sizeof buf, "Reward in %d s", static_cast<int>(kRewardedLength - showing_.watched + 0.999f));
        showing_.status->text = buf;
      }
    }
    // Closing early is allowed (and gives nothing).
    if (showing_.close) showing_.close->interactable = true;
    if (showing_.closeLabel) showing_.closeLabel->text = "X";
    return;
  }
  // Reaches 0 at the same watched time at which Close stops refusing, so the button and the check
  // agree.
  const float left = kInterstitialCountdown - showing_.watched;
  if (showing_.close) showing_.close->interactable = left <= 0;
  if (showing_.closeLabel) {
    if (left > 0) {
      // Rounded up as for the reward text: 2.1 seconds left shows 3, exactly 2 shows 2.
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(left + 0.999f));
      showing_.closeLabel->text = buf;
    } else {
      showing_.closeLabel->text = "X";
    }
  }
}

void MediationSdk::Close() {
  if (!showing_.root) return;
  // Repeats the countdown rule for calls that arrive while the button is still disabled. Rewarded
  // adverts may close at any time; an early close simply ends without the reward event.
  if (showing_.format == AdFormat::Interstitial && showing_.watched < kInterstitialCountdown) return;
  // Copied out first, because showing_ is emptied below and the event still needs these values.
  const std::string unit = showing_.unit;
  const AdFormat format = showing_.format;
  const AdInfo ad = showing_.ad;
  engine_->Destroy(showing_.root.get());
  // Emptied before OnAdHidden goes out, so a handler can show the next advert at once without
  // being told that one is already on screen.
  showing_ = Showing{};
  Unit& u = units_[unit];
  // Back to idle, which lets Load accept the unit again.
  if (u.state == State::Showing) u.state = State::Idle;
  Verbose("hidden " + unit);
  EventsOf(format).OnAdHidden.Invoke(unit, ad);
}

// ---------------------------------------------------------------- banner

void MediationSdk::CreateBanner(const std::string& adUnit, BannerPosition position) {
  (void)position;  // bottom centre is the one place the game uses; top centre is drawn the same way
  Unit& u = UnitOf(adUnit, AdFormat::Banner);
  // UnitOf leaves the format alone once the unit has loaded, so it is forced here.
  u.format = AdFormat::Banner;
  u.created = true;
  bannerUnit_ = adUnit;
  // The view is built once and kept; later calls just load and refresh it.
  if (!bannerRoot_) BuildBanner(adUnit);
  Load(adUnit, AdFormat::Banner);
  RefreshBannerView();
}

void MediationSdk::SetBannerPlacement(const std::string& adUnit, const std::string& placement) {
  // Kept on the unit and stamped onto a copy of the advert when an impression or a click is
  // reported.
  units_[adUnit].placement = placement;
}

void MediationSdk::ShowBanner(const std::string& adUnit) {
  // Asked before the banner exists (a header-bidding answer still pending): shown once it loads.
  Unit& u = UnitOf(adUnit, AdFormat::Banner);
  const bool was = u.shown;
  u.shown = true;
  // Calling this again while shown does not count a second impression. Hiding the banner and
  // showing it again while its advert is ready does.
  if (!was && u.state == State::Ready) BannerImpression(adUnit);
  RefreshBannerView();
}

void MediationSdk::HideBanner(const std::string& adUnit) {
  // The loaded advert is kept for the next ShowBanner, and OnInput starts no refresh while the
  // flag is off.
  units_[adUnit].shown = false;
  RefreshBannerView();
}

// Builds the banner view without deciding whether it is seen; RefreshBannerView does that. The
// canvas height of about 775 follows from the 1248 by 2688 proportion at a width of 360. Its
// sorting order is 10 below that of the full-screen adverts, the debugger's 10 above.
void MediationSdk::BuildBanner(const std::string& adUnit) {
  // 320 x 50 in a canvas 360 reference pixels across: the banner keeps its shape on every screen.
  GameObject* root = MakeOverlay(*engine_, "Banner", kSortingOrder - 10, 360, 360.0f * 2688 / 1248);
  bannerRoot_ = root;
  GameObject* strip = MakeRect(root, "Strip", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 25), Vec2(320, 50));
  AddImage(strip, Color(0.18f, 0.45f, 0.78f, 1));
  bannerButton_ = strip->AddComponent<ui::Button>();
  bannerButton_->transition = ui::Transition::None;
  GameObject* tag = MakeRect(strip, "Tag", Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(18, 0), Vec2(28, 18));
  AddImage(tag, Color(0.98f, 0.8f, 0.2f, 1), false);
  AddText(MakeFill(tag, "Label"), "AD", 11, Color(0.1f, 0.1f, 0.1f, 1), ui::TextAnchor::MiddleCenter, true);
  bannerText_ = AddText(MakeRect(strip, "Text", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(16, 0), Vec2(270, 44)), "", 15,
                        Color::White(), ui::TextAnchor::MiddleCenter, true);
  bannerButton_->onClick.Add([this, adUnit] {
    Unit& u = units_[adUnit];
    ++u.clicks;
    AdInfo ad = u.ad;
    ad.placement = u.placement;
    banner.OnAdClicked.Invoke(adUnit, ad);
  });
}

void MediationSdk::BannerImpression(const std::string& adUnit) {
  Unit& u = units_[adUnit];
  // Loading and showing can come in either order and both lead here, so the impression counts when
  // the second of the two conditions is met.
  if (!u.shown || u.state != State::Ready) return;
  // The wait for the next advert starts at the impression, not at the load.
  u.nextRefresh = Now() + kBannerRefresh;
  AdInfo ad = u.ad;
  ad.placement = u.placement;
  RefreshBannerView();
  banner.OnAdRevenuePaid.Invoke(adUnit, ad);
}

void MediationSdk::RefreshBannerView() {
  if (!bannerRoot_) return;
  const Unit* u = FindUnit(bannerUnit_);
  // A refreshing banner keeps its last advert on screen until the next one arrives.
  const bool drawn = u && u->shown && !u->ad.networkName.empty();
  // The network name is empty until the first fill, so a banner that has not loaded yet stays
  // hidden even after ShowBanner. A failed refresh leaves the name in place and the view visible.
  bannerRoot_->SetActive(drawn);
  if (drawn && bannerText_) bannerText_->text = "Banner advert - " + u->ad.networkName;
}

bool MediationSdk::bannerShownInternal() const {
  return bannerRoot_ && bannerRoot_->activeSelf();
}

ui::Button* MediationSdk::bannerButtonInternal() const {
  return bannerButton_.get();
}

// ---------------------------------------------------------------- debugger

std::string MediationSdk::DebuggerText() const {
  std::string s = std::string(kPlatformName) + " " + kVersion + " (simulated, nothing leaves the device)\n";
  s += std::string("profile: ") + AdProfileName(profile_) + "\n";
  s += std::string("SDK key: ") + (keyValid_ ? "valid" : "missing or malformed") + "\n";
  s += "user: " + (userId_.empty() ? std::string("(none)") : userId_) + "\n";
  s += std::string("started: ") + (initialized_ ? "yes, country " + configuration_.countryCode : "no") + "\n";
  s += std::string("consent: ") + (consent_ ? "given" : "not given") +
       (ageRestricted_ ? ", age restricted" : ", not age restricted") + "\n\nNetworks\n";
  for (const char* n : kNetworks) s += std::string("  ") + n + ": adapter ready\n";
  s += std::string("  ") + HeaderBidding::kNetworkName + ": header bidding\n\nAd units\n";
  for (const auto& [id, u] : units_) {
    s += std::string("  ") + AdFormatName(u.format) + " " + id + ": " + StateName(static_cast<int>(u.state));
    // The network is listed while an advert is held or on screen, the last error while the unit is
    // failed; idle and loading units show the bare state.
    if (u.state == State::Ready || u.state == State::Showing) s += " (" + u.ad.networkName + ")";
    if (u.state == State::Failed) s += " (" + std::to_string(u.error.code) + " " + u.error.message + ")";
    s += ", " + std::to_string(u.loads) + " loads, " + std::to_string(u.shows) + " shows\n";
  }
  return s;
}

void MediationSdk::ShowMediationDebugger() {
  // A second call while the debugger is open keeps the existing screen.
  if (debuggerRoot_) return;
  GameObject* root = MakeOverlay(*engine_, "MediationDebugger", kSortingOrder + 10);
  debuggerRoot_ = root;
  GameObject* back = MakeFill(root, "Back");
  AddImage(back, Color(0.08f, 0.09f, 0.12f, 0.97f));
  back->AddComponent<ui::Button>()->transition = ui::Transition::None;  // swallows taps
  AddText(MakeRect(back, "Title", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -150), Vec2(1100, 110)), "Mediation debugger",
          72, Color::White(), ui::TextAnchor::MiddleCenter, true);
  debuggerText_ = AddText(MakeRect(back, "List", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1120, 2100)), "",
                          40, Color(0.85f, 0.9f, 0.95f, 1), ui::TextAnchor::UpperLeft);
  debuggerClose_ =
      MakeButton(back, "Close", Vec2(0.5f, 0), Vec2(0, 180), Vec2(520, 150), Color(0.85f, 0.3f, 0.25f, 1), "CLOSE", 60);
  debuggerClose_->onClick.Add([this] { HideMediationDebugger(); });
  // Filled in here so the list is there from the start; OnInput rewrites it while the screen is
  // open.
  debuggerText_->text = DebuggerText();
}

void MediationSdk::HideMediationDebugger() {
  if (debuggerRoot_) engine_->Destroy(debuggerRoot_.get());
  // The root handle is also the open flag, so clearing it lets ShowMediationDebugger build a new
  // screen. With nothing open, the resets change nothing.
  debuggerRoot_.reset();
  debuggerText_.reset();
  debuggerClose_.reset();
}

bool MediationSdk::mediationDebuggerShown() const {
  return static_cast<bool>(debuggerRoot_);
}

ui::Button* MediationSdk::debuggerCloseButtonInternal() const {
  return debuggerClose_.get();
}

// ---------------------------------------------------------------- frame

void MediationSdk::OnInput() {
  const float dt = engine_->clock().unscaledDeltaTime;
  // Due notifications in the order they were scheduled; new ones wait for a later frame.
  std::vector<Pending> due;
  // The slack lets an entry run when the clock is just short of its due time.
  const double now = Now() + Clock::kDueSlack;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->at <= now) {
      // Taken out of pending_ before anything runs, because callbacks call Later, and adding to
      // pending_ during this walk would upset the iterator.
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // pending_ is in order of scheduling, not of due time: a load queued first but due at 5.0 has to
  // run after an event queued later and due at 4.9. Equal times fall back to seq.
  std::stable_sort(due.begin(), due.end(),
                   [](const Pending& a, const Pending& b) { return a.at < b.at || (a.at == b.at && a.seq < b.seq); });
  for (Pending& p : due) p.fn();
  TickShowing(dt);
  if (!bannerUnit_.empty()) {
    Unit& u = units_[bannerUnit_];
    // A nextRefresh of 0 means that no refresh is planned. The time is set by an impression or by
    // a failed load.
    if (u.shown && u.nextRefresh > 0 && Now() >= u.nextRefresh) {
      // Cleared so that the refresh is not started again in the following frames while the load is
      // running.
      u.nextRefresh = 0;
      // Load ignores a unit that is ready, so the old advert has to give up that state first. Its
      // details stay in the unit, which keeps the banner drawn meanwhile.
      if (u.state == State::Ready) u.state = State::Idle;
      Load(bannerUnit_, AdFormat::Banner);
    }
  }
  if (debuggerRoot_ && debuggerText_) debuggerText_->text = DebuggerText();
}

void MediationSdk::OnShutdown() {
  // The queued functions hold this object's pointer and would still report to handlers, so they
  // are dropped unrun.
  pending_.clear();
  showing_ = Showing{};
}

}  // namespace engine::sdk
