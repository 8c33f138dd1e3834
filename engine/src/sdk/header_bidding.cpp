/*
 * Simulates bids for ad slots: RequestBid settles the outcome and a delivery time at once, and
 * OnInput hands it to the callback when that time has come. Profile and random numbers come from
 * the MediationSdk of the same engine, so Install puts that system in first. A winning answer is a
 * text carrying its price, which PriceOf reads back.
 */
#include "engine/sdk/header_bidding.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/sdk/mediation_sdk.hpp"

namespace engine::sdk {

HeaderBidding& HeaderBidding::Install(Engine& engine) {
  MediationSdk::Install(engine);  // bids are made for its adverts
  return *engine.AddSystem<HeaderBidding>(&engine);
}

HeaderBidding& HeaderBidding::Of(Engine& engine) {
  return engine.InstalledSystem<HeaderBidding>(
      "header bidding", "engine::InstallSystems(engine) or engine::sdk::HeaderBidding::Install(engine)");
}

HeaderBidding& HeaderBidding::Get() {
  return Of(Engine::Get());
}

void HeaderBidding::Initialize(const std::string& appId) {
  if (appId.empty()) {
    Log::Warning("[HeaderBidding] no application identifier");
    return;
  }
  appId_ = appId;
}

int HeaderBidding::RequestBid(const std::string& slot, int width, int height, Done done) {
  ++made_;
  const int id = ++nextId_;
  MediationSdk& m = MediationSdk::Of(*engine_);
  const AdProfileSpec s = m.spec();
  Random& r = m.randomInternal();
  // Drawn before the checks, so a refused request waits its latency too and is answered through
  // the callback.
  const float latency = r.Range(s.bidMin, s.bidMax);
  Request q{id, engine_->clock().unscaledTime + latency, false, "", std::move(done)};
  if (!isInitialized()) {
    q.value = "header bidding has not started";
  } else if (slot.empty() || width <= 0 || height <= 0) {
    q.value = "bad request for slot '" + slot + "'";
  } else if (s.bidsFail) {
    q.value = "no bid (simulated)";
  } else {
    // A price per thousand impressions, in US dollars.
    const double cpm = 0.2 + 2.8 * static_cast<double>(r.Value());
    char buf[96];
    // The price stands before the slot, so a long slot name cut off by the buffer leaves it whole.
    // A draw of 0.5 gives 1.6, written "1.6000".
    std::snprintf(buf, sizeof buf, "bid:%.4f:%s-%dx%d-%d", cpm, slot.c_str(), width, height, id);
    q.ok = true;
    q.value = buf;
  }
  requests_.push_back(std::move(q));
  return id;
}

void HeaderBidding::Stop(int request) {
  std::erase_if(requests_, [request](const Request& q) { return q.id == request; });
}

double HeaderBidding::PriceOf(const std::string& response) {
  if (response.rfind("bid:", 0) != 0) return 0;
  // strtod stops at the second colon: "bid:1.6000:top-320x50-7" gives 1.6.
  return std::strtod(response.c_str() + 4, nullptr);
}

void HeaderBidding::OnInput() {
  const double now = engine_->clock().unscaledTime + Clock::kDueSlack;
  std::vector<Request> due;
  for (auto it = requests_.begin(); it != requests_.end();) {
    if (it->at <= now) {
      // Moved out before callbacks run, since a callback may call RequestBid or Stop and change
      // requests_ during the walk.
      due.push_back(std::move(*it));
      it = requests_.erase(it);
    } else {
      ++it;
    }
  }
  for (Request& q : due)
    if (q.done) q.done(q.ok, q.value);
}

}  // namespace engine::sdk
