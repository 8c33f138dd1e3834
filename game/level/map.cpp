/*
 * Sets a level up, keeps its spots and timer, and detects the win. Start publishes the map through
 * the game object, loads saved records, collects the spots and drops records that do not fit
 * before it runs the kid generator, whose kids then call back here to reserve or look up spots. A
 * spot's place in _spots is the id stored in the records, so both directions depend on the same
 * collection order. From then on Update only watches the child count of the kids node.
 */
#include "game/level/map.hpp"

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/content/resources_manager.hpp"
#include "game/level/hub_calls.hpp"
#include "game/level/kid_generator.hpp"
#include "game/level/spot.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace game {

// Parsing stops at the first non-digit, so "Map3_b" gives 3. No "p", nothing after it or no number
// there gives -1.
int Map::MapIndex() const {
  const std::string& n = gameObject()->name;
  const auto p = n.find('p');
  if (p == std::string::npos || p + 1 >= n.size()) return -1;
  char* end = nullptr;
  const long v = std::strtol(n.c_str() + p + 1, &end, 10);
  return end == n.c_str() + p + 1 ? -1 : static_cast<int>(v);
}

void Map::addKidInSpot(Spot* a) {
  _spotsOccupied.emplace_back(a);
}

std::pair<Spot*, int> Map::GetRandomSpot() {
  std::vector<Spot*> free;
  for (auto& s : _spots)
    if (s && !s->occupied) free.push_back(s.get());
  if (free.empty()) {
    engine::Log::Warning("[Map] " + gameObject()->name + ": no free spot left for a kid");
    return {nullptr, -1};
  }
  Spot* s = free[static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(free.size())))];
  // Reserved at once, so the next kid's draw cannot pick it.
  s->occupied = true;
  // The id must count all spots, not just free ones: with only spots 0 and 2 free, drawing the
  // second gives id 2.
  for (size_t i = 0; i < _spots.size(); ++i)
    if (_spots[i] == s) return {s, static_cast<int>(i)};
  return {s, -1};
}

Spot* Map::GetSpotFromSave(int spotId) {
  if (spotId < 0 || spotId >= static_cast<int>(_spots.size())) {
    engine::Log::Warning("[Map] " + gameObject()->name + " has no spot " + std::to_string(spotId));
    return nullptr;
  }
  return _spots[static_cast<size_t>(spotId)].get();
}

void Map::SetTimer(float time) {
  DataManager* d = dataManager();
  // A saved timer replaces the argument but never starts below one find's credit: with timePerFind
  // 10, a saved 4 becomes 10 and a saved 57 stays 57, whatever time was passed.
  if (d && d->HasTimer()) {
    const float saved = d->GetTimer();
    time = timePerFind > saved ? timePerFind : saved;
  }
  _timerTime = time;
  if (d) d->SetTimer(time);
}

void Map::AddTimeToTimer() {
  _timerTime += timePerFind;
  if (DataManager* d = dataManager()) d->SetTimer(_timerTime);
}

// 75.5 gives "01:15:50" and 3725 gives "62:05:00". For negative times each nonzero part carries
// its own minus sign.
std::string Map::TimeToString(float t) {
  const double v = t;
  auto part = [](long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return (n < 0 ? "-" : "") + digits;
  };
  const long long mm = static_cast<long long>(v / 60.0);
  const long long ss = static_cast<long long>(v) % 60;
  const long long cc = static_cast<long long>(std::fmod(v, 1.0) * 100.0);
  return part(mm) + ":" + part(ss) + ":" + part(cc);
}

std::vector<KidSate> Map::KidSatesCopy() const {
  std::vector<KidSate> out;
  out.reserve(kidSates.size());
  // A null entry becomes a default record, so positions still match the list.
  for (auto& k : kidSates) out.push_back(k ? *k : KidSate());
  return out;
}

