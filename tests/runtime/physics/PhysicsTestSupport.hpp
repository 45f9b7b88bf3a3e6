#pragma once

// A runtime with a physics world for the physics and navigation tests: helpers that place
// colliders, bodies and walkers, and a component that journals trigger entries.

#include <glm/gtc/quaternion.hpp>

#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/physics/Rigidbody.hpp"
#include "tests/runtime/RuntimeTestSupport.hpp"

namespace sl::rt_test {

// Journals "<trigger>.enter:<other>@<frame>" for every trigger entry on its object.
class TriggerJournal : public Component {
public:
    static constexpr std::string_view kTypeName = "TriggerJournal";
    static void describe(TypeTable<TriggerJournal>&) {}

protected:
    void onTriggerEnter(GameObject& other) override {
        note(*this, gameObject().name(), "enter:" + other.name());
    }
};

// Walks its controller by `velocity` (units per second, horizontal) every physics step, with
// gravity of its own as the controller's callers do.
class Walker : public Component {
public:
    static constexpr std::string_view kTypeName = "Walker";
    glm::vec3 velocity{0.0f};
    float gravity = 9.81f;
    float fallSpeed = 0.0f;
    int steps = 0;

    static void describe(TypeTable<Walker>& t) { t.field("velocity", &Walker::velocity); }

protected:
    void onPhysicsStep() override {
        auto* controller = getComponent<CharacterController>();
        if (!controller) return;
        const float dt = Runtime::kFixedStep;
        fallSpeed = controller->isGrounded() ? gravity * dt : fallSpeed + gravity * dt;
        controller->move(glm::vec3(velocity.x, -fallSpeed, velocity.z) * dt);
        ++steps;
    }
};

class PhysicsFixture : public RuntimeFixture {
protected:
    static constexpr float kStep = Runtime::kFixedStep;

    void SetUp() override { start(); }
    PhysicsWorld& world() { return PhysicsWorld::of(rt()); }
    // Frames of exactly one fixed step each.
    void steps(int count) { frames(count, kStep); }

    GameObject& box(std::string name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                    glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        GameObject& o = object(std::move(name));
        o.transform().setLocalPosition(position);
        o.transform().setLocalRotation(rotation);
        o.setActive(false);
        auto& c = *o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        o.setActive(true);
        return o;
    }
    // A 40 x 40 floor whose top is at y = 0.
    GameObject& floor() { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    GameObject& ball(std::string name, glm::vec3 position, float radius = 0.5f,
                     bool gravity = true) {
        GameObject& o = object(std::move(name));
        o.transform().setLocalPosition(position);
        o.setActive(false);
        o.addComponent<SphereCollider>()->radius = radius;
        o.addComponent<Rigidbody>()->useGravity = gravity;
        o.setActive(true);
        return o;
    }

    // A walker standing with its feet at `position`.
    GameObject& walker(glm::vec3 position, glm::vec3 velocity = glm::vec3(0.0f)) {
        GameObject& o = object("Walker");
        o.transform().setLocalPosition(position);
        o.setActive(false);
        o.addComponent<CharacterController>()->center = {0, 1, 0};
        o.addComponent<Walker>()->velocity = velocity;
        o.setActive(true);
        return o;
    }
};

}  // namespace sl::rt_test
