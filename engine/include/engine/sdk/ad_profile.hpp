#pragma once
#include <optional>
#include <string>

namespace engine::sdk {

/// How the simulated advertising SDKs behave: fill, load latency and failures. Everything else
/// (networks, countries, revenue) is drawn from the SDK's seeded random source.
enum class AdProfile { Normal, None, FailingLoads, FailingDisplays, Slow };

struct AdProfileSpec {
  float fill = 1;        ///< chance that a load finds an advert
  float loadMin = 0.3f;  ///< real seconds a load takes, drawn in [loadMin, loadMax]
  float loadMax = 1.5f;
  bool loadsError = false;    ///< loads end in a network error (not a plain no-fill)
  bool displaysFail = false;  ///< every show ends in a display failure
  float initDelay = 0.1f;     ///< real seconds from start to the initialized notification
  float bidMin = 0.2f;        ///< header-bidding answer time
  float bidMax = 0.6f;
  bool bidsFail = false;  ///< header bidding answers with an error
};

const char* AdProfileName(AdProfile p);                            ///< "normal", "none", "failing-loads", ...
std::optional<AdProfile> ParseAdProfile(const std::string& name);  ///< the names above
const char* AdProfileChoices();  ///< "normal|none|failing-loads|failing-displays|slow"
AdProfileSpec SpecOf(AdProfile p);

}  // namespace engine::sdk
