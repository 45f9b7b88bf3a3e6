#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "game/controls_layout/LayoutPlacement.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace game {

// Puts one control of a level's touch rig where the layout editor stored it, one type per
// control ("Fire_Drop" … "Gernade_Drop", one per row of keys::kLayout), each with a control
// field named after its control. It reads the keys of the handle of the same control, on its
// first frame and every frame after (paused too), and never writes one.
class LayoutApplier : public sl::Component {
public:
    static constexpr const auto& kRows = keys::kLayout;

    explicit LayoutApplier(const keys::LayoutKeys& keys) : placement_(keys) {}

    sl::Ref<sl::GameObject> control;  // editor-set; the field is named after the control
    glm::vec3 ButtonPosition{0.0f};   // the last position read

    const keys::LayoutKeys& keys() const { return placement_.keys(); }

    // Applies the stored place to the control object (every frame).
    void GetKey();

    static std::string typeName(const keys::LayoutKeys& row);
    static void describe(sl::TypeTable<LayoutApplier>& t, const keys::LayoutKeys& row);

protected:
    void onCreate() override;
    void onFirstFrame() override { GetKey(); }
    void onFrame() override { GetKey(); }

private:
    LayoutPlacement placement_;
};

}  // namespace game
