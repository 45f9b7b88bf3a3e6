#pragma once

#include <string>

#include "game/profile/KeepFirst.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"

namespace game {

// The class-wide registration of Singleton<T>, one per T and per runtime.
template <class T>
struct SingletonShared {
    sl::Ref<T> m_instance;  // the registered component; a destroyed one reads as none
};

// A component of which one exists at a time: T derives from Singleton<T>. The first one
// created registers itself; every later copy destroys its own scene object while the first
// is alive. With DontDestroy the registered object becomes a root that survives scene loads.
//
// T provides kTypeName and a describe() that calls describeSingleton(t) first. A T that
// overrides onCreate must call Singleton<T>::onCreate() first.
template <class T>
class Singleton : public sl::Component {
public:
    bool DontDestroy = false;  // editor-set: the registered object survives scene loads

    // The registered T, found or created on demand, never null:
    // 1. the registered one while it is alive;
    // 2. else the first active T of the loaded scenes, which becomes the registered one;
    // 3. else a new T on a new root object named after the type.
    static T* instance(sl::Runtime& runtime) {
        sl::Ref<T>& registered = runtime.shared<SingletonShared<T>>().m_instance;
        if (T* live = registered.get()) return live;
        if (T* found = runtime.findComponent<T>()) {
            registered = found;
            return found;
        }
        sl::GameObject& object = runtime.createObject(std::string(T::kTypeName));
        T* created = object.addComponent<T>();
        registered = created;
        return created;
    }

protected:
    static void describeSingleton(sl::TypeTable<T>& t) {
        t.field("DontDestroy", &Singleton<T>::DontDestroy);
    }

    // Registers this component, or destroys its object (at the end of the frame) when another
    // one is registered and alive.
    void onCreate() override {
        keepFirst(runtime().template shared<SingletonShared<T>>().m_instance,
                  static_cast<T&>(*this), DontDestroy ? Keep::AsSurvivingRoot : Keep::InPlace);
    }
};

}  // namespace game
