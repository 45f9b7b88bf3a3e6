/*
 * Counts down a level's enemies and reports the level as complete to the GameManager when none is
 * left. EnemyDied only lowers the count; onFrame acts on it, so deaths take effect at the next
 * frame update. A separate content check compares the typed-in total with the enemies placed in
 * the level.
 */
#include "game/play/EnemyLeft.hpp"

#include <fmt/format.h>

#include "game/play/GameManager.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Readout.hpp"

namespace game {

namespace {

constexpr float kCompletionDelay = 2.0f;
constexpr std::string_view kLevelsRoot = "Levels";
constexpr std::string_view kEnemyType = "Enemy";
constexpr std::string_view kSpawnerFlag = "IsTdm";

// The level group of `object`: its ancestor just below the "Levels" root, or its root.
const sl::GameObject& levelGroup(const sl::GameObject& object) {
    // For a counter at Levels/A/B the climb stops at A, whose parent is the root "Levels". An
    // object named "Levels" that has a parent itself does not stop it.
    const sl::GameObject* group = &object;
    while (const sl::GameObject* parent = group->parent()) {
        if (!parent->parent() && parent->name() == kLevelsRoot) break;
        group = parent;
    }
    return *group;
}

// Counted enemies: the kit's Enemy components that are not spawner zombies.
int countedEnemies(const sl::GameObject& object) {
    int count = 0;
    for (const auto& component : object.components()) {
        if (component->type().name != kEnemyType) continue;
        // The flag is looked up by name, and an Enemy with no such field, or with one that is not
        // a bool, counts.
        const sl::Field* flag = component->type().findField(kSpawnerFlag);
        const sl::Value value = flag ? flag->get(*component) : sl::Value{};
        const bool* spawner = value.as<bool>();
        if (!spawner || !*spawner) ++count;
    }
    for (const auto& child : object.children()) count += countedEnemies(*child);
    return count;
}

}  // namespace

EnemyLeftShared& EnemyLeft::shared(sl::Runtime& runtime) {
    return runtime.shared<EnemyLeftShared>();
}

EnemyLeft* EnemyLeft::instance(sl::Runtime& runtime) {
    return shared(runtime).instance.get();
}

void EnemyLeft::describe(sl::TypeTable<EnemyLeft>& t) {
    t.field("enterTotalEnimes", &EnemyLeft::enterTotalEnimes);
    t.field("myenemiesleft", &EnemyLeft::myenemiesleft);
    t.field("finalEnemyShowText", &EnemyLeft::finalEnemyShowText);
    t.classField("instance", &EnemyLeftShared::instance);
    t.operation("EnemyDied", &EnemyLeft::EnemyDied);
    t.validate([](const EnemyLeft& e) { return e.validate(); });
}

std::string EnemyLeft::validate() const {
    const sl::GameObject& group = levelGroup(gameObject());
    const int counted = countedEnemies(group);
    // With a total of 10 and 9 counted enemies, nine deaths leave 1 and the completion wait never
    // starts.
    if (counted != enterTotalEnimes)
        return fmt::format(
            "enterTotalEnimes is {} but the level \"{}\" holds {} counted enemies: the level "
            "could not be won by kills",
            enterTotalEnimes, group.path(), counted);
    return {};
}

void EnemyLeft::onCreate() {
    shared(runtime()).instance = this;
}

void EnemyLeft::onFirstFrame() {
    // Replaces whatever the scene stored in myenemiesleft, and would also undo a death reported
    // before this frame.
    myenemiesleft = enterTotalEnimes;
}

void EnemyLeft::EnemyDied() {
    --myenemiesleft;
}

void EnemyLeft::onFrame() {
    // Must come before the clamp. Two deaths in one frame can take the count from 1 to -1, which
    // misses this test; the clamp then makes it 0 and the wait starts a frame later. The count
    // stays at 0 from then on, so waitStarted_ is what keeps the wait from starting again.
    if (myenemiesleft == 0 && !waitStarted_) {
        waitStarted_ = true;
        startRoutine("completionWait", completionWait());
    }
    if (myenemiesleft <= 0) myenemiesleft = 0;
    if (sl::Text* text = finalEnemyShowText.get())
        sl::showReadout(*text, "{}/{}", myenemiesleft, enterTotalEnimes);
}

sl::Routine EnemyLeft::completionWait() {
    co_await sl::seconds(kCompletionDelay);
    // The level can still be lost during the delay; LevelComplete then starts no ending.
    if (GameManager* controller = GameManager::instance(runtime(), "LevelComplete"))
        controller->LevelComplete();
}

}  // namespace game
