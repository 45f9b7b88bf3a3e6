/*
 * Shows the player where the current tutorial step wants them to go or press. Every frame onFrame
 * asks TutorialActions for the step's target and passes it to markWorld or markControl, hiding the
 * marks that do not apply. markWorld places the floating mark and projects the target into the
 * camera's view to steer the edge arrow, while markControl works from a rectangle kept between
 * canvas layouts. Bob and spin use unscaled time, so they do not follow changes of the time scale.
 */
#include "game/play/TutorialMarks.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include "game/play/Tutorial.hpp"
#include "game/play/TutorialActions.hpp"
#include "kit/controls/TouchRig.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Rotation.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

namespace {

constexpr float kBobHeight = 0.25f;    // units up and down
constexpr float kBobPixels = 12.0f;    // canvas pixels toward and away from a control
constexpr float kBobPerSecond = 3.0f;  // radians of the bob's wave
constexpr float kTurnPerSecond = 90.0f;
constexpr float kControlGap = 14.0f;  // canvas pixels between a control and its arrow
constexpr double kRelayoutSeconds = 0.25;
constexpr float kLeftEdge = 0.25f;  // of the screen's width: controls there get the arrow beside

// Arrows by direction, counter-clockwise from pointing right, one per eighth of a turn.
constexpr std::string_view kArrows[8] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};

std::string_view arrowFor(glm::vec2 direction) {
    // atan2 gives -0.5 to 0.5 of a turn, so the eighths run from -4 to 4. Straight up is 0.25 of a
    // turn, index 2; straight down is -2, which the double modulo below turns into 6.
    const float turns = std::atan2(direction.y, direction.x) / glm::radians(360.0f);
    const int eighth = static_cast<int>(std::lround(turns * 8.0f));
    return kArrows[((eighth % 8) + 8) % 8];
}

void show(sl::Text* text, bool shown) {
    // A missing text is ignored, and setActive is called only on a change because this runs every
    // frame.
    if (text && text->gameObject().activeSelf() != shown) text->gameObject().setActive(shown);
}

void write(sl::Text& text, std::string_view glyph) {
    if (text.text != glyph) text.text.assign(glyph);
}

const sl::Canvas* canvasOf(const sl::GameObject& object) {
    // The walk starts at the object itself, so the nearest canvas wins when canvases are nested.
    for (const sl::GameObject* o = &object; o; o = o->parent())
        if (const sl::Canvas* c = o->getComponent<sl::Canvas>()) return c;
    return nullptr;
}

bool onTouchRig(const sl::GameObject& control) {
    for (const sl::GameObject* o = &control; o; o = o->parent())
        if (o->getComponent<kit::TouchRig>()) return true;
    return false;
}

// The top middle of `target`'s body: its BoxCollider's box, else its origin.
glm::vec3 topOf(const sl::GameObject& target) {
    const sl::BoxCollider* box = target.getComponent<sl::BoxCollider>();
    if (!box) return target.transform().worldPosition();
    // The top is found in local space and then transformed, so the object's scale and turn apply
    // to it: centre y 1 and height 2 give local y 2.
    const glm::vec3 top = box->center + glm::vec3(0.0f, std::fabs(box->size.y) * 0.5f, 0.0f);
    return glm::vec3(target.transform().worldMatrix() * glm::vec4(top, 1.0f));
}

}  // namespace

void TutorialMarks::describe(sl::TypeTable<TutorialMarks>& t) {
    t.field("actions", &TutorialMarks::actions, sl::kRequired);
    t.field("worldMark", &TutorialMarks::worldMark);
    t.field("edgeArrow", &TutorialMarks::edgeArrow);
    t.field("controlArrow", &TutorialMarks::controlArrow);
    t.field("markHeight", &TutorialMarks::markHeight);
    t.field("edgeMargin", &TutorialMarks::edgeMargin);
}

