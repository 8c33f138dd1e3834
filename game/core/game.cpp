#include "game/core/game.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/content/asset_dictionnary.hpp"
#include "game/content/loading_screen.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/scene_loader.hpp"
#include "game/core/amenu.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/rate_manager.hpp"
#include "game/ui/notice.hpp"

namespace game {

namespace {
/// "Map12" → 12: the second piece of the name split at each letter "p"; -1 when it is not a number.
int MapIndexFromName(const std::string& name) {
  std::vector<std::string> pieces(1);
  for (char c : name)
    if (c == 'p')
      pieces.emplace_back();
    else
      pieces.back() += c;
  if (pieces.size() < 2 || pieces[1].empty()) return -1;
  char* end = nullptr;
  const long v = std::strtol(pieces[1].c_str(), &end, 10);
  if (*end != '\0') return -1;
  return static_cast<int>(v);
}
}  // namespace

const char* Game::StateName(States s) {
  switch (s) {
    case States::None: return "None";
    case States::Home: return "Home";
    case States::Playing: return "Playing";
    case States::Lose: return "Lose";
    case States::Win: return "Win";
    case States::Ardoise: return "Ardoise";
  }
  return "?";
}

Game::Game() = default;
Game::~Game() = default;

void Game::Reflect(engine::TypeBuilder<Game>& t) {
  t.Field("menuHome", &Game::menuHome)
      .Field("menuGame", &Game::menuGame)
      .Field("menuLose", &Game::menuLose)
      .Field("menuWin", &Game::menuWin)
      .Field("menuArdoise", &Game::menuArdoise)
      .Field("trash", &Game::trash)
      .Field("bonusManager", &Game::bonusManager)
      .Field("mapScenes", &Game::mapScenes)
      .Field("loadingScreen", &Game::loadingScreen);
}

void Game::Awake() {
  BXBehaviour::Awake();
  if (loadingScreen) loadingScreen->AMenu::Display();
  _sceneLoader = std::make_unique<SceneLoader>(mapScenes.get());
  map = gameObject()->GetComponentInChildren<Map>(false);
}

void Game::Start() {
  if (BXManager* hub = bxManager(); hub && hub->adsManager) hub->adsManager->delayInterstitialOverride = 20;
  // The music plays from the start (under the player's switch); adverts pause and resume it.
  if (BXManager* hub = bxManager(); hub && hub->soundManager) hub->soundManager->PlayMusic("Music", 0.5f);
  if (Game* g = game())
    g->SetState(States::Home);
  else
    SetState(States::Home);
}

void Game::SetState(States value) {
  if (value == _state) return;
  _state = value;
  GameState = value;
  engine::Log::Info(std::string("[Game] state ") + StateName(value));
  onStateChange.Invoke(value);

  BXManager* hub = bxManager();
  DataManager* data = dataManager();
  switch (value) {
    case States::Home:
      HideAllMenus();
      if (menuHome) menuHome->Display();
      Reset();
      if (menuHome) menuHome->Init();
      break;
    case States::Playing: {
      if (hub) hub->OnGameStarted(data ? data->GetLevel() : DataManager::DEFAULT_LEVEL);
      HideAllMenus();
      if (menuGame) menuGame->Display();
      Game* g = game() ? game() : this;
      if (!g->map) {
        engine::Log::Error("[Game] Playing without a map: the map index is not saved");
        break;
      }
      const std::string& name = g->map->gameObject()->name;
      const int index = MapIndexFromName(name);
      if (index < 0)
        engine::Log::Error("[Game] the map object '" + name + "' is not named \"Map\" + its index");
      else if (data)
        data->SetMapID(index);
      break;
    }
    case States::Lose:
      if (hub) hub->OnGameFinished(false, 0);
      HideAllMenus();
      if (menuLose) menuLose->Display();
      break;
    case States::Win:
      if (ResourcesManager* res = resourcesManager()) res->mapLast.reset();
      if (hub) hub->OnGameFinished(true, 0);
      if (data) data->NextLevel();
      HideAllMenus();
      if (menuWin) menuWin->Display();
      // A paced rating prompt over the win screen (holding interstitials back while open).
      if (hub && hub->rateManager) hub->rateManager->OnGameFinished(true);
      if (data) data->ResetKidsHuge();
      break;
    case States::None:
    case States::Ardoise: break;
  }
}

void Game::HideAllMenus() {
  for (AMenu* m : {menuHome.get(), menuGame.get(), menuLose.get(), menuWin.get()})
    if (m) m->Hide();
}

void Game::EmptyTrash() {
  if (!trash) return;
  for (int i = 0; i < trash->childCount(); ++i) engine::Destroy(trash->GetChild(i)->gameObject());
}

void Game::SetPlayerGravity(bool on) {
  if (Player* p = player(); p && p->character) p->character->SetGravity(on);
}

void Game::Reset() {
  if (_homeWithoutReset) return;
  EmptyTrash();
  SetPlayerGravity(false);
  DataManager* data = dataManager();
  if (data && data->IsForceMap() && data->HasKidHugeKey()) {
    LoadMapFromIndex(data->GetMapID());
    return;
  }
  LoadMapBehindScreen(-1);
}

void Game::LoadMapFromIndex(int id) {
  EmptyTrash();
  SetPlayerGravity(false);
  if (DataManager* data = dataManager()) {
    data->SetForceMap(true);
    data->SetMapID(id);
  }
  LoadMapBehindScreen(id);
}

bool Game::HasMapScene(int index) const {
  if (!_sceneLoader) return false;
  const std::string name = "Map" + std::to_string(index);
  for (const std::string& n : _sceneLoader->GetSceneNames())
    if (n == name) return true;
  return false;
}

std::string Game::MapSceneName(int index) {
  int chosen = index >= 0 ? index : GetMapIndex();
  // With no catalogue at all there is nothing to fall back to: the load fails and says so.
  if (HasMapScene(chosen) || !_sceneLoader || _sceneLoader->GetSceneNames().empty())
    return "Map" + std::to_string(chosen);
  // An update may drop a map a save still names: its layout cannot be played anywhere else, so
  // it is set aside (copied with the save file) and the level's own map is played.
  engine::Log::Warning("[Game] Map" + std::to_string(chosen) + (index >= 0 ? " (forced)" : " (saved)") +
                       " is not in the map catalogue: playing the level's own map");
  if (DataManager* data = dataManager()) {
    if (data->HasKey("KIDS_HUGE")) data->KidHugeDoesNotFit("Map" + std::to_string(chosen) + " is not in the catalogue");
    data->ResetKidsHuge();
  }
  chosen = GetMapIndex();
  if (HasMapScene(chosen)) return "Map" + std::to_string(chosen);
  const auto names = _sceneLoader ? _sceneLoader->GetSceneNames() : std::vector<std::string>{};
  return names.empty() ? "Map0" : names.front();
}

void Game::LoadMapBehindScreen(int index) {
  engine::Ref<Game> self(this);
  auto whenCovered = [self, index] {
    Game* g = self.get();
    if (!g || !g->_sceneLoader) return;
    g->_sceneLoader->UnLoadCurrentScene();
    // The level's map is chosen only now, behind the covered screen.
    const std::string scene = g->MapSceneName(index);
    auto loaded = [self](bool done) {
      Game* game = self.get();
      if (!done || !game) return false;
      game->SetPlayerGravity(true);
      if (game->loadingScreen) game->loadingScreen->Hide();
      return true;
    };
    // One retry, since a load can fail for a passing reason; then the player gets the screen back.
    g->_sceneLoader->LoadScene(
        scene,
        [self, scene, loaded](bool done) {
          if (loaded(done) || !self) return;
          engine::Log::Warning("[Game] " + scene + " did not load: trying once more");
          self->_sceneLoader->LoadScene(
              scene,
              [self, scene, loaded](bool again) {
                if (!loaded(again) && self) self->GiveUpLoading(scene);
              },
              true);
        },
        true);
  };
  if (loadingScreen)
    loadingScreen->Display(whenCovered);
  else
    whenCovered();  // nothing to fade: swap at once
}

void Game::GiveUpLoading(const std::string& scene) {
  engine::Log::Error("[Game] " + scene + " could not be loaded twice: back to the home screen without a house");
  if (_state != States::Home) {
    _homeWithoutReset = true;  // a Reset here would only try the same load again
    SetState(States::Home);
    _homeWithoutReset = false;
  }
  SetPlayerGravity(false);  // no floor to stand on
  if (loadingScreen) loadingScreen->Hide();
  Notice::Show("This house could not be opened. Please restart the game; your progress is kept.");
}

int Game::GetMapIndex() {
  const int n = _sceneLoader ? static_cast<int>(_sceneLoader->GetSceneNames().size()) : 0;
  if (n <= 0) {
    engine::Log::Error("[Game] the map catalogue is empty");
    return 0;
  }
  DataManager* data = dataManager();
  const int level = data ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
  if (level - 1 < n) return ((level - 1) % n + n) % n;
  if (!data || !data->HasKidHugeKey()) {
    // Past the last map the first two maps (the tutorial houses) never come back; with no map
    // beyond them the range [2, n) is empty, so the last map is replayed instead.
    if (n <= 2) return n - 1;
    return engine::Random::RangeInt(2, n);
  }
  const int saved = data->GetMapID();
  if (saved >= 0 && saved < n) return saved;  // a negative index can only come from a damaged save
  data->ResetKidsHuge();
  return n - 1;
}

}  // namespace game
