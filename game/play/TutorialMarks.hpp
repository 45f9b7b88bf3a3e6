#pragma once

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/ui/CanvasLayout.hpp"

namespace sl {
class Text;
}

namespace game {

class TutorialActions;

// Marks what the shown tutorial step asks for (TutorialActions::target), so a player finds it:
// - a world target (the jeep, the key crate): `worldMark` floats and turns above its body, and
//   while the target lies outside the view `edgeArrow` sits at that edge of the screen,
//   pointing the way;
// - a control (a touch control, the use-pack button, the radar): `controlArrow` bobs beside
//   it, pointing at it. The touch rig's controls are marked by touch only: with mouse and
//   keyboard they are not drawn and the hint names the key instead.
// Between two steps and after the last, nothing is marked. Only what is drawn changes; the
// tutorial's rules never read the marks.
class TutorialMarks : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "TutorialMarks";

    sl::Ref<TutorialActions> actions;
    sl::Ref<sl::GameObject> worldMark;  // a 3D object of the level
    sl::Ref<sl::Text> edgeArrow;        // texts on a canvas of the level's reference size
    sl::Ref<sl::Text> controlArrow;
    float markHeight = 0.9f;   // above the top of the target's body, units
    float edgeMargin = 60.0f;  // the edge arrow's distance from the screen's edge, canvas pixels

    static void describe(sl::TypeTable<TutorialMarks>& t);

protected:
    void onFrame() override;
    void onDisable() override { hideAll(); }

private:
    void hideAll();
    void markWorld(const sl::GameObject& target, float bob);
    void markControl(const sl::GameObject& control, float bob);

    // The marked control's rectangle, laid out again when the control changes and a few times
    // a second (a resize, a layout applied), not every frame.
    std::vector<sl::CanvasRect> rects_;  // storage reused
    const sl::GameObject* laidOut_ = nullptr;
    double nextLayout_ = 0.0;  // unscaled time
    bool found_ = false;
    glm::vec2 min_{0.0f};
    glm::vec2 max_{0.0f};
};

}  // namespace game
