#pragma once

#include <string_view>

// The scenes the game requests by name. The splash is never named: it is the launch scene
// (build index 0).
namespace game::scenes {
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kLoadingScene = "LoadingScene";
inline constexpr std::string_view kGamePlay = "GamePlay";
}  // namespace game::scenes
