/*
 * Alternates a particle system between playing and stopped, with isReady as the handshake: burst
 * lowers it at the start and raises it after the pause, and Check starts another burst only when
 * it is up.
 */
#include "game/play/REmitter.hpp"

#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Random.hpp"

namespace game {

void REmitter::describe(sl::TypeTable<REmitter>& t) {
    t.field("minSec", &REmitter::minSec);
    t.field("maxSec", &REmitter::maxSec);
    t.field("isReady", &REmitter::isReady);
    t.operation("Check", &REmitter::Check);
}

void REmitter::onFirstFrame() {
    pS = getComponent<sl::ParticleSystem>();
    startRoutine("burst", burst());
    Check();
    invoke("Check", kCheckPeriod, kCheckPeriod);
}

void REmitter::Check() {
    if (isReady) startRoutine("burst", burst());
}

int REmitter::draw() const {
    return maxSec > minSec ? runtime().random().range(minSec, maxSec) : minSec;
}

sl::Routine REmitter::burst() {
    isReady = false;
    if (sl::ParticleSystem* p = pS.get()) p->play(true);
    co_await sl::seconds(static_cast<float>(draw()));
    if (sl::ParticleSystem* p = pS.get()) p->stop(true);
    co_await sl::seconds(static_cast<float>(draw()));
    // The next burst waits for a check: 3 s of play and 4 s of pause end at 7 s, and the check at
    // 7.5 s restarts it.
    isReady = true;
}

}  // namespace game