// Must run after _spots is filled. Of two records with the same spot the first stays; a record
// refused for its model does not block its spot. With 8 spots and valid models, spots 3, 3 and 9
// keep the first record and return "spot 3 used twice, spot 9 of 8". Null entries go unreported,
// and without resource tables no record fits.
std::string Map::DropUnfitSavedKids() {
  const int kidModels = resourcesManager() ? static_cast<int>(resourcesManager()->kids().size()) : 0;
  std::set<int> used;
  std::string why;
  std::vector<std::shared_ptr<KidSate>> kept;
  for (auto& k : kidSates) {
    if (!k) continue;
    std::string bad;
    if (k->spotId < 0 || k->spotId >= static_cast<int>(_spots.size()))
      bad = "spot " + std::to_string(k->spotId) + " of " + std::to_string(_spots.size());
    else if (used.count(k->spotId))
      bad = "spot " + std::to_string(k->spotId) + " used twice";
    else if (k->skinId < 0 || k->skinId >= kidModels)
      bad = "kid model " + std::to_string(k->skinId) + " of " + std::to_string(kidModels);
    if (bad.empty()) {
      used.insert(k->spotId);
      kept.push_back(k);
    } else {
      why += (why.empty() ? "" : ", ") + bad;
    }
  }
  kidSates = std::move(kept);
  return why;
}

void Map::Start() {
  // Has to come before the generator runs, since it and Kid::SetKid find the map through game().
  if (Game* g = game()) g->map = this;
  DataManager* data = dataManager();
  if (data && data->HasKidHugeKey()) {
    kidSates.clear();
    for (const KidSate& k : data->GetKidHuge()) kidSates.push_back(std::make_shared<KidSate>(k));
  }
  if (Player* p = player())
    if (Character* c = p->character.get())
      if (startPos) {
        c->transform()->SetPosition(startPos->position());
        c->transform()->SetRotation(startPos->rotation());
        // A drag held through the last win would otherwise carry the seeker on in the new house.
        if (engine::Rigidbody* rb = c->body()) rb->SetVelocity(engine::Vec3(0));
      }
  _spots.clear();
  // Inactive objects and disabled spots are skipped and take no index, so switching one on or off
  // in the scene shifts the ids that saves refer to.
  for (Spot* s : gameObject()->GetComponentsInChildren<Spot>(false))
    if (s->enabled()) _spots.emplace_back(s);

  // Saved kids this map or the tables cannot hold (a spot or kid model they do not have) are left
  // out one by one; the rest of the level resumes. With none left the level starts afresh; the
  // empty list keeps the forced-map flag. Either way the original layout is copied aside first.
  if (!kidSates.empty()) {
    const std::string why = DropUnfitSavedKids();
    if (!why.empty()) {
      engine::Log::Warning("[Map] saved kids do not fit " + gameObject()->name + " (" + why +
                           "): " + (kidSates.empty() ? "starting the level afresh" : "resuming without them"));
      if (data) data->KidHugeDoesNotFit(why);
      if (kidSates.empty() && data) data->SetKidHuge({});
    }
  }

  if (Game* g = game()) g->onStateChange.Add([this](Game::States s) { OnGameStateChanged(s); }, this);
  if (KidGenerator* gen = gameObject()->GetComponentInChildren<KidGenerator>(false)) gen->Init();
}

void Map::OnGameStateChanged(Game::States newState) {
  if (newState != Game::States::Playing) return;
  // On a resumed level this also covers the spots of kids already found, which SetKid left free.
  for (auto& s : _spots)
    if (s && !s->occupied) s->gameObject()->SetActive(false);
}

void Map::Update() {
  if (hub::AdvertOnScreen()) return;
  // A tapped kid stays a child for 2 s before it is destroyed, so the Win state follows the last
  // tap by about 3 s. An unset node counts as no kids left.
  if (kids && kids->childCount() > 0) return;
  if (_win) return;
  InvokeCallback(1.0f, [] {
    if (Game* g = game()) g->SetState(Game::States::Win);
  });
  hub::PlayEffect("Win", 1, 1, "", 0.03f);
  _win = true;
}

}  // namespace game
