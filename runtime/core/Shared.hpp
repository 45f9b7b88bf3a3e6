#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace sl {

// Class-wide state (a class's statics) that lives exactly as long as one runtime: a fresh
// runtime starts every such struct at its initial values. S is a plain struct of the fields,
// default-constructed on first use.
class SharedStore {
public:
    template <class S>
    S& get() {
        const std::size_t slot = slotOf<S>();
        if (slot >= slots_.size()) slots_.resize(slot + 1);
        if (!slots_[slot]) slots_[slot] = std::make_unique<Holder<S>>();
        return static_cast<Holder<S>*>(slots_[slot].get())->value;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class S>
    struct Holder : HolderBase {
        S value{};
    };
    static std::size_t nextSlot() {
        static std::size_t next = 0;
        return next++;
    }
    template <class S>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }

    std::vector<std::unique_ptr<HolderBase>> slots_;  // indexed by slotOf<S>()
};

}  // namespace sl
