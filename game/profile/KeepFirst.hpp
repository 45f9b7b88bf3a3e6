#pragma once

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/core/Runtime.hpp"

namespace game {

// What becomes of the object of the component that is kept.
enum class Keep {
    InPlace,           // it stays where it is and goes with its scene
    AcrossSceneLoads,  // it survives scene loads (it must be a root object)
    AsSurvivingRoot,   // it is made a root object first, then survives scene loads
};

// The keep-first rule of the single-instance holders (the bridge, AdsManager,
// DontDestroyOnLoad, Singleton), run from the creation call-back: when `taken`, an earlier
// holder is kept and `self` destroys its own object at the end of the frame; otherwise `self`
// is kept as `keep` says. Returns whether `self` was kept.
inline bool keepFirst(sl::Component& self, bool taken, Keep keep) {
    sl::GameObject& object = self.gameObject();
    if (taken) {
        self.runtime().destroy(object);
        return false;
    }
    if (keep == Keep::AsSurvivingRoot) object.setParent(nullptr);
    if (keep != Keep::InPlace) self.runtime().markSurvivesSceneLoads(object);
    return true;
}

// The same for a holder kept in a class-wide reference: taken while it refers to another live
// component; a kept `self` is stored in it.
template <class T>
bool keepFirst(sl::Ref<T>& holder, T& self, Keep keep) {
    const bool taken = holder && holder.get() != &self;
    if (!keepFirst(self, taken, keep)) return false;
    holder = &self;
    return true;
}

}  // namespace game
