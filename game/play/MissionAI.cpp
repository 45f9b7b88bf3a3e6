/*
 * Turns a level's mission kind into its win and loss conditions. The first frame prepares the
 * level, hiding controls, counting soldiers or starting a countdown; MissionDone then takes
 * objective reports and completes the level, lowers the soldier count or starts the bomb routine.
 * Defeat comes from the countdown running out or from the player standing too close to the blast.
 * Both outcomes go to the level's GameManager, and timer, enemiesToKill and once carry the
 * progress between calls.
 */
#include "game/play/MissionAI.hpp"

#include <fmt/format.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "game/play/GameManager.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/Scene.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/physics/Rigidbody.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

namespace {

constexpr std::string_view kSoldierTag = "Soldier";
constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kLevelsRoot = "Levels";
constexpr float kFirstTick = 2.0f;
constexpr float kTickPeriod = 1.0f;
constexpr float kCarStepDelay = 0.5f;
constexpr float kDebrisDrag = 1.0f;

// Depth-first search that tests an object before its children, so the first match in that order
// wins; whether an object is active is not tested.
const sl::GameObject* findNamed(const sl::GameObject& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (const sl::GameObject* found = findNamed(*child, name)) return found;
    return nullptr;
}

bool holdsTag(const sl::GameObject& root, std::string_view tag) {
    if (root.tag() == tag) return true;
    for (const auto& child : root.children())
        if (holdsTag(*child, tag)) return true;
    return false;
}

// The level group of `object`: its ancestor just below the scene's "Levels" root, or its root.
const sl::GameObject& levelGroup(const sl::GameObject& object, bool& inLevels) {
    const sl::GameObject* group = &object;
    inLevels = false;
    // Climbs until the parent is a root named "Levels": from C in Levels/A/B/C the walk goes to B,
    // then A, and stops there with inLevels true. A "Levels" object that itself has a parent does
    // not count, and without such a root the walk ends at the topmost ancestor.
    while (const sl::GameObject* parent = group->parent()) {
        if (!parent->parent() && parent->name() == kLevelsRoot) {
            inLevels = true;
            break;
        }
        group = parent;
    }
    return *group;
}

glm::quat worldRotation(const sl::GameObject& object) {
    const glm::mat4 m = object.transform().worldMatrix();
    glm::mat3 axes(m);
    // quat_cast expects a pure rotation, so the scale in the world matrix is divided out of each
    // axis first.
    for (int i = 0; i < 3; ++i) axes[i] = glm::normalize(axes[i]);
    return glm::quat_cast(axes);
}

void throwDebris(sl::GameObject& object) {
    // An inactive object ends the walk here, so its whole subtree is left as it was.
    if (!object.activeInHierarchy()) return;
    sl::Rigidbody* body = object.getComponent<sl::Rigidbody>();
    if (!body) body = object.addComponent<sl::Rigidbody>();
    if (body) {
        body->drag = kDebrisDrag;
        body->applySettings();
    }
    for (const auto& child : object.children()) throwDebris(*child);
}

}  // namespace

MissionAI* MissionAI::find(sl::Runtime& runtime, std::string_view action) {
    if (auto* mission = runtime.findComponent<MissionAI>()) return mission;
    runtime.log().write(fmt::format("The level has no mission script: {} skipped", action));
    return nullptr;
}

void MissionAI::describe(sl::TypeTable<MissionAI>& t) {
    t.field("mission", &MissionAI::mission);
    t.field("enemiesToKill", &MissionAI::enemiesToKill);
    t.field("btnWeapon", &MissionAI::btnWeapon);
    t.field("carSpecialCollider", &MissionAI::carSpecialCollider);
    t.field("txtTimer", &MissionAI::txtTimer);
    t.field("timer", &MissionAI::timer);
    t.field("moveJoystick", &MissionAI::moveJoystick);
    t.field("timeBomb", &MissionAI::timeBomb);
    t.field("explosion", &MissionAI::explosion);
    t.field("explosionObjects", &MissionAI::explosionObjects);
    t.field("pnBlood", &MissionAI::pnBlood);
    t.field("once", &MissionAI::once);
    t.operation("MissionDone", &MissionAI::MissionDone);
    // startTimer passes this same string to invoke, so a rename has to change both.
    t.operation("timeClock", &MissionAI::timeClock);
    t.validate([](const MissionAI& m) { return m.validate(); });
}

std::string MissionAI::validate() const {
    if (mission != Mission::Mission5) return {};
    bool inLevels = false;
    // The search stays inside this level's own group, so a bomb place in a neighbouring level
    // cannot satisfy the check.
    const sl::GameObject& group = levelGroup(gameObject(), inLevels);
    for (std::string_view name : {kTimePlaceholder, kPlacingPosition})
        if (!findNamed(group, name))
            return fmt::format("the bomb mission of \"{}\" has no object named \"{}\"",
                               group.path(), name);
    if (timeBomb.name.empty()) return "the bomb mission needs its timeBomb template";
    // The player stands beside the levels: asked only where the level sits in a scene.
    if (inLevels) {
        bool player = false;
        if (const sl::Scene* scene = gameObject().scene())
            for (const auto& root : scene->roots()) player = player || holdsTag(*root, kPlayerTag);
        if (!player)
            return "the bomb mission needs an object tagged \"Player\" to measure the blast";
    }
    return {};
}

