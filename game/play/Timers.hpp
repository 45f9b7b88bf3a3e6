#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/core/Routine.hpp"

namespace sl {
class Text;
}

namespace game {

// The survival countdown of a level: from its first frame the routine "LooseTime" lowers
// timess by one every second of scaled time (the first step 1 s after the start). Every frame
// Timess shows timess; once timess is below 0 the routine stops and LevelComplete is asked of
// the level controller, on that frame and every later one (the controller acts on the first).
class Timers : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Timers";
    static constexpr std::string_view kRoutine = "LooseTime";

    int timess = 120;  // whole seconds left
    sl::Ref<sl::Text> Timess;

    static void describe(sl::TypeTable<Timers>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    sl::Routine LooseTime();
};

}  // namespace game
