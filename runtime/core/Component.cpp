/*
 * Forwards a component's requests to the runtime that its object belongs to: routines and timed
 * calls go to the scheduler, hook changes to the scene tree. All of it goes through `object_`, so
 * none of it works before the component is attached.
 */
#include "runtime/core/Component.hpp"

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"

namespace sl {

Runtime& Component::runtime() const {
    return object_->runtime();
}
Log& Component::log() const {
    return runtime().log();
}
SettingsStore& Component::store() const {
    return runtime().store();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before onCreate only the flag is kept.
    if (!created_ || destroyed_) return;
    // `live_` keeps the hooks paired: onDisable follows only an onEnable that ran.
    if (enabled && object_->activeInHierarchy())
        runtime().tree().activateComponent(*this);
    else if (!enabled && live_)
        runtime().tree().deactivateComponent(*this);
}

void Component::startRoutine(std::string_view name, Routine routine) {
    runtime().scheduler().startRoutine(*this, name, std::move(routine));
}
void Component::stopRoutine(std::string_view name) {
    runtime().scheduler().stopRoutines(*this, name, false);
}
// The flag asks for every routine; the empty name does not.
void Component::stopAllRoutines() {
    runtime().scheduler().stopRoutines(*this, {}, true);
}
void Component::invoke(std::string_view op, float delay, float period) {
    runtime().scheduler().startInvoke(*this, op, delay, period);
}
void Component::cancelInvoke(std::string_view op) {
    runtime().scheduler().cancelInvokes(*this, op);
}

}  // namespace sl
