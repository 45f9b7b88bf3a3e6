#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace sl {

using InstanceId = std::int32_t;

namespace detail {

// The liveness of every object and component in the process: one generation counter per slot,
// in pages that never move. An object takes a free slot when it is made and bumps the slot's
// generation when it goes, so a reference that remembers (slot, generation) tells a destroyed
// target, or a later one in the same slot, by comparing two integers. Single-threaded, like
// the runtime; the table lives until the process ends (objects may outlive static storage).
class Liveness {
public:
    struct Handle {
        const std::uint32_t* slot = nullptr;
        std::uint32_t generation = 0;
    };
    static Handle acquire() {
        if (!table_) table_ = new Table;
        Table& t = *table_;
        if (t.freeSlots.empty()) {
            if (t.used == kPageSize || t.pages.empty()) {
                t.pages.push_back(std::make_unique<std::uint32_t[]>(kPageSize));
                t.used = 0;
            }
            std::uint32_t* slot = &t.pages.back()[t.used++];
            *slot = 1;
            return {slot, 1};
        }
        std::uint32_t* slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        return {slot, *slot};
    }
    static void release(Handle h) {
        auto* slot = const_cast<std::uint32_t*>(h.slot);
        // Generation 0 is never live: a wrapped slot skips it.
        if (++*slot == 0) *slot = 1;
        table_->freeSlots.push_back(slot);
    }
    // REQUIRES: h came from acquire().
    static bool alive(Handle h) { return *h.slot == h.generation; }

private:
    static constexpr std::size_t kPageSize = 4096;
    struct Table {
        std::vector<std::unique_ptr<std::uint32_t[]>> pages;
        std::size_t used = 0;  // slots handed out of the last page
        std::vector<std::uint32_t*> freeSlots;
    };
    static inline Table* table_ = nullptr;
};

}  // namespace detail

// The base of everything a scene holds (objects and components). Its liveness handle lets
// weak references tell, without a lookup, that it has been destroyed.
class Object {
public:
    Object() : live_(detail::Liveness::acquire()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { detail::Liveness::release(live_); }

    // Unique within the runtime and never reused.
    InstanceId instanceId() const { return id_; }
    detail::Liveness::Handle liveness() const { return live_; }

protected:
    friend class SceneTree;
    InstanceId id_ = 0;

private:
    const detail::Liveness::Handle live_;
};

// A weak reference to an object or component. It reads as none once the target is destroyed;
// it never dangles. Cheap to copy and to test (two integers compared).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) live_ = static_cast<const Object*>(target)->liveness();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr when none or destroyed.
    T* get() const { return ptr_ && detail::Liveness::alive(live_) ? ptr_ : nullptr; }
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
    detail::Liveness::Handle live_;
};

}  // namespace sl
