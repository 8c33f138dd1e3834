#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"

namespace engine::sdk {

/// The header-bidding SDK of this platform, a local stand-in in front of the mediation SDK: a bid
/// request for a slot and a size answers, a little later, either a bid response or an error, which
/// the caller hands to the mediation SDK as a local extra parameter under kBidResponseKey or
/// kBidErrorKey. Answers follow the mediation SDK's profile and its seeded random source.
class HeaderBidding final : public EngineSystem {
 public:
  static constexpr const char* kBidResponseKey = "hb_bid_response";
  static constexpr const char* kBidErrorKey = "hb_bid_error";
  static constexpr const char* kNetworkName = "Lantern Bidding";

  /// ok: `value` is the bid response ("bid:<price USD>:<id>"), else the error text.
  using Done = std::function<void(bool ok, const std::string& value)>;

  explicit HeaderBidding(Engine* engine) : engine_(engine) {}
  static HeaderBidding& Install(Engine& engine);  ///< once, after the mediation SDK (installed when absent)
  static HeaderBidding& Of(Engine& engine);       ///< the installed one (a missing one is an error)
  static HeaderBidding& Get();                    ///< of the current engine

  void Initialize(const std::string& appId);
  bool isInitialized() const { return !appId_.empty(); }
  const std::string& appId() const { return appId_; }
  void SetMediationNetwork(const std::string& name) { mediation_ = name; }
  const std::string& mediationNetwork() const { return mediation_; }
  void SetGeolocationEnabled(bool on) { geolocation_ = on; }
  bool geolocationEnabled() const { return geolocation_; }

  /// Starts a request (video 320 x 480 or banner 320 x 50 are the sizes in use); returns its id.
  int RequestBid(const std::string& slot, int width, int height, Done done);
  /// Drops a request: its answer never comes.
  void Stop(int request);
  int requestsInternal() const { return made_; }

  /// The price in a bid response, 0 when it is not one.
  static double PriceOf(const std::string& response);

  void OnInput() override;

 private:
  struct Request {
    int id;
    double at;
    bool ok;
    std::string value;
    Done done;
  };
  Engine* engine_;
  std::string appId_, mediation_;
  bool geolocation_ = false;
  std::vector<Request> requests_;
  int nextId_ = 0, made_ = 0;
};

}  // namespace engine::sdk
