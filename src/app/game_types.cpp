/*
 * Makes the game's classes known to the reflection registry by name, and hands over the functions
 * that reset their process-wide flags. registerGameTypes() fills the registry it is given, section
 * by section; classes built on a prize wheel package type go through addDerived(), which brings in
 * the base type's members first. registerGameFlags() takes no registry and passes on function
 * addresses, which resetProcessFlags() runs later. The two lists are separate, so a new class with
 * process-wide flags needs an entry in both, and its header included here.
 */
#include "app/game_types.h"

#include "ads/BackToMainMenuAd.h"
#include "ads/Handling.h"
#include "ads/LoadingAd.h"
#include "ads/PanelAds.h"
#include "ads/PrivacyPolicyAd.h"
#include "ads/SelectionSceneAds.h"
#include "ads/ShowSmartBanner.h"
#include "ads/StoryPanelAd.h"
#include "ads/VellumAds.h"
#include "ads/VellumIconAd.h"
#include "ads/VellumNativeAd.h"
#include "analytics/AnalyticsInitial.h"
#include "analytics/CustomAnalytics.h"
#include "combat/Bullet.h"
#include "combat/DamageManager.h"
#include "combat/RocketColisionChecker.h"
#include "combat/Rocketbombing.h"
#include "combat/WeaponController.h"
#include "consent/AGameUtils.h"
#include "consent/AdsConsentFirstController.h"
#include "consent/GameId.h"
#include "consent/PrivacyTextGetter.h"
#include "consent/Privacy_PolicyUIText.h"
#include "menus/HorseSelection.h"
#include "menus/HorselevelSelection.h"
#include "menus/LevelSelection_RX31.h"
#include "menus/LiveMenu.h"
#include "menus/MainMenuScript_QN.h"
#include "menus/MainMenu_QN.h"
#include "menus/MissionOneSelection_QN.h"
#include "menus/MissionThreeSelection.h"
#include "menus/MissionTwoSelection_RX31.h"
#include "menus/MoreGames.h"
#include "menus/MultiResSceneObject.h"
#include "menus/PanelEntrance.h"
#include "menus/ProgressMarks.h"
#include "menus/RateUS.h"
#include "menus/SetLoadingOn.h"
#include "menus/Tweening.h"
#include "menus/loadingscreen1.h"
#include "menus/privacypolicy.h"
#include "menus/spinloader.h"
#include "mission/AddForceDead.h"
#include "mission/AddForceForward.h"
#include "mission/CharterScript.h"
#include "mission/DistanceCheck.h"
#include "mission/FanRotate1.h"
#include "mission/GameDialogs_QN.h"
#include "mission/Lookat.h"
#include "mission/MissionFail.h"
#include "mission/Missions.h"
#include "mission/PlayerHealth.h"
#include "mission/PopUp.h"
#include "mission/Spawner.h"
#include "mission/StartGame.h"
#include "mission/Start_game.h"
#include "mission/TexRepeat.h"
#include "mission/TextReading.h"
#include "mission/TimeController.h"
#include "mission/env_insten.h"
#include "mission/environment.h"
#include "mission/startmission_QN.h"
#include "platform/packages/prizewheel/mini_game.h"
#include "platform/packages/prizewheel/treasure_hunt.h"
#include "platform/packages/prizewheel/wheel.h"
#include "platform/reflect/type_info.h"
#include "player/ActiveBodyAnchor.h"
#include "player/ActiveBodyJoystick.h"
#include "player/BikeflyContrloler.h"
#include "player/Carflycontroler.h"
#include "player/Helicoptercontroler.h"
#include "player/JoyStickHandler.h"
#include "player/PlaneControler.h"
#include "player/PlayHints.h"
#include "player/RoboTransformControler_RX31.h"
#include "player/Roboflycontroler.h"
#include "player/SmoothFollow.h"
#include "player/Takingvalues.h"
#include "player/Tranformationplayer.h"
#include "player/Transformback_Tire.h"
#include "player/animationchecker.h"
#include "rewards/Coins_manager.h"
#include "rewards/ExchangeCoins.h"
#include "rewards/FortuneWheelManager.h"
#include "rewards/GetFreeTurn.h"
#include "rewards/GiveReward.h"
#include "rewards/MiniGameIndex.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/MiniGamesAds.h"
#include "rewards/PanelSwitch.h"
#include "rewards/PlayerPrefManager.h"
#include "rewards/PrioritiesWheel.h"
#include "rewards/PrizeWheel.h"
#include "rewards/RewardedVideo.h"
#include "rewards/Spin_wheel_1.h"
#include "rewards/TreasureHunt_Slot.h"
#include "rewards/TryManager.h"
#include "rewards/WheelTicks.h"
#include "state/GlobalScripts.h"
#include "state/ProcessFlags.h"

