#pragma once

#include <string_view>

// Every preference key the game reads or writes, spelled once. The strings are the stored names
// of the player's progress and currencies: changing one orphans the value already saved under it.
namespace game::keys {

// Chapter and mission unlock counters of the selection screens (int).
inline constexpr std::string_view LevelOpen = "LevelOpen";
inline constexpr std::string_view Tank1 = "Tank1";
inline constexpr std::string_view Tank2 = "Tank2";
inline constexpr std::string_view Tank3 = "Tank3";
inline constexpr std::string_view Horse1 = "Horse1";
// Model shown on the model picker (int).
inline constexpr std::string_view SelectedHorse = "SelectedHorse";

// Currency balances (int).
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Diamonds = "Diamonds";
inline constexpr std::string_view Gems = "Gems";
// 1 once the spin-wheel scene has granted the starting coins (int).
inline constexpr std::string_view first_time = "first_time";

// Advert consent of the first-run flow, 1 = accepted (int).
inline constexpr std::string_view ConsentAd = "ConsentAd";
// Consent value handed to the analytics backend; read only (int).
inline constexpr std::string_view ConsentValue = "ConsentValue";
// Read only, for a diagnostic line of the success dialog (int).
inline constexpr std::string_view Cash = "Cash";

// Path prefix of the shipped consent images and privacy text in the data folder (string).
inline constexpr std::string_view GameId = "GameId";

// The desktop window's settings, read at start and applied at once (not stored on the phone):
// music and effects volume 0..1 (float), full screen 0/1 and the window's size (int).
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";
inline constexpr std::string_view FullScreen = "FullScreen";
inline constexpr std::string_view WindowWidth = "WindowWidth";
inline constexpr std::string_view WindowHeight = "WindowHeight";
// Every desktop setting: a recorded game leaves them out of its end-of-record checks.
inline constexpr std::string_view DesktopSettings[] = {MusicVolume, EffectsVolume, FullScreen,
                                                       WindowWidth, WindowHeight};

}  // namespace game::keys