void MissionAI::onFirstFrame() {
    switch (mission) {
        case Mission::Mission1:
            break;
        case Mission::Mission2:
            sl::setActive(btnWeapon, false);
            startTimer(30);
            startRoutine("carStep", carStep());
            break;
        case Mission::Mission3:
            // Replaces any value set in the scene. Three soldiers give 3, and the reports take it
            // to 2, 1 and 0; soldiers that appear after this frame are not in the count.
            enemiesToKill = static_cast<int>(runtime().findAllWithTag(kSoldierTag).size());
            sl::setActive(moveJoystick, false);
            break;
        case Mission::Mission4:
            startTimer(120);
            break;
        case Mission::Mission5:
            sl::setActive(btnWeapon, false);
            break;
        case Mission::Mission6:
            enemiesToKill = static_cast<int>(runtime().findAllWithTag(kSoldierTag).size());
            break;
    }
}

void MissionAI::startTimer(int seconds) {
    if (sl::Text* text = txtTimer.get())
        if (sl::GameObject* panel = text->gameObject().parent()) panel->setActive(true);
    timer = seconds;
    // timeClock lowers the number before showing it: from 30, the first tick at 2 s shows 29, and
    // the tick at 31 s reaches 0 and asks for GameOver.
    invoke("timeClock", kFirstTick, kTickPeriod);
}

void MissionAI::timeClock() {
    --timer;
    if (sl::Text* text = txtTimer.get()) text->text = fmt::format("{}", timer);
    if (timer <= 0) requestGameOver();
}

void MissionAI::MissionDone() {
    switch (mission) {
        case Mission::Mission1:
        case Mission::Mission4:
            requestComplete();
            break;
        case Mission::Mission2:
            requestComplete();
            log().info("Mission DOne");
            break;
        case Mission::Mission3:
        case Mission::Mission6:
            --enemiesToKill;
            // Testing for 0 or less lets a level that started with no soldiers complete on its
            // first report, when the count goes to -1.
            if (enemiesToKill <= 0) {
                requestComplete();
                log().info("Mission DOne");
            }
            break;
        case Mission::Mission5:
            if (once) return;  // only the first report plants the bomb
            // Set before the routine starts, so reports arriving during its waits return above.
            once = true;
            startRoutine("bombSequence", bombSequence());
            break;
    }
}

void MissionAI::requestComplete() {
    if (GameManager* controller = GameManager::instance(runtime(), "LevelComplete"))
        controller->LevelComplete();
}

void MissionAI::requestGameOver() {
    if (GameManager* controller = GameManager::instance(runtime(), "GameOver"))
        controller->GameOver();
}

sl::Routine MissionAI::carStep() {
    co_await sl::seconds(kCarStepDelay);
    log().info("car special assigning");
    if (sl::Collider* car = carSpecialCollider.get())
        (void)runtime().sendMessage(car->gameObject(), "Action", {}, false);
}

sl::Routine MissionAI::bombSequence() {
    if (sl::GameObject* placeholder = runtime().findObject(kTimePlaceholder))
        placeholder->setActive(false);
    sl::GameObject* place = runtime().findObject(kPlacingPosition);
    if (!place) {
        log().write("The bomb has no placing position: the bomb mission cannot go on");
        co_return;
    }
    // Position and rotation are copied before the first wait, so the explosion and the distance
    // test use the planting spot even if the placing object later moves or goes.
    const glm::vec3 at = place->transform().worldPosition();
    const glm::quat turn = worldRotation(*place);
    // Held as a reference because a raw pointer could be stale after the wait; the check below
    // skips a bomb that is already gone.
    sl::Ref<sl::GameObject> bomb(runtime().instantiate(timeBomb, at, turn, glm::vec3(1.0f)));

    co_await sl::seconds(kBombSeconds);
    if (sl::GameObject* placed = bomb.get()) runtime().destroy(*placed);
    (void)runtime().instantiate(explosion, at, turn);
    if (sl::GameObject* debris = explosionObjects.get()) throwDebris(*debris);

    co_await sl::seconds(kDebrisSeconds);
    // Looked up after both waits, so the distance counts where the player stands 19 s after
    // planting, not at the blast.
    const sl::GameObject* player = runtime().findWithTag(kPlayerTag);
    if (!player) {
        log().write("No object is tagged \"Player\": the bomb's blast is not measured");
        co_return;
    }
    // Straight-line distance, height included: 7.9 units loses, exactly 8.0 completes the level.
    if (glm::distance(player->transform().worldPosition(), at) < kSafeDistance) {
        sl::setActive(pnBlood, true);
        requestGameOver();
    } else {
        requestComplete();
    }
}

}  // namespace game
