/*
 * Finds who takes a hit and sends the damage there by operation name. Shots and blasts share one
 * climb from the object hit up through its parents; a blast also keeps a list of receivers across
 * calls.
 */
#include "kit/combat/Damage.hpp"

#include <algorithm>

#include "runtime/core/Runtime.hpp"

namespace kit {

namespace {

bool receives(const sl::GameObject& object, std::string_view op) {
    // A disabled component does not count, so the climb goes on to the parent.
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && c->type().findOperation(op, sl::ValueKind::Float))
            return true;
    return false;
}

}  // namespace

sl::GameObject* damageReceiver(sl::GameObject& hit, std::string_view op) {
    for (sl::GameObject* o = &hit; o; o = o->parent())
        if (receives(*o, op)) return o;
    return nullptr;
}

bool applyShotDamage(sl::GameObject& hit, float amount) {
    sl::GameObject* receiver = damageReceiver(hit, kApplyDamage);
    if (!receiver) return false;
    (void)receiver->runtime().sendMessage(*receiver, kApplyDamage, amount, false);
    return true;
}

sl::GameObject* applyExplosionDamage(sl::GameObject& reached, float amount,
                                     std::vector<const sl::GameObject*>& done) {
    std::string_view op = kApplyExplosionDamage;
    sl::GameObject* receiver = damageReceiver(reached, op);
    if (!receiver) {
        // The whole parent chain is searched for the explosion operation before this one, so a
        // parent with ApplyExplosionDamage wins over a nearer child that has only ApplyDamage.
        op = kApplyDamage;
        receiver = damageReceiver(reached, op);
    }
    if (!receiver || std::find(done.begin(), done.end(), receiver) != done.end()) return nullptr;
    done.push_back(receiver);
    (void)receiver->runtime().sendMessage(*receiver, op, amount, false);
    return receiver;
}

}  // namespace kit
