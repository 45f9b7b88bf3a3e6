#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace sl {

using InstanceId = std::int32_t;

// The base of everything a scene holds (objects and components). Its liveness token lets weak
// references tell, without a lookup, that it has been destroyed.
class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Unique within the runtime and never reused.
    InstanceId instanceId() const { return id_; }
    std::weak_ptr<const void> aliveToken() const { return alive_; }

protected:
    friend class SceneTree;
    InstanceId id_ = 0;

private:
    std::shared_ptr<const void> alive_;
};

// A weak reference to an object or component. It reads as none once the target is destroyed;
// it never dangles. Cheap to copy and to test.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) alive_ = static_cast<const Object*>(target)->aliveToken();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr when none or destroyed.
    T* get() const { return ptr_ && !alive_.expired() ? ptr_ : nullptr; }
    T* operator->() const {
        T* target = get();
        assert(target && "Ref is none: test it (if (ref)) before use");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    // Two references are equal when they name the same target (two nones are equal).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace sl
