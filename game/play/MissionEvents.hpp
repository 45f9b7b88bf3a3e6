#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace kit {
class Enemy;
}

namespace game {

// Scene events that report MissionDone to the level's mission script (MissionAI), once each.

// Watches the level's soldiers: each one's death is one objective event, reported on the frame
// it is first seen dead (a body stays for a while before it goes).
class MissionDoneOnDeath : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "MissionDoneOnDeath";

    std::vector<sl::Ref<kit::Enemy>> enemies;

    static void describe(sl::TypeTable<MissionDoneOnDeath>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    std::vector<bool> reported_;
};

// On a trigger collider: the "Player"-tagged object entering it is one objective event (the
// special car reached, the objective reached, the bomb planted at its place).
class MissionDoneOnReach : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "MissionDoneOnReach";

    static void describe(sl::TypeTable<MissionDoneOnReach>& t);

protected:
    void onTriggerEnter(sl::GameObject& other) override;

private:
    bool reported_ = false;
};

}  // namespace game
