/*
 * Keeps the coin display in step with the balance in the settings store, which is the real value;
 * score is a copy read again each frame. A kill enters at NewRandomObject, which swaps the visible
 * reward object and then pays through Coinsadd and the wallet.
 */
#include "game/play/ScoreScript.hpp"

#include <fmt/format.h>

#include <cstddef>

#include "game/profile/Keys.hpp"
#include "game/profile/SingleInstance.hpp"
#include "game/profile/Wallet.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Readout.hpp"

namespace game {

namespace {
constexpr int kRewardMin = 100;
constexpr int kRewardEnd = 200;  // exclusive
}  // namespace

ScoreScriptShared& ScoreScript::shared(sl::Runtime& runtime) {
    return runtime.shared<ScoreScriptShared>();
}

ScoreScript* ScoreScript::instance(sl::Runtime& runtime, std::string_view action) {
    return liveInstance(shared(runtime).instance, runtime, "The coin counter", action);
}

void ScoreScript::describe(sl::TypeTable<ScoreScript>& t) {
    t.field("scoreobjects", &ScoreScript::scoreobjects, sl::kRequired);
    t.field("curentindex", &ScoreScript::curentindex);
    t.field("score", &ScoreScript::score);
    t.field("textScore", &ScoreScript::textScore);
    t.field("HeadShot", &ScoreScript::HeadShot);
    t.classField("instance", &ScoreScriptShared::instance);
    t.operation("NewRandomObject", &ScoreScript::NewRandomObject);
    t.operation("Coinsadd", &ScoreScript::Coinsadd);
    t.operation("HeadsShot", &ScoreScript::HeadsShot);
    t.validate([](const ScoreScript& s) { return s.validate(); });
}

std::string ScoreScript::validate() const {
    for (std::size_t i = 0; i < scoreobjects.size(); ++i)
        if (!scoreobjects[i]) return fmt::format("scoreobjects[{}] is not set", i);
    return {};
}

void ScoreScript::onFirstFrame() {
    // Makes this counter the one that instance looks up; a counter that starts later takes its
    // place.
    shared(runtime()).instance = this;
    score = store().getInt(keys::kScore);
    show(score);
}

void ScoreScript::onFrame() {
    score = store().getInt(keys::kScore);
    show(score);
}

void ScoreScript::show(int balance) {
    if (sl::Text* text = textScore.get()) sl::showReadout(*text, "{}", balance);
}

void ScoreScript::NewRandomObject() {
    const int count = static_cast<int>(scoreobjects.size());
    const int drawn = runtime().random().range(0, count);
    // curentindex can come from scene data, so it is checked before use: 5 with three objects
    // hides nothing. Hiding comes before showing, so drawing the same index again leaves that
    // object visible.
    if (curentindex >= 0 && curentindex < count)
        sl::setActive(scoreobjects[static_cast<std::size_t>(curentindex)], false);
    curentindex = drawn;
    if (drawn < count) sl::setActive(scoreobjects[static_cast<std::size_t>(drawn)], true);
    Coinsadd();
}

void ScoreScript::Coinsadd() {
    const int reward = runtime().random().range(kRewardMin, kRewardEnd);
    wallet::GiveCoin(store(), reward);
    // Read back instead of adding reward to score, since the stored balance can have been changed
    // elsewhere or capped at its limit.
    score = store().getInt(keys::kScore);
    show(score);
}

void ScoreScript::HeadsShot() {
    sl::setActive(HeadShot, true);
}

}  // namespace game
