// Every component and state behaviour type of the game that scene, template and controller files may
// name, listed once, by folder. A new game type gets one line here (and nowhere else):
//   ComponentRegistry::Register<MyType>("MyType");              // components
//   StateBehaviourRegistry::Register<MyBehaviour>("MyBehaviour");  // animator state behaviours
// A type missing here loads as "unknown component type" with the file and object named.
#include "game/register_types.hpp"

#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/core/registry.hpp"
#include "engine/register_types.hpp"
#include "game/aids/bonus_activation.hpp"
#include "game/aids/bonus_behaviour.hpp"
#include "game/aids/bonus_creator.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/aids/bonus_pas.hpp"
#include "game/aids/bonus_spawner.hpp"
#include "game/aids/bonus_zone.hpp"
#include "game/aids/bonuses.hpp"
#include "game/aids/bonuses_custom.hpp"
#include "game/aids/compass.hpp"
#include "game/aids/dog.hpp"
#include "game/aids/invert_mask.hpp"
#include "game/aids/physic_bonus.hpp"
#include "game/aids/stick.hpp"
#include "game/aids/xvision.hpp"
#include "game/content/asset_dictionnary.hpp"
#include "game/content/loading_screen.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/skin.hpp"
#include "game/core/amenu.hpp"
#include "game/core/bx_config.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/core/i18n_element.hpp"
#include "game/core/i18n_manager.hpp"
#include "game/core/i18n_resources_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/sound_resources_manager.hpp"
#include "game/core/vibration_manager.hpp"
#include "game/level/kid.hpp"
#include "game/level/kid_generator.hpp"
#include "game/level/map.hpp"
#include "game/level/nav_graph.hpp"
#include "game/level/puff.hpp"
#include "game/level/spot.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/character_anim.hpp"
#include "game/seeker/player.hpp"
#include "game/seeker/reset_animation_param.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/analytics_manager.hpp"
#include "game/services/back_office.hpp"
#include "game/services/mmp_manager.hpp"
#include "game/services/rate_manager.hpp"
#include "game/services/setting_manager.hpp"
#include "game/ui/b_skin.hpp"
#include "game/ui/level_select.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_choose_level.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_lose.hpp"
#include "game/ui/menu_shop.hpp"
#include "game/ui/menu_win.hpp"
#include "game/ui/notice.hpp"
#include "game/ui/ui_kids.hpp"
#include "game/ui/ui_shiny_effect.hpp"
#include "game/world/door.hpp"
#include "game/world/elevator.hpp"
#include "game/world/furniture.hpp"
#include "game/world/props.hpp"
#include "game/world/stairs.hpp"

