#pragma once

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"

namespace kit {

// A thrown grenade: a rigid body on its arc that, `fuseSeconds` of scaled time after it
// starts, leaves its `explosion` where it is and goes.
class Grenade : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Grenade";

    float fuseSeconds = 2.5f;
    sl::TemplateRef explosion;  // editor-set: placed at the grenade when the fuse runs out

    // Explodes now.
    void Explode();

    static void describe(sl::TypeTable<Grenade>& t);

protected:
    void onCreate() override;

private:
    sl::Routine fuse();
    bool exploded_ = false;
};

}  // namespace kit
