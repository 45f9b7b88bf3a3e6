#pragma once

#include "runtime/core/Component.hpp"

namespace kit {

// Removes its object `seconds` of scaled time after it is created: muzzle flashes, hit marks,
// explosions and other short-lived things the client draws while they last.
class Lifetime : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Lifetime";

    float seconds = 1.0f;

    static void describe(sl::TypeTable<Lifetime>& t) { t.field("seconds", &Lifetime::seconds); }

protected:
    void onCreate() override { startRoutine("expire", expire()); }

private:
    sl::Routine expire();
};

}  // namespace kit
