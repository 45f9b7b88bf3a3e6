#pragma once

#include <string_view>

#include "game/menus/RewardChest.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Runtime;
}

namespace game {

class DailyReward1;

// DailyReward1's class-wide fields, alive for the life of the runtime.
struct DailyReward1Shared {
    sl::Ref<DailyReward1> instance;  // set on its first frame; nothing else reads it
};

// The second chest variant: the same fields, key, grant and press as DailyReward, but it never
// tests readiness on screen. Its button keeps the state the scene gave it until a press, so
// the chest opens once each time its scene is loaded, whatever the stored time.
class DailyReward1 : public RewardChest {
public:
    static constexpr std::string_view kTypeName = "DailyReward1";
    static constexpr std::string_view kReadyText = "准备完毕!";

    static DailyReward1Shared& shared(sl::Runtime& runtime);

    // Whether the waiting period has passed; if so, ChestTimer shows the ready text. Nothing
    // in the game calls it.
    bool isChestReady() { return testReadiness(kReadyText); }

    static void describe(sl::TypeTable<DailyReward1>& t);

protected:
    // Sets instance, looks up the button and the last opening; tests nothing.
    void onFirstFrame() override;
};

}  // namespace game
