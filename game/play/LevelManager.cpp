/*
 * Prepares the scene for one level and starts it. On creation it publishes itself through the
 * runtime's shared record; on its first frame it completes the spawn list, wires the HUD into the
 * levels' logic, settles the level number, places the player and switches that level's group on.
 * The order matters: a group's components should find their HUD references and the player's
 * position ready when they wake. The level number is kept in the preferences as well as in
 * curLevel, and both are corrected together.
 */
#include "game/play/LevelManager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

#include "game/play/EnemyLeft.hpp"
#include "game/play/MissionAI.hpp"
#include "game/play/Timers.hpp"
#include "game/play/TutorialActions.hpp"
#include "game/profile/Preferences.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

namespace {

constexpr std::string_view kSpawnChild = "Spawn";
constexpr std::string_view kLogicChild = "Logic";

// Sets `field` to `value` unless it is set already.
template <class T>
void wire(sl::Ref<T>& field, const sl::Ref<T>& value) {
    if (!field) field = value;
}

// Builds the world rotation by multiplying each ancestor's local rotation on the left, from the
// nearest parent up to the root. A child turned 30 degrees about Y under a parent turned 90
// degrees about Y gives 120.
glm::quat worldRotation(const sl::GameObject& object) {
    glm::quat rotation = object.transform().localRotation();
    for (const sl::GameObject* p = object.parent(); p; p = p->parent())
        rotation = p->transform().localRotation() * rotation;
    return rotation;
}

}  // namespace

LevelManagerShared& LevelManager::shared(sl::Runtime& runtime) {
    return runtime.shared<LevelManagerShared>();
}

// Gives nullptr until a setup has been created, so callers must check the result.
LevelManager* LevelManager::instance(sl::Runtime& runtime) {
    return shared(runtime).instance.get();
}

void LevelManager::describe(sl::TypeTable<LevelManager>& t) {
    t.field("Levels", &LevelManager::Levels, sl::kRequired);
    t.field("Player", &LevelManager::Player);
    t.field("respawnPlayer", &LevelManager::respawnPlayer);
    t.field("playerSpawns", &LevelManager::playerSpawns);
    t.field("enemiesLeftText", &LevelManager::enemiesLeftText);
    t.field("missionTimer", &LevelManager::missionTimer);
    t.field("weaponButton", &LevelManager::weaponButton);
    t.field("healthButton", &LevelManager::healthButton);
    t.field("curLevel", &LevelManager::curLevel);
    t.field("testLevel", &LevelManager::testLevel);
    t.field("testLevelNum", &LevelManager::testLevelNum);
    t.classField("instance", &LevelManagerShared::instance);
    t.validate([](const LevelManager& m) { return m.validate(); });
}

// Returns the first problem found, or an empty string when there is none. Indexes in the messages
// count from 0, so Levels[2] is level 3.
std::string LevelManager::validate() const {
    if (playerSpawns.empty()) {
        for (std::size_t i = 0; i < Levels.size(); ++i) {
            if (!Levels[i]) return fmt::format("Levels[{}] is not set", i);
            if (respawnPlayer && !Levels[i]->child(kSpawnChild))
                return fmt::format(
                    "Levels[{}] (\"{}\") has no child \"{}\", and no playerSpawns are given", i,
                    Levels[i]->path(), kSpawnChild);
        }
        return {};
    }
    // The two lists are matched by index, so their lengths must agree even when respawnPlayer is
    // off.
    if (playerSpawns.size() != Levels.size())
        return fmt::format(
            "Levels has {} entries and playerSpawns {}: each level needs its spawn point",
            Levels.size(), playerSpawns.size());
    for (std::size_t i = 0; i < Levels.size(); ++i)
        if (!Levels[i]) return fmt::format("Levels[{}] is not set", i);
    if (respawnPlayer)
        for (std::size_t i = 0; i < playerSpawns.size(); ++i)
            if (!playerSpawns[i]) return fmt::format("playerSpawns[{}] is not set", i);
    return {};
}

void LevelManager::onCreate() {
    // Set at creation rather than on the first frame, so other components can reach the setup
    // before it has run. A setup created later replaces this one.
    shared(runtime()).instance = this;
}

// A level without a "Logic" child is left as it is. The survival countdown and the mission timer
// receive the same text, and without a Player the tutorial still gets its health button.
void LevelManager::wireLevel(sl::GameObject& level) const {
    sl::GameObject* logic = level.child(kLogicChild);
    if (!logic) return;
    if (auto* counter = logic->getComponent<EnemyLeft>())
        wire(counter->finalEnemyShowText, enemiesLeftText);
    if (auto* countdown = logic->getComponent<Timers>()) wire(countdown->Timess, missionTimer);
    if (auto* mission = logic->getComponent<MissionAI>()) {
        wire(mission->txtTimer, missionTimer);
        wire(mission->btnWeapon, weaponButton);
    }
    if (auto* tutorial = logic->getComponent<TutorialActions>()) {
        if (Player)
            wire(tutorial->player, sl::Ref<kit::Player>(Player->getComponent<kit::Player>()));
        wire(tutorial->healthButton, healthButton);
    }
}

void LevelManager::onFirstFrame() {
    sl::Runtime& rt = runtime();
    // A level without a spawn child still adds a null entry, which keeps the list lined up with
    // Levels.
    if (playerSpawns.empty())
        for (const sl::Ref<sl::GameObject>& level : Levels)
            playerSpawns.emplace_back(level ? level->child(kSpawnChild) : nullptr);
    for (const sl::Ref<sl::GameObject>& level : Levels)
        if (level) wireLevel(*level);
    // Test mode overwrites the stored level, so the choice remains in the preferences after
    // testLevel is switched off.
    if (testLevel) {
        curLevel = testLevelNum;
        Preferences::Instance(rt).setLevel(testLevelNum);
    } else {
        curLevel = Preferences::Instance(rt).Level();
    }
    const int levels = levelCount();
    // With 10 levels, a stored 12 plays 10 and a stored 0 plays 1. The levels > 0 test also
    // protects the clamp, whose upper bound must not be below its lower one.
    if (levels > 0 && (curLevel < 1 || curLevel > levels)) {
        const int played = std::clamp(curLevel, 1, levels);
        log().write(fmt::format("LevelManager: level {} is not one of levels 1 to {}; playing {}",
                                curLevel, levels, played));
        curLevel = played;
        Preferences::Instance(rt).setLevel(played);
    }
    // Leaving here keeps the indexing below from reaching into an empty list.
    if (levels == 0) {
        log().write("LevelManager: the scene has no levels");
        return;
    }
    // Levels count from 1 and the lists from 0: level 3 uses entry 2.
    const std::size_t index = static_cast<std::size_t>(curLevel - 1);
    if (Player && respawnPlayer && index < playerSpawns.size())
        if (const sl::GameObject* spawn = playerSpawns[index].get()) placePlayer(*spawn);
    sl::setActive(Levels[index], true);
    log().info(fmt::format("level {}", Preferences::Instance(rt).Level()));
}

// Requires Player to be set; the caller checks it. Position is written in world space, but
// rotation can only be set locally, so the parent's world rotation is divided out: a spawn facing
// 120 degrees under a parent at 90 gives a local 30.
void LevelManager::placePlayer(const sl::GameObject& spawn) {
    sl::GameObject& player = *Player;
    player.transform().setWorldPosition(spawn.transform().worldPosition());
    glm::quat rotation = worldRotation(spawn);
    if (const sl::GameObject* parent = player.parent())
        rotation = glm::inverse(worldRotation(*parent)) * rotation;
    player.transform().setLocalRotation(rotation);
}

}  // namespace game
