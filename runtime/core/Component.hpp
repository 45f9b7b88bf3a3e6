#pragma once

#include <string>
#include <string_view>

#include "runtime/core/Object.hpp"
#include "runtime/core/Routine.hpp"
#include "runtime/core/TypeTable.hpp"

namespace sl {

class GameObject;
class Runtime;
class PhysicsWorld;
class Log;
class SettingsStore;

// The base of every component. A component belongs to one object for its whole life.
//
// Hooks, in the order the runtime calls them (see Runtime.hpp for the frame):
// - onCreate: once, the first time its object is active in the hierarchy (at load for an
//   active object, on first activation for one that starts switched off, at once when added
//   to an active object).
// - onEnable / onDisable: each time it becomes / stops being enabled and active.
// - onFirstFrame: once, before its first onFrame, in step 4 of the first frame in which it is
//   active and enabled.
// - onFrame: every frame while active and enabled, also at time scale 0.
// - onPhysicsStep: every fixed step of 0.02 s of scaled time.
// - onTriggerEnter(other): a collider entered this object's trigger.
// - onIkPass: after onFrame, on objects whose Animator has IK switched on.
// - pointer events (press, release, click, drags): in step 3, to components that mix in a
//   receiver of runtime/input/PointerHandlers.hpp.
// - onDestroy: when destroyed, if onCreate ran.
// Override hooks as protected (or public), never private: the type table finds from the
// overrides which per-frame walks a type joins, and a type without onFrame, onPhysicsStep or
// onIkPass costs those walks nothing.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *object_; }
    Runtime& runtime() const;
    const TypeInfo& type() const { return *type_; }
    Log& log() const;
    SettingsStore& store() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy. Inline: the frame walks ask it of
    // every component they visit.
    inline bool isActiveAndEnabled() const;

    // Starts a routine owned by this component and runs it to its first wait. Refused with a
    // log line when the object is inactive. Several routines may share a name.
    void startRoutine(std::string_view name, Routine routine);
    // Stops every routine of this component with that name (none is not an error).
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    // Calls this component's registered no-argument operation `op` after `delay` seconds of
    // scaled time, then every `period` seconds (period <= 0: once).
    void invoke(std::string_view op, float delay, float period = 0.0f);
    void cancelInvoke(std::string_view op);

    // The first component of type C on this component's object.
    template <class C>
    C* getComponent() const;

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onIkPass() {}
    virtual void onDestroy() {}

private:
    friend class Runtime;
    friend class SceneTree;
    friend class StepList;
    friend class GameObject;
    friend class PhysicsWorld;  // delivers onTriggerEnter

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t creationSeq_ = 0;  // creation order: the order of frame walks
    bool enabled_ = true;
    bool created_ = false;  // onCreate ran
    bool live_ = false;     // onEnable ran and onDisable not since
    bool firstFrameDone_ = false;
    bool destroyed_ = false;  // destruction took effect; awaits removal
    bool destroyRequested_ = false;
};

// The component as a C, or nullptr: dynamic_cast's answer, asked of the RTTI once per type
// and class and then read from the type's CastMemo. A class that is not a Component (a mixed-in
// interface) goes to dynamic_cast every time.
template <class C>
C* componentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, C>) {
        const std::size_t slot = detail::castSlotOf<std::remove_cv_t<C>>();
        if (slot < CastMemo::kSlots) {
            std::atomic<std::uint8_t>& answer = c->type().casts->answers[slot];
            std::uint8_t known = answer.load(std::memory_order_relaxed);
            if (known == 0) {
                known = dynamic_cast<C*>(c) ? 1 : 2;
                answer.store(known, std::memory_order_relaxed);
            }
            return known == 1 ? static_cast<C*>(c) : nullptr;
        }
    }
    return dynamic_cast<C*>(c);
}
template <class C>
const C* componentCast(const Component* c) {
    return componentCast<const C>(const_cast<Component*>(c));
}

}  // namespace sl

// Defines the inline members that need the whole GameObject (isActiveAndEnabled, getComponent).
#include "runtime/core/GameObject.hpp"
