#pragma once

#include <string_view>

#include "game/profile/Singleton.hpp"

namespace game {

// The in-app purchase holder: a Singleton with nothing of its own. Nothing in the game calls
// it; scenes may hold one.
class InAppManager : public Singleton<InAppManager> {
public:
    static constexpr std::string_view kTypeName = "InAppManager";

    static void describe(sl::TypeTable<InAppManager>& t) { describeSingleton(t); }
};

}  // namespace game
