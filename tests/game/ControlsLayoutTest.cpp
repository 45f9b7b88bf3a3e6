/*
 * Checks the tables behind the customisable controls and how an applier places a control from
 * stored coordinates. The first test pairs the handle types, the applier types and the key rows by
 * index, so the three lists must keep the same order. The second runs one fire applier frame by
 * frame while the store holds good, damaged and mended values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ScreenWorld.hpp"
#include "game/controls_layout/LayoutApplier.hpp"
#include "game/controls_layout/LayoutHandle.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/TypeTable.hpp"

namespace game {
namespace {

TEST(ControlsLayoutTest, EachControlHasAHandleAndAnApplierTypeWithItsOwnControlField) {
    const auto& handles = sl::typesOf<LayoutHandle>();
    const auto& appliers = sl::typesOf<LayoutApplier>();
    // Both sizes are asserted before the loop, which indexes the name list and key rows without
    // further checks.
    ASSERT_EQ(handles.size(), 11u);
    ASSERT_EQ(appliers.size(), 11u);
    const char* const kHandleNames[] = {"Fire_Drag",      "Zoom_Drag",    "GunChange_Drag",
                                        "GunPickup_Drag", "GunDrop_Drag", "Jump_Drag",
                                        "Movement_Drag",  "Reload_Drag",  "Run_Drag",
                                        "Crouch_Drag",    "Gernade_Drag"};
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const keys::LayoutKeys& row = keys::kLayout[i];
        SCOPED_TRACE(row.handle);
        EXPECT_EQ(handles[i]->name, kHandleNames[i]);
        EXPECT_EQ(appliers[i]->name, std::string(row.handle) + "_Drop");
        EXPECT_EQ(sl::TypeRegistry::global().find(appliers[i]->name), appliers[i]);
        for (const sl::TypeInfo* type : {handles[i], appliers[i]}) {
            ASSERT_GE(type->fields.size(), 1u);
            EXPECT_EQ(type->fields[0].name, row.handle);
            EXPECT_EQ(type->fields[0].flags, sl::kRequired);
        }
        // Flag numbers start at 1 while rows start at 0, so row 0 uses "Customized1" and row 10
        // "Customized11".
        EXPECT_EQ(row.flag, "Customized" + std::to_string(i + 1));
    }
    EXPECT_EQ(keys::kLayout[10].x, "GernadeX");
}

// One rig control at its scene place with the fire applier on it.
struct FireControl {
    screen_test::ScreenWorld world;
    sl::GameObject* control = nullptr;

    FireControl() {
        world.addScene("Scene", [](sl::Runtime&, sl::Scene&) {});
        sl::Runtime& rt = world.start();
        control = &rt.createObject("Fire");
        // Kept inactive until the required control field is filled, so the applier first becomes
        // active with its target set.
        control->setActive(false);
        control->transform().setWorldPosition({1160.0f, 200.0f, 0.0f});
        // Index 0 is the fire applier by the list order checked above; the cast itself tests
        // nothing.
        auto* applier =
            static_cast<LayoutApplier*>(control->addComponent(*sl::typesOf<LayoutApplier>()[0]));
        applier->control = control;
        control->setActive(true);
    }
};

TEST(ControlsLayoutTest, ACoordinateThatIsNotANumberKeepsTheScenePlaceAndTheStoredValue) {
    const float kBad[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
    for (float bad : kBad) {
        SCOPED_TRACE(bad);
        FireControl f;
        // Customised first: the control moves.
        f.world.store.setString("Customized1", "true");
        f.world.store.setFloat("FireX", 100.0f);
        f.world.store.setFloat("FireY", 200.0f);
        f.world.frames(1);
        // FireZ has not been stored yet, and the depth comes out as 0.
        EXPECT_EQ(f.control->transform().worldPosition(), glm::vec3(100.0f, 200.0f, 0.0f));
        // A damaged coordinate: back to the scene's place, one log line, the value kept.
        f.world.store.setFloat("FireZ", bad);
        // Three frames with the same bad value must still give one log line, not one per frame.
        f.world.frames(3);
        EXPECT_EQ(f.control->transform().worldPosition(), glm::vec3(1160.0f, 200.0f, 0.0f));
        int lines = 0;
        for (const std::string& line : f.world.log.lines())
            if (line.find("Fire control") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        const float kept = f.world.store.getFloat("FireZ");
        // NaN is unequal even to itself, so it needs isnan; the infinities compare normally.
        EXPECT_TRUE(std::isnan(bad) ? std::isnan(kept) : kept == bad);
        // Mended in the store: it applies again.
        f.world.store.setFloat("FireZ", 0.0f);
        f.world.frames(1);
        EXPECT_EQ(f.control->transform().worldPosition(), glm::vec3(100.0f, 200.0f, 0.0f));
    }
}

}  // namespace
}  // namespace game
