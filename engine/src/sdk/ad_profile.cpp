/*
 * Converts the simulated ad profiles to and from their names, and into the settings that steer the
 * simulation. Both lookups read kNames, so a name printed by one parses back in the other. SpecOf
 * starts from a default AdProfileSpec and changes just the fields in which a profile differs.
 */
#include "engine/sdk/ad_profile.hpp"

namespace engine::sdk {

namespace {
struct Named {
  AdProfile profile;
  const char* name;
};
constexpr Named kNames[] = {{AdProfile::Normal, "normal"},
                            {AdProfile::None, "none"},
                            {AdProfile::FailingLoads, "failing-loads"},
                            {AdProfile::FailingDisplays, "failing-displays"},
                            {AdProfile::Slow, "slow"}};
}  // namespace

const char* AdProfileName(AdProfile p) {
  for (const Named& n : kNames)
    if (n.profile == p) return n.name;
  return "?";
}

std::optional<AdProfile> ParseAdProfile(const std::string& name) {
  // The match is exact, case included: "Slow" gives nullopt, not AdProfile::Slow.
  for (const Named& n : kNames)
    if (name == n.name) return n.profile;
  return std::nullopt;
}

const char* AdProfileChoices() {
  // Written out by hand, so it has to be kept in step with kNames.
  return "normal|none|failing-loads|failing-displays|slow";
}

AdProfileSpec SpecOf(AdProfile p) {
  AdProfileSpec s;
  switch (p) {
    case AdProfile::Normal: s.fill = 0.85f; break;
    case AdProfile::None:
      s.fill = 0;
      s.bidsFail = true;
      break;
    case AdProfile::FailingLoads:
      s.fill = 0;
      s.loadsError = true;
      s.bidsFail = true;
      s.loadMin = 1;
      s.loadMax = 3;
      break;
    case AdProfile::FailingDisplays: s.displaysFail = true; break;
    case AdProfile::Slow:
      s.loadMin = 6;
      s.loadMax = 12;
      s.initDelay = 2;
      s.bidMin = 2;
      s.bidMax = 4;
      break;
  }
  return s;
}

}  // namespace engine::sdk
