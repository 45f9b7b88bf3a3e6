#pragma once

#include "runtime/core/Component.hpp"

namespace kit {

// A blast: when it is created it damages everything within `radius` that takes damage
// (Damage.hpp: an explosion hit, each receiver once), `damage` at its centre falling off
// linearly to nothing at `radius`, by the distance to the receiver's object.
class Explosion : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Explosion";

    float radius = 5.0f;
    float damage = 150.0f;
    int layerMask = -1;  // layers it reaches

    int receivers() const { return receivers_; }

    static void describe(sl::TypeTable<Explosion>& t);

protected:
    void onCreate() override;

private:
    int receivers_ = 0;  // how many took damage
};

}  // namespace kit
