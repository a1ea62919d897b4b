/*
 * Compile-time string constants in three namespaces, for tags, object names and scene names. Being
 * `inline constexpr`, each is one shared object across the program and is ready before any
 * start-up code runs.
 */
#pragma once

#include <string_view>

// Tags and object names the game's code looks for; exact, case-sensitive.
namespace game::tags {
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view TrafficCar = "TrafficCar";
inline constexpr std::string_view controls = "controls";
inline constexpr std::string_view playerjoystick = "playerjoystick";
}  // namespace game::tags

namespace game::names {
// Has a space, unlike the tag constant of the same identifier, so the two `MainCamera` values are
// not interchangeable.
inline constexpr std::string_view MainCamera = "Main Camera";
inline constexpr std::string_view RobotPositions = "RobotPositions";
inline constexpr std::string_view rocketnozzle = "rocketnozzle";
inline constexpr std::string_view robot = "robot";
inline constexpr std::string_view car = "car";
inline constexpr std::string_view truck = "truck";
// Starts with a capital, unlike the other vehicle names here, so an exact comparison with "bus"
// fails.
inline constexpr std::string_view Bus = "Bus";
inline constexpr std::string_view bike = "bike";
inline constexpr std::string_view helicopter = "helicopter";
inline constexpr std::string_view plane = "plane";
inline constexpr std::string_view TypingSound = "TypingSound";
}  // namespace game::names

namespace game::scenes {
inline constexpr std::string_view Consent = "Consent";
inline constexpr std::string_view MainMenu3 = "MainMenu3";
inline constexpr std::string_view vehicleSelection = "vehicleSelection";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view Mission1 = "Mission1";
inline constexpr std::string_view Mission2 = "Mission2";
inline constexpr std::string_view Mission3 = "Mission3";
// The identifier drops the spaces of the scene name; the value to load is "The City 1".
inline constexpr std::string_view TheCity1 = "The City 1";
inline constexpr std::string_view TheCity3 = "The City 3";
inline constexpr std::string_view SpinWheel = "SpinWheel";
}  // namespace game::scenes
