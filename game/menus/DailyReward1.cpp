#include "game/menus/DailyReward1.hpp"

#include "runtime/core/Runtime.hpp"

namespace game {

DailyReward1Shared& DailyReward1::shared(sl::Runtime& runtime) {
    return runtime.shared<DailyReward1Shared>();
}

void DailyReward1::describe(sl::TypeTable<DailyReward1>& t) {
    describeChest(t);
    t.classField("instance", &DailyReward1Shared::instance);
}

// The per-frame step of this variant shows nothing and changes nothing, so it has none: the
// countdown it would compose is never seen.
void DailyReward1::onFirstFrame() {
    shared(runtime()).instance = this;
    lookUpButtonAndLastOpen();
}

}  // namespace game