void TutorialMarks::hideAll() {
    // onFrame does not hide anything once the component is disabled, so onDisable relies on this
    // to clear the marks.
    if (sl::GameObject* mark = worldMark.get(); mark && mark->activeSelf()) mark->setActive(false);
    show(edgeArrow.get(), false);
    show(controlArrow.get(), false);
}

void TutorialMarks::onFrame() {
    TutorialActions* a = actions.get();
    const Tutorial* tutorial = a ? a->tutorial.get() : nullptr;
    const int panel = tutorial ? tutorial->count : -1;
    // panel is -1 without a tutorial, so the first test also guards the dereferences after it.
    const bool asking = panel >= 0 && panel < Tutorial::kPanels &&
                        static_cast<std::size_t>(panel) < tutorial->tutorials.size() &&
                        sl::activeInHierarchy(tutorial->tutorials[static_cast<std::size_t>(panel)]);
    TutorialActions::Target target = asking ? a->target(panel) : TutorialActions::Target{};
    // A control that is not active in the scene gets no arrow, as there would be nothing under it.
    if (target.control && (!target.control->activeInHierarchy() ||
                           (runtime().input().mouseAndKeyboard() && onTouchRig(*target.control))))
        target.control = nullptr;
    // A wave from -1 to 1 with a period of about 2.1 seconds, shared by both kinds of mark.
    const float bob = std::sin(static_cast<float>(runtime().time().unscaledTime) * kBobPerSecond);
    if (target.world) {
        markWorld(*target.world, bob);
    } else {
        if (sl::GameObject* mark = worldMark.get(); mark && mark->activeSelf())
            mark->setActive(false);
        show(edgeArrow.get(), false);
    }
    if (target.control)
        markControl(*target.control, bob);
    else
        show(controlArrow.get(), false);
}

void TutorialMarks::markWorld(const sl::GameObject& target, float bob) {
    // With the default markHeight the mark floats between 0.65 and 1.15 units above the body.
    const glm::vec3 above = topOf(target) + glm::vec3(0.0f, markHeight + kBobHeight * bob, 0.0f);
    if (sl::GameObject* mark = worldMark.get()) {
        if (!mark->activeSelf()) mark->setActive(true);
        const float spin = static_cast<float>(runtime().time().unscaledTime) * kTurnPerSecond;
        mark->transform().setWorldPosition(above);
        mark->transform().setWorldRotation(sl::eulerRotation({45.0f, spin, 0.0f}));
    }
    sl::Text* arrow = edgeArrow.get();
    if (!arrow) return;
    // actions is not null here: a world target can only have come from it in onFrame.
    const kit::Player* player = actions->player.get();
    const sl::GameObject* eye = player ? player->camera.get() : nullptr;
    const sl::Camera* camera = eye ? eye->getComponent<sl::Camera>() : nullptr;
    const sl::Canvas* canvas = canvasOf(arrow->gameObject());
    // Without a camera or canvas only the edge arrow is given up; the world mark is already
    // placed.
    if (!camera || !canvas) {
        show(arrow, false);
        return;
    }
    const glm::vec2 extent = canvas->sizeOn(runtime().input().screenSize());
    // The clamp keeps the tangent finite and above zero; at 180 degrees the half angle would reach
    // 90.
    const float tanHalf =
        std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // The fallback avoids dividing by a zero height.
    const float aspect = extent.y > 0.0f ? extent.x / extent.y : 16.0f / 9.0f;
    // Turns the offset into the eye's own axes: x to the right, y up, z forward.
    const glm::vec3 d = glm::inverse(eye->transform().worldRotation()) *
                        (topOf(target) - eye->transform().worldPosition());
    // Where the target lies in the view, -1..1 across and up; outside that, or behind, it is
    // not seen and the arrow points its way from the middle of the screen.
    glm::vec2 at{d.x / (tanHalf * aspect), d.y / tanHalf};
    if (d.z > 0.0f) {
        // The perspective divide is made only for targets in front, since a negative depth would
        // flip the sides. With tanHalf 1 and aspect 1.5, an offset of (6, 0, 2) gives x = 4, then
        // 2: off the right edge.
        at /= d.z;
        if (std::fabs(at.x) <= 1.0f && std::fabs(at.y) <= 1.0f) {
            show(arrow, false);
            return;
        }
    } else if (glm::length(at) < 1e-4f) {
        at = {0.0f, -1.0f};  // straight behind: turn round
    } else if (d.z < 0.0f && std::fabs(at.x) < std::fabs(at.y) * 0.5f) {
        at.x = at.x < 0.0f ? -std::fabs(at.y) : std::fabs(at.y);  // behind: turn, not look up
    }
    // Scales the larger component to 1, which puts the point on the border: (2, 1) becomes (1,
    // 0.5). The divisor is not zero, because a point in front is outside the view here and one
    // straight behind was replaced above.
    at /= std::max(std::fabs(at.x), std::fabs(at.y));
    // On a 1000 by 600 canvas with margin 60 the reach is (440, 240), so (1, 0.5) lands at (940,
    // 420). The floor of 0 stops a canvas smaller than its margins from sending the arrow to the
    // opposite side.
    const glm::vec2 reach = glm::max(extent * 0.5f - glm::vec2(edgeMargin), glm::vec2(0.0f));
    arrow->gameObject().transform().setWorldPosition(glm::vec3(extent * 0.5f + at * reach, 0.0f));
    write(*arrow, arrowFor(at));
    show(arrow, true);
}

