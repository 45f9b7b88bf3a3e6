/*
 * Builds and steps a runtime inside a test, on services the fixture itself owns, so a test can
 * read the log or write the store directly. A test calls start() first, then adds objects through
 * floor() and player(), and moves time on with frames(). The objects are created in the runtime,
 * so the references returned here must not be used after it is gone.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/KitTypes.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace kit::test {

// A headless runtime for the kit's parts, with objects made in C++: a floor and a player
// standing on it at the origin, facing +Z.
class KitWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 64.0f;  // exact in binary

    // Declared before the device, which takes the log in its constructor; members are built in the
    // order they stand.
    sl::CaptureLog log;
    sl::MemorySettingsStore store;
    sl::Random random{0};
    sl::ManualWallClock clock;
    sl::RecordingDevice device{log};
    sl::SilentHost host;
    sl::SceneCatalogue scenes;
    std::unique_ptr<sl::Runtime> runtime;

    KitWorld() { registerKitTypes(); }
    // Ends the runtime while the services it was given are still alive; they are destroyed after
    // this body.
    ~KitWorld() override { runtime.reset(); }

    sl::Runtime& start() {
        runtime = std::make_unique<sl::Runtime>(
            sl::Services{log, store, random, clock, device, host}, scenes);
        return *runtime;
    }
    // Needs start() first: the pointer is null until then.
    sl::Runtime& rt() { return *runtime; }
    void frames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i) rt().frame(dt);
    }

    sl::GameObject& floor() {
        sl::GameObject& f = rt().createObject("Floor");
        // The box is 1 high, so a centre at -0.5 puts its top at y 0, where the player stands.
        f.transform().setLocalPosition({0.0f, -0.5f, 0.0f});
        auto* box = f.addComponent<sl::BoxCollider>();
        box->size = {50.0f, 1.0f, 50.0f};
        box->applySettings();
        return f;
    }

    Player& player() {
        sl::GameObject& body = rt().createObject("Player");
        body.setTag("Player");
        auto* controller = body.addComponent<sl::CharacterController>();
        controller->center = {0.0f, 1.0f, 0.0f};
        controller->applySettings();
        sl::GameObject& view = rt().createObject("Camera", &body);
        view.transform().setLocalPosition({0.0f, 1.6f, 0.0f});
        view.addComponent<sl::Camera>();
        auto* p = body.addComponent<Player>();
        p->camera = &view;
        return *p;
    }
};

}  // namespace kit::test
