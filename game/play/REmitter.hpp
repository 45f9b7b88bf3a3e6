#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Routine.hpp"
#include "runtime/models/ParticleSystem.hpp"

namespace game {

// Random particle bursts: a burst of minSec to maxSec - 1 whole seconds (minSec when maxSec is
// not above it), then a pause of another such draw, then ready again; a check on the first
// frame and every 1.5 s of scaled time starts the next burst when ready. The object's particle
// system is played and stopped with its children.
class REmitter : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "REmitter";
    static constexpr float kCheckPeriod = 1.5f;

    int minSec = 1;
    int maxSec = 12;
    bool isReady = false;
    sl::Ref<sl::ParticleSystem> pS;  // the object's own, found on the first frame

    // The repeating check: starts a burst cycle when ready.
    void Check();

    static void describe(sl::TypeTable<REmitter>& t);

protected:
    void onFirstFrame() override;

private:
    int draw() const;
    sl::Routine burst();
};

}  // namespace game