void TutorialMarks::markControl(const sl::GameObject& control, float bob) {
    sl::Text* arrow = controlArrow.get();
    if (!arrow) return;
    const double now = runtime().time().unscaledTime;
    // laidOut_ is only compared, never dereferenced, so it need not outlive the control it names.
    if (laidOut_ != &control || now >= nextLayout_) {
        laidOut_ = &control;
        nextLayout_ = now + kRelayoutSeconds;
        sl::layoutCanvases(runtime(), rects_);
        const auto it = std::find_if(rects_.begin(), rects_.end(),
                                     [&](const sl::CanvasRect& r) { return r.object == &control; });
        // A failed search is remembered too, so a control without a rectangle stays unmarked until
        // the next layout instead of being searched for every frame.
        found_ = it != rects_.end();
        if (found_) {
            min_ = it->min;
            max_ = it->max;
        }
    }
    const sl::Canvas* canvas = canvasOf(arrow->gameObject());
    if (!found_ || !canvas) {
        show(arrow, false);
        return;
    }
    // Beside a control at the left edge (the stick, the minimap, the use-pack button: above or
    // below it lie others), pointing left; elsewhere above it pointing down, or below it
    // pointing up when it sits in the top half.
    const glm::vec2 extent = canvas->sizeOn(runtime().input().screenSize());
    const glm::vec2 centre = (min_ + max_) * 0.5f;
    const float size = static_cast<float>(arrow->fontSize);
    // The wave is mapped to 0..1, so the arrow moves away from the control and back but not into
    // it: font size 40 gives a gap of 34 to 46 pixels.
    const float gap = kControlGap + size * 0.5f + kBobPixels * (bob * 0.5f + 0.5f);
    std::string_view glyph = "▼";
    glm::vec2 at{centre.x, max_.y + gap};
    // The left edge is tested before the top half, so a control in the upper left corner gets the
    // arrow at its side.
    if (centre.x < extent.x * kLeftEdge) {
        glyph = "◀";
        at = {max_.x + gap, centre.y};
    } else if (centre.y > extent.y * 0.5f) {
        glyph = "▲";
        at = {centre.x, min_.y - gap};
    }
    arrow->gameObject().transform().setWorldPosition(glm::vec3(at, 0.0f));
    write(*arrow, glyph);
    show(arrow, true);
}

}  // namespace game
