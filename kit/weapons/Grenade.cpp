/*
 * Runs a fuse routine from creation that ends in Explode, which places the explosion at the
 * grenade's position and destroys the grenade.
 */
#include "kit/weapons/Grenade.hpp"

#include "runtime/core/Runtime.hpp"

namespace kit {

void Grenade::onCreate() {
    startRoutine("fuse", fuse());
}

sl::Routine Grenade::fuse() {
    co_await sl::seconds(fuseSeconds);
    Explode();
}

void Grenade::Explode() {
    // Explode can also be called from outside, so the flag keeps the fuse from setting off a
    // second explosion.
    if (exploded_) return;
    exploded_ = true;
    (void)runtime().instantiate(explosion, gameObject().transform().worldPosition());
    runtime().destroy(gameObject());
}

void Grenade::describe(sl::TypeTable<Grenade>& t) {
    t.field("fuseSeconds", &Grenade::fuseSeconds);
    t.field("explosion", &Grenade::explosion, sl::kRequired);
    t.operation("Explode", &Grenade::Explode);
}

}  // namespace kit
