/*
 * Runs the hint panels as a strict sequence held in one number, count. The public handlers all go
 * through clear, which hides the expected panel, advances count and starts a coroutine. After the
 * delay that coroutine reads count to choose between showing the next panel and reporting the
 * mission done. A handler whose panel is not the expected one hides nothing and moves nothing.
 */
#include "game/play/Tutorial.hpp"

#include <fmt/format.h>

#include "game/play/MissionAI.hpp"
#include "game/profile/Preferences.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

namespace {

constexpr int kTutorialLevel = 1;

void show(const std::vector<sl::Ref<sl::GameObject>>& panels, int index, bool visible) {
    // An index outside the list is ignored. The sign is tested first because a negative index
    // would become a huge size_t.
    if (index >= 0 && static_cast<std::size_t>(index) < panels.size())
        sl::setActive(panels[static_cast<std::size_t>(index)], visible);
}

}  // namespace

void Tutorial::describe(sl::TypeTable<Tutorial>& t) {
    t.field("tutorials", &Tutorial::tutorials, sl::kRequired);
    t.field("count", &Tutorial::count);
    t.operation("CharacterMove", &Tutorial::CharacterMove);
    t.operation("CharacterRotate", &Tutorial::CharacterRotate);
    t.operation("PickUpCar", &Tutorial::PickUpCar);
    t.operation("GunAimSet", &Tutorial::GunAimSet);
    t.operation("ShootFire", &Tutorial::ShootFire);
    t.operation("PlayerHealth", &Tutorial::PlayerHealth);
    t.operation("MissionHelp", &Tutorial::MissionHelp);
    t.operation("MissionKey", &Tutorial::MissionKey);
    t.operation("Radar", &Tutorial::Radar);
    t.validate([](const Tutorial& tutorial) { return tutorial.validate(); });
}

std::string Tutorial::validate() const {
    if (tutorials.size() < static_cast<std::size_t>(kPanels))
        return fmt::format("the tutorial has {} panels; it needs at least {}", tutorials.size(),
                           kPanels);
    return {};
}

void Tutorial::onFirstFrame() {
    count = 0;
    show(tutorials, 0, true);
}

void Tutorial::clear(int panel) {
    if (Preferences::Instance(runtime()).Level() != kTutorialLevel || count != panel) return;
    show(tutorials, panel, false);
    // count moves on before the wait, so a repeat during the gap fails the test above: after
    // clear(0) it is 1, and a second CharacterMove changes nothing.
    count = panel + 1;
    startRoutine("nextMessage", nextMessage(kNextDelay));
}

sl::Routine Tutorial::nextMessage(float seconds) {
    co_await sl::seconds(seconds);
    // clear(8) leaves count at 9, equal to kPanels, so the last wait ends in the mission report.
    if (count == kPanels) {
        if (MissionAI* mission = MissionAI::find(runtime(), "MissionDone")) mission->MissionDone();
    } else {
        show(tutorials, count, true);
    }
}

void Tutorial::CharacterMove() {
    log().info(fmt::format("First Click{}", Preferences::Instance(runtime()).Level()));
    clear(0);
}
void Tutorial::CharacterRotate() {
    clear(1);
}
void Tutorial::PickUpCar() {
    clear(2);
}
void Tutorial::GunAimSet() {
    clear(3);
}
void Tutorial::ShootFire() {
    clear(4);
}
void Tutorial::PlayerHealth() {
    clear(5);
}
void Tutorial::MissionHelp() {
    clear(6);
}
void Tutorial::MissionKey() {
    clear(7);
}
void Tutorial::Radar() {
    clear(8);
}

}  // namespace game
