/*
 * Drives the in-level HUD from state that other components own: it reads the controller's panels,
 * the level's enemy counter, timers and mission, and the player. The first frame records time,
 * kills and coins as baselines; the end summary is the difference from them. After that, each
 * frame runs the counters, then the bomb fuse, then the end panels. The fuse step comes before the
 * end step because the fail reason depends on whether the bomb has blown.
 */
#include "game/play/LevelHud.hpp"

#include <algorithm>
#include <cmath>

#include "game/play/EnemyLeft.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/MissionAI.hpp"
#include "game/play/Timers.hpp"
#include "kit/combat/CombatTally.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Readout.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

namespace {

// Calls setActive only when the object's own flag differs, so the per-frame calls below cost
// nothing while the state holds. A null object is ignored.
void show(sl::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}

// Takes any reference: a GameObject is switched directly, a component through the object that
// carries it. An unset reference does nothing, so HUD parts may be left out.
template <class T>
void show(const sl::Ref<T>& ref, bool shown) {
    if (T* c = ref.get()) {
        if constexpr (std::is_same_v<T, sl::GameObject>)
            show(c, shown);
        else
            show(&c->gameObject(), shown);
    }
}

// Tests the whole parent chain, so a panel that is on but sits under a switched-off parent counts
// as hidden.
bool shownInLevel(const sl::Ref<sl::GameObject>& object) {
    const sl::GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

bool timedMission(const MissionAI& m) {
    return m.mission == Mission::Mission2 || m.mission == Mission::Mission4;
}

}  // namespace

void LevelHud::onFirstFrame() {
    // The baselines must be taken before play changes them, since kills and the stored score carry
    // totals from before this level.
    startTime_ = runtime().time().scaledTime;
    startKills_ = kit::combatTally(runtime()).kills;
    startCoins_ = store().getInt("score");
    show(failReason, false);
    show(summary, false);
    show(bombFuse, false);
    findCounters();
    onFrame();
}

// The level's group is switched on during the first frame; its counters are found then, and
// looked for once more on the next frame in case they came up after this component.
void LevelHud::findCounters() {
    ++lookups_;
    if (!counter_.get())
        if (EnemyLeft* c = EnemyLeft::instance(runtime())) counter_ = sl::Ref<EnemyLeft>(c);
    if (!countdown_.get())
        if (Timers* t = runtime().findComponent<Timers>()) countdown_ = sl::Ref<Timers>(t);
    if (!mission_.get())
        if (MissionAI* m = runtime().findComponent<MissionAI>()) mission_ = sl::Ref<MissionAI>(m);
}

void LevelHud::onFrame() {
    if (lookups_ < 2) findCounters();
    const GameManager* controller = GameManager::shared(runtime()).instance.get();
    // Without a controller the level counts as being in play, so labels and fuse can still show.
    const bool playing = controller ? shownInLevel(controller->pnGamePlay) : true;
    countersFrame(playing);
    bombFrame(playing);
    endFrame();
}

void LevelHud::countersFrame(bool playing) {
    if (sl::Text* shown = enemiesLeft.get()) {
        const EnemyLeft* c = counter_.get();
        // Comparing the text itself matters: a counter that is active but writes to another text
        // must not bring this one up.
        const bool counted = c && c->isActiveAndEnabled() && c->finalEnemyShowText.get() == shown;
        show(&shown->gameObject(), counted);
        show(enemiesLabel, counted && playing);
    }
    if (sl::Text* shown = timer.get()) {
        const Timers* t = countdown_.get();
        const MissionAI* m = mission_.get();
        const bool survive = t && t->isActiveAndEnabled() && t->Timess.get() == shown;
        const bool mission =
            m && m->isActiveAndEnabled() && timedMission(*m) && m->txtTimer.get() == shown;
        // An empty text means nothing has been counted yet, so the label stays away. The timer
        // text itself is not switched here.
        const bool counting = (survive || mission) && !shown->text.empty();
        if (sl::Text* label = timerLabel.get()) {
            show(&label->gameObject(), counting && playing);
            // Survival wins if both sources write to the same text.
            const std::string_view words = survive ? "Survive" : "Time left";
            if (label->text != words) label->text.assign(words);
        }
    }
}

void LevelHud::bombFrame(bool playing) {
    sl::Text* fuse = bombFuse.get();
    if (!fuse) return;
    const double now = runtime().time().scaledTime;
    if (plantedAt_ < 0.0) {
        // The bomb is placed by the mission's script; the fuse starts when it appears.
        const MissionAI* m = mission_.get();
        if (m && m->mission == Mission::Mission5) {
            if (sl::GameObject* bomb = runtime().findObject(kBombName)) {
                bomb_ = sl::Ref<sl::GameObject>(bomb);
                plantedAt_ = now;
            }
        }
        if (plantedAt_ < 0.0) {
            show(&fuse->gameObject(), false);
            return;
        }
    }
    // An emptied reference means the bomb object is gone, which is taken as the blast. The flag is
    // never cleared, so the fuse cannot come back.
    if (!bomb_.get()) blew_ = true;
    const double left = MissionAI::kBombSeconds - (now - plantedAt_);
    const bool ticking = !blew_ && left > 0.0;
    show(&fuse->gameObject(), ticking && playing);
    if (!ticking) return;
    // Rounding up keeps the last fraction of a second visible: 4.2 s left reads 5, and 0.3 s reads
    // 1, never 0.
    const int seconds = static_cast<int>(std::ceil(left));
    sl::showReadout(*fuse, "Bomb: {} s  -  get {} m away", seconds,
                    static_cast<int>(MissionAI::kSafeDistance));
    // This runs each frame, but the whole-second value changes once a second, so comparing it with
    // the last one gives a single beep per value. The initial -1 lets the first value beep too.
    if (seconds != lastBeep_) {
        lastBeep_ = seconds;
        if (auto* source = fuse->getComponent<sl::AudioSource>()) source->PlayOneShot(fuseBeep);
    }
}

void LevelHud::endFrame() {
    const GameManager* controller = GameManager::shared(runtime()).instance.get();
    if (!controller) return;
    const bool lost = shownInLevel(controller->pnGameOver);
    const bool won = shownInLevel(controller->pnLevelComplete);
    show(failReason, lost);
    show(summary, won);
    // With both panels down the latch is released, so a later end panel gets its text filled
    // afresh.
    if (!(lost || won)) {
        ended_ = false;
        return;
    }
    if (ended_) return;
    ended_ = true;
    if (lost) {
        if (sl::Text* text = failReason.get()) {
            const kit::Player* player = kit::Player::instance(runtime());
            const MissionAI* m = mission_.get();
            // The order of these tests decides the reason. Blast and timeout apply only when the
            // player is not dead; a missing player counts as not dead. A dead player falls through
            // to the hit-point test, where anything below 1, such as 0.4, reads as killed.
            if (blew_ && !(player && player->dead()))
                sl::showReadout(*text, "The bomb's blast caught you: be {} m away when it blows",
                                static_cast<int>(MissionAI::kSafeDistance));
            else if (m && timedMission(*m) && m->timer <= 0 && !(player && player->dead()))
                sl::showReadout(*text, "Time ran out");
            else if (player && player->hitPoints < 1.0f)
                sl::showReadout(*text, "You were killed");
            else
                sl::showReadout(*text, "The mission failed");
        }
    }
    if (won) {
        if (sl::Text* text = summary.get()) {
            // Whole seconds are cut, not rounded: 125.8 s becomes 125 and prints as 2:05. Coins
            // are held at 0 or more, because spending during the level can leave the stored score
            // below its baseline.
            const int seconds =
                std::max(0, static_cast<int>(runtime().time().scaledTime - startTime_));
            sl::showReadout(*text, "Time {}:{:02}   Kills {}   Coins earned {}", seconds / 60,
                            seconds % 60, kit::combatTally(runtime()).kills - startKills_,
                            std::max(0, store().getInt("score") - startCoins_));
        }
    }
}

void LevelHud::describe(sl::TypeTable<LevelHud>& t) {
    t.field("enemiesLeft", &LevelHud::enemiesLeft);
    t.field("enemiesLabel", &LevelHud::enemiesLabel);
    t.field("timer", &LevelHud::timer);
    t.field("timerLabel", &LevelHud::timerLabel);
    t.field("bombFuse", &LevelHud::bombFuse);
    t.field("fuseBeep", &LevelHud::fuseBeep);
    t.field("failReason", &LevelHud::failReason);
    t.field("summary", &LevelHud::summary);
}

}  // namespace game