namespace game {

// Ties each name that data files may use to a C++ class. The compiler does not compare the string
// with the type beside it, so a misspelt or swapped string builds cleanly and shows up only when a
// file is loaded. Renaming a class is harmless to existing files as long as its string stays the
// same; changing the string means changing the files that use it. Each class is a template
// argument here, so its header has to be included above.
void RegisterTypes() {
  using engine::ComponentRegistry;
  using engine::StateBehaviourRegistry;
  // The guard stands before the first registration, so when it returns false neither the engine's
  // types nor the game's are registered by this call. The text passed in names this function as
  // the one registering.
  if (!ComponentRegistry::BeginRegistration("game::RegisterTypes()")) return;
  // Registers the engine's own types in the same guarded pass, so a caller of this function gets
  // both sets.
  engine::RegisterEngineTypes();
  // aids
  ComponentRegistry::Register<Compass>("Compass");
  ComponentRegistry::Register<Dog>("Dog");
  ComponentRegistry::Register<InvertMask>("InvertMask");
  ComponentRegistry::Register<Stick>("Stick");
  ComponentRegistry::Register<Xvision>("Xvision");
  // No included header bears this name; the type arrives through one of the others. Check for such
  // types before dropping an include that seems unused.
  ComponentRegistry::Register<XvisionHUD>("XvisionHUD");
  // aids: the bonus system and the bonuses lying in the houses
  ComponentRegistry::Register<BonusActivation>("BonusActivation");
  ComponentRegistry::Register<BonusBehaviour>("BonusBehaviour");
  ComponentRegistry::Register<BonusCreator>("BonusCreator");
  ComponentRegistry::Register<BonusManager>("BonusManager");
  ComponentRegistry::Register<BonusPas>("BonusPas");
  ComponentRegistry::Register<BonusSpawner>("BonusSpawner");
  ComponentRegistry::Register<BonusZone>("BonusZone");
  ComponentRegistry::Register<Bonuses>("Bonuses");
  ComponentRegistry::Register<BonusesCustom>("BonusesCustom");
  ComponentRegistry::Register<PhysicBonus>("PhysicBonus");
  // content
  ComponentRegistry::Register<AssetDictionnary>("AssetDictionnary");
  ComponentRegistry::Register<LoadingScreen>("LoadingScreen");
  // DataManager reads the default skin's label from this type's skin table, and labels become part
  // of save keys: a label "Red" is stored as owned under "SKINRed1". Changing a label in the data
  // therefore loses the ownership saved under the old one.
  ComponentRegistry::Register<ResourcesManager>("ResourcesManager");
  ComponentRegistry::Register<Skin>("Skin");
  // core
  ComponentRegistry::Register<AMenu>("AMenu");
  ComponentRegistry::Register<BXConfig>("BXConfig");
  // A different type from DataManager, which has its own line under persistence. Swapping the two
  // strings would still compile.
  ComponentRegistry::Register<BXDataManager>("BXDataManager");
  ComponentRegistry::Register<BXManager>("BXManager");
  ComponentRegistry::Register<Game>("Game");
  ComponentRegistry::Register<I18nElement>("I18nElement");
  ComponentRegistry::Register<I18nManager>("I18nManager");
  ComponentRegistry::Register<I18nResourcesManager>("I18nResourcesManager");
  // Another type without a header of its own name, listed beside the sound managers.
  ComponentRegistry::Register<SoundElement>("SoundElement");
  ComponentRegistry::Register<SoundManager>("SoundManager");
  ComponentRegistry::Register<SoundResourcesManager>("SoundResourcesManager");
  ComponentRegistry::Register<VibrationManager>("VibrationManager");
  // level
  ComponentRegistry::Register<Kid>("Kid");
  // KidSate, the saved record of a kid, has no line here because it is a plain struct: it is
  // written and read as JSON by its own to_json and from_json, not created by name.
  ComponentRegistry::Register<KidGenerator>("KidGenerator");
  // A saved kid layout refers to hiding places by their index in the map's spot list, so
  // reordering the spots of a map changes where a saved layout puts its kids.
  ComponentRegistry::Register<Map>("Map");
  ComponentRegistry::Register<NavGraph>("NavGraph");
  // Its lifetime and scale are exposed through Reflect and read once in Start, so values set after
  // Start has run do not change a puff already under way.
  ComponentRegistry::Register<Puff>("Puff");
  // The hiding pose is an enum with fixed numbers from 0 to 3 that are passed on to the kid's
  // animation. A new pose should take a new number, as renumbering would change what existing
  // values mean.
  ComponentRegistry::Register<Spot>("Spot");
  // Declared in the same header as Spot but needs its own line, since registration is per type. It
  // adds no data of its own: the type itself is the marker, and its place under a spot carries the
  // meaning.
  ComponentRegistry::Register<DogSpot>("DogSpot");
  // persistence
  ComponentRegistry::Register<DataManager>("DataManager");
  // world
  ComponentRegistry::Register<Door>("Door");
  ComponentRegistry::Register<Furniture>("Furniture");
  // This type and the two after it have no headers of their own names and come in through the
  // included ones.
  ComponentRegistry::Register<Animated>("Animated");
  ComponentRegistry::Register<Demontable>("Demontable");
  ComponentRegistry::Register<Shootable>("Shootable");
  ComponentRegistry::Register<Stairs>("Stairs");
  ComponentRegistry::Register<Elevator>("Elevator");
  // seeker
  ComponentRegistry::Register<Cam>("Cam");
  ComponentRegistry::Register<Character>("Character");
  ComponentRegistry::Register<CharacterAnim>("CharacterAnim");
  ComponentRegistry::Register<Player>("Player");
  // services
  ComponentRegistry::Register<AdsManager>("AdsManager");
  ComponentRegistry::Register<AnalyticsManager>("AnalyticsManager");
  // From here to the end of the services, only MmpManager, RateManager and SettingManager have a
  // header named after them.
  ComponentRegistry::Register<AnalyticsSdkManager>("AnalyticsSdkManager");
  ComponentRegistry::Register<ABTestingManager>("ABTestingManager");
  ComponentRegistry::Register<GdprManager>("GdprManager");
  ComponentRegistry::Register<NoInternetManager>("NoInternetManager");
  ComponentRegistry::Register<RequestManager>("RequestManager");
  ComponentRegistry::Register<SocialSdkManager>("SocialSdkManager");
  ComponentRegistry::Register<CrossPromoManager>("CrossPromoManager");
  ComponentRegistry::Register<MmpManager>("MmpManager");
  ComponentRegistry::Register<RateManager>("RateManager");
  ComponentRegistry::Register<PushNotificationManager>("PushNotificationManager");
  ComponentRegistry::Register<SettingManager>("SettingManager");
  // ui
  ComponentRegistry::Register<MenuArdoise>("MenuArdoise");
  ComponentRegistry::Register<MenuGame>("MenuGame");
  ComponentRegistry::Register<MenuHome>("MenuHome");
  ComponentRegistry::Register<MenuLose>("MenuLose");
  ComponentRegistry::Register<MenuWin>("MenuWin");
  // DataManager shows its save warning through the static Notice::Show, without using this string.
  // The line is there for files that name the component.
  ComponentRegistry::Register<Notice>("Notice");
  ComponentRegistry::Register<UiKids>("UiKids");
  ComponentRegistry::Register<BSkin>("BSkin");
  ComponentRegistry::Register<LevelSelect>("LevelSelect");
  ComponentRegistry::Register<MenuShop>("MenuShop");
  // The prefix is in capitals here but not in "UiKids"; each string follows the spelling of its
  // class.
  ComponentRegistry::Register<UIShinyEffect>("UIShinyEffect");
  ComponentRegistry::Register<MenuChooseLevel>("MenuChooseLevel");
  // Goes into the state behaviour registry, not the component one, because animator controllers
  // attach it to states. Its header lies in the seeker folder, although the line follows the ui
  // types.
  StateBehaviourRegistry::Register<ResetAnimationParam>("ResetAnimationParam");
}

}  // namespace game