namespace game {

// One section per game folder, so that each folder's types are listed in one place.

namespace {

// A game type derived from a package type: the package's fields and operations (registered
// before the game's), then its own. The operations the game replaces are virtual, so the
// package's names dispatch to the game's versions.
template <class T, class Base>
void addDerived(platform::TypeRegistry& r, std::string name) {
  // The steps build on one another: define() starts the entry for T, inherit() adds what Base has,
  // and T::describe() adds T's own members last. For PrizeWheel, the MiniGameWheel members
  // therefore come before those from PrizeWheel::describe. The handle is a named variable because
  // a describe that takes TypeInfo by non-const reference, as SettingsPanel's does, cannot bind to
  // a temporary.
  platform::TypeInfo<T> t = r.define<T>(std::move(name));
  // The template keyword is required because t's type depends on T; without it the < would be read
  // as less-than.
  t.template inherit<Base>(r);
  T::describe(t);
}

}  // namespace

// Each string is the registered name and is independent of the C++ identifier: renaming a class
// leaves its string unchanged until that is edited too. GlobalScripts and CustomAnalytics go
// through define() with their static variables listed on the spot by address, so another static of
// theirs that must be reachable by name needs its own staticField() call here.
void registerGameTypes(platform::TypeRegistry& r) {
  // state
  r.define<GlobalScripts>("GlobalScripts")
      .staticField("CurrLevelIndex", &GlobalScripts::CurrLevelIndex)
      .staticField("CurrChapter", &GlobalScripts::CurrChapter)
      .staticField("CurrChapterButton", &GlobalScripts::CurrChapterButton);

  // analytics
  r.define<CustomAnalytics>("CustomAnalytics")
      .staticField("ConsentValue", &CustomAnalytics::ConsentValue);
  // add() takes just the class and its name, so a change to the class's fields needs no edit at
  // this call.
  r.add<AnalyticsInitial>("AnalyticsInitial");

  // player
  r.add<RoboTransformControler_RX31>("RoboTransformControler_RX31");
  r.add<SmoothFollow>("SmoothFollow");
  r.add<Roboflycontroler>("Roboflycontroler");
  r.add<Carflycontroler>("Carflycontroler");
  // Spelling and case are part of a registered name, so the strings follow the class names letter
  // for letter.
  r.add<BikeflyContrloler>("BikeflyContrloler");
  r.add<Helicoptercontroler>("Helicoptercontroler");
  r.add<PlaneControler>("PlaneControler");
  r.add<JoyStickHandler>("JoyStickHandler");
  r.add<animationchecker>("animationchecker");
  r.add<Transformback_Tire>("Transformback_Tire");
  r.add<Takingvalues>("Takingvalues");
  r.add<Tranformationplayer>("Tranformationplayer");
  r.add<ActiveBodyAnchor>("ActiveBodyAnchor");
  r.add<ActiveBodyJoystick>("ActiveBodyJoystick");
  r.add<PlayHints>("PlayHints");

  // combat
  r.add<DamageManager>("DamageManager");
  r.add<RocketColisionChecker>("RocketColisionChecker");
  r.add<Rocketbombing>("Rocketbombing");
  r.add<WeaponController>("WeaponController");
  r.add<Bullet>("Bullet");

  // mission
  r.add<startmission_QN>("startmission_QN");
  r.add<TimeController>("TimeController");
  // WindowInput::back() looks this class up by its C++ type, not by this string, and lets an
  // enabled one take the Escape key.
  r.add<GameDialogs_QN>("GameDialogs_QN");
  r.add<MissionFail>("MissionFail");
  r.add<PlayerHealth>("PlayerHealth");
  r.add<TextReading>("TextReading");
  r.add<Start_game>("Start_game");
  r.add<Missions>("Missions");

  // world
  r.add<Spawner>("Spawner");
  // StartGame here and Start_game in the section above are two different classes with nearly the
  // same name; swapping their strings would still compile. The headers of this section's classes
  // are in the mission folder.
  r.add<StartGame>("StartGame");
  r.add<env_insten>("env_insten");
  r.add<environment>("environment");
  r.add<AddForceDead>("AddForceDead");
  r.add<AddForceForward>("AddForceForward");
  r.add<DistanceCheck>("DistanceCheck");
  r.add<FanRotate1>("FanRotate1");
  r.add<TexRepeat>("TexRepeat");
  r.add<Lookat>("Lookat");
  r.add<CharterScript>("CharterScript");
  r.add<PopUp>("PopUp");

  // menus
  r.add<LevelSelection_RX31>("LevelSelection_RX31");
  r.add<MissionOneSelection_QN>("MissionOneSelection_QN");
  r.add<MissionTwoSelection_RX31>("MissionTwoSelection_RX31");
  r.add<MissionThreeSelection>("MissionThreeSelection");
  r.add<HorselevelSelection>("HorselevelSelection");
  r.add<HorseSelection>("HorseSelection");
  r.add<spinloader>("spinloader");
  r.add<MainMenu_QN>("MainMenu_QN");
  r.add<ProgressMarks>("ProgressMarks");
  r.add<PanelEntrance>("PanelEntrance");
  // A different class from MainMenu_QN above, so both entries are needed.
  r.add<MainMenuScript_QN>("MainMenuScript_QN");
  r.add<RateUS>("RateUS");
  r.add<MoreGames>("MoreGames");
  r.add<privacypolicy>("privacypolicy");
  r.add<Tweening>("Tweening");
  r.add<LiveMenu>("LiveMenu");
  r.add<loadingscreen1>("loadingscreen1");
  r.add<SetLoadingOn>("SetLoadingOn");
  // The settings panel of the main menu is not part of this list: registerSettingsTypes()
  // registers it.
  r.add<MultiResSceneObject>("MultiResSceneObject");

  // rewards
  r.add<Coins_manager>("Coins_manager");
  r.add<FortuneWheelManager>("FortuneWheelManager");
  r.add<PlayerPrefManager>("PlayerPrefManager");
  r.add<TryManager>("TryManager");
  r.add<MiniGamesAds>("MiniGamesAds");
  r.add<MiniGameIndex>("MiniGameIndex");
  r.add<Spin_wheel_1>("Spin_wheel_1");
  r.add<PrioritiesWheel>("PrioritiesWheel");
  r.add<RewardedVideo>("RewardedVideo");
  r.add<ExchangeCoins>("ExchangeCoins");
  r.add<GetFreeTurn>("GetFreeTurn");
  r.add<GiveReward>("GiveReward");
  r.add<PanelSwitch>("PanelSwitch");
  r.add<WheelTicks>("WheelTicks");
  // These three derive from package classes, so they name the base as a second template argument.
  // A plain add() names no base, and the package's members have to be brought in explicitly. The
  // entry is made under the game's name, the string given here.
  addDerived<PrizeWheel, platform::prizewheel::MiniGameWheel>(r, "PrizeWheel");
  addDerived<MiniGame_Controller, platform::prizewheel::MiniGameController>(r,
                                                                            "MiniGame_Controller");
  addDerived<TreasureHunt_Slot, platform::prizewheel::TreasureChest>(r, "TreasureHunt_Slot");

  // ads
  r.add<VellumAds>("VellumAds");
  r.add<VellumIconAd>("VellumIconAd");
  r.add<VellumNativeAd>("VellumNativeAd");
  r.add<StoryPanelAd>("StoryPanelAd");
  r.add<PanelAds>("PanelAds");
  r.add<LoadingAd>("LoadingAd");
  r.add<PrivacyPolicyAd>("PrivacyPolicyAd");
  r.add<SelectionSceneAds>("SelectionSceneAds");
  r.add<ShowSmartBanner>("ShowSmartBanner");
  r.add<BackToMainMenuAd>("BackToMainMenuAd");
  r.add<Handling>("Handling");

  // consent
  r.add<AGameUtils>("AGameUtils");
  r.add<GameId>("GameId");
  r.add<AdsConsentFirstController>("AdsConsentFirstController");
  r.add<Privacy_PolicyUIText>("Privacy_PolicyUIText");
  r.add<PrivacyTextGetter>("PrivacyTextGetter");
}

// Every holder of process-wide flags, each with its reset: resetProcessFlags() runs them in
// this order.
void registerGameFlags() {
  // state
  registerStateFlags();

  // analytics
  registerFlagReset(&CustomAnalytics::resetFlags);

  // player
  registerFlagReset(&RoboTransformControler_RX31::resetFlags);
  // Taking the address of resetFlags does not call it: no flag changes while this function runs,
  // only when resetProcessFlags() is called.
  registerFlagReset(&Roboflycontroler::resetFlags);
  registerFlagReset(&Carflycontroler::resetFlags);
  registerFlagReset(&BikeflyContrloler::resetFlags);
  registerFlagReset(&Helicoptercontroler::resetFlags);
  registerFlagReset(&PlaneControler::resetFlags);

  // combat

  // mission
  registerFlagReset(&startmission_QN::resetFlags);
  // Two of the eight classes in the mission section of registerGameTypes() have a reset here; the
  // bare headings mark sections that add none.
  registerFlagReset(&TimeController::resetFlags);

  // world

  // menus

  // rewards
  registerFlagReset(&Coins_manager::resetFlags);
  // A class left out of this list keeps its process-wide values across resetProcessFlags(), so a
  // new static flag needs a line here or a place in a resetFlags already listed.
  registerFlagReset(&PlayerPrefManager::resetFlags);
  registerFlagReset(&RewardedVideo::resetFlags);
  registerFlagReset(&ExchangeCoins::resetFlags);
  registerFlagReset(&GetFreeTurn::resetFlags);

  // ads
  registerFlagReset(&VellumAds::resetFlags);
  registerFlagReset(&BackToMainMenuAd::resetFlags);

  // consent
  registerFlagReset(&AGameUtils::resetFlags);
  registerFlagReset(&Privacy_PolicyUIText::resetFlags);
  // The last reset this function registers, so it runs after the others listed here. A reset that
  // reads a value another one clears depends on its place in the list.
  registerFlagReset(&PrivacyTextGetter::resetFlags);
}

}  // namespace game
