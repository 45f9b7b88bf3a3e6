/*
 * Provides the shared fixture for enemy tests: a started runtime, hooks that record what enemies
 * report, and builders for the player, the enemies and plain boxes. The constructor prepares the
 * runtime, hooks and templates; a test then places objects, applies damage and steps time with
 * frames() or seconds(). Builders return references to objects that the runtime owns, so a test
 * that destroys one must hold a Ref to ask about it afterwards. Child names such as "Head" and
 * template names such as "smoke" link the builders to the tests and must stay in step.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/KitHooks.hpp"
#include "kit/KitTypes.hpp"
#include "kit/enemies/BodyPart.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/enemies/EnemyBody.hpp"
#include "kit/minimap/MinimapMarker.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/ObjectTemplate.hpp"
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
#include "tests/kit/KitWorld.hpp"

namespace kit::enemy_test {

// A template that builds one bare object of its name with a rotation of its own.
class BareTemplate : public sl::ObjectTemplate {
public:
    BareTemplate(std::string name, glm::quat rotation)
        : name_(std::move(name)), rotation_(rotation) {}
    const std::string& templateName() const override { return name_; }
    bool rootActive() const override { return true; }
    // Hands the object back switched off, although rootActive() answers true. The rotation is the
    // template's own and is set here, so tests can tell it from the rotation of the enemy that
    // died.
    sl::GameObject& build(sl::Runtime& runtime, sl::GameObject* parent) const override {
        sl::GameObject& o = runtime.createObject(name_, parent);
        o.setActive(false);
        o.transform().setLocalRotation(rotation_);
        return o;
    }

private:
    std::string name_;
    glm::quat rotation_;
};

// A headless runtime for the enemies, with objects made in C++ and every report of theirs
// written, in order, into `reports` ("counted", "zombie", "kill", "headShot").
class EnemyWorld : public test::KitWorld {
protected:
    std::vector<std::string> reports;

    EnemyWorld() {
        // Must come first: the hooks and the templates below are attached to the runtime it
        // starts.
        start();
        KitHooks& hooks = kitHooks(*runtime);
        // The hooks capture the fixture and append to `reports` at once, so the order of the list
        // is the order of the calls. deathLeavesMarks is not set here; a test that wants marks
        // sets it itself.
        hooks.countedEnemyDied = [this] { reports.emplace_back("counted"); };
        hooks.spawnerZombieDied = [this] { reports.emplace_back("zombie"); };
        hooks.killReward = [this] { reports.emplace_back("kill"); };
        hooks.headShot = [this] { reports.emplace_back("headShot"); };
        sl::TemplateCatalogue templates;
        // The keys are what enemy() writes into Smoke and ObjectToInstantiate, while the
        // capitalised names are those of the built objects, which tests look up with findObject().
        templates["smoke"] = std::make_shared<BareTemplate>(
            "Smoke", glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
        templates["scorch"] = std::make_shared<BareTemplate>(
            "Scorch", glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        runtime->setTemplates(std::move(templates));
    }

    // Rounds to the nearest whole frame, since plain truncation would lose one whenever the
    // division lands just below a whole number.
    void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }

    sl::GameObject& box(const std::string& name, glm::vec3 at, glm::vec3 size,
                        sl::GameObject* parent = nullptr) {
        sl::GameObject& o = rt().createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto* b = o.addComponent<sl::BoxCollider>();
        b->size = size;
        // Called after the size is set, so that the collider takes it up.
        b->applySettings();
        return o;
    }

    // The box is 1 thick and centred at -0.5, so its top is at y = 0, the height at which enemies
    // are placed.
    sl::GameObject& floor() { return box("Floor", {0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f}); }

    Player& player(glm::vec3 at = {0.0f, 0.0f, 0.0f}) {
        sl::GameObject& body = rt().createObject("Player");
        body.setTag("Player");
        body.transform().setLocalPosition(at);
        auto* controller = body.addComponent<sl::CharacterController>();
        controller->radius = 0.4f;
        controller->height = 1.8f;
        // Half the height, which puts the bottom of the capsule at the object's origin: `at` is
        // where the feet are.
        controller->center = {0.0f, 0.9f, 0.0f};
        controller->applySettings();
        sl::GameObject& view = rt().createObject("Camera", &body);
        view.transform().setLocalPosition({0.0f, 1.6f, 0.0f});
        view.addComponent<sl::Camera>();
        auto* p = body.addComponent<Player>();
        p->camera = &view;
        p->capturePointer = false;
        return *p;
    }

    // A body of `hitPoints` with a head, a torso and a leg (multipliers 3, 1, 0.6), the head
    // with a head-shot sound; no AI unless asked.
    EnemyBody& brute(glm::vec3 at, float hitPoints = 100.0f, bool withAi = false) {
        // The tally derives the kind "brute" from this name, as it does "soldier" from the name
        // given in enemy().
        sl::GameObject& o = rt().createObject("Brute");
        o.transform().setLocalPosition(at);
        auto* body = o.addComponent<EnemyBody>();
        body->hitPoints = hitPoints;
        body->marker = o.addComponent<MinimapMarker>();
        if (withAi) o.addComponent<EnemyAI>()->kind = EnemyKind::Zombie;
        // Each part is a 0.4 cube. The three do not overlap: the leg spans 0.2 to 0.6, the torso
        // 0.95 to 1.35 and the head 1.5 to 1.9.
        part(o, "Head", {0.0f, 1.7f, 0.0f}, 3.0f, "headshot");
        part(o, "Torso", {0.0f, 1.15f, 0.0f}, 1.0f, "");
        part(o, "Leg", {0.0f, 0.4f, 0.0f}, 0.6f, "");
        return *body;
    }

    // Adds a box collider as a child of `owner`, with `at` relative to it, and puts the BodyPart
    // on that child. An empty `sound` leaves the part without a head-shot sound, and so without a
    // head-shot report.
    BodyPart& part(sl::GameObject& owner, const std::string& name, glm::vec3 at, float multiplier,
                   const std::string& sound) {
        sl::GameObject& p = box(name, at, {0.4f, 0.4f, 0.4f}, &owner);
        auto* bp = p.addComponent<BodyPart>();
        bp->multiplier = multiplier;
        bp->headShotSound.name = sound;
        return *bp;
    }

    // A soldier (or zombie) with a body, a head (multiplier 4) and a marker; its AI idle.
    Enemy& enemy(glm::vec3 at, EnemyKind kind = EnemyKind::Soldier, float health = 100.0f) {
        sl::GameObject& o = rt().createObject(kind == EnemyKind::Soldier ? "Soldier" : "Zombie");
        o.transform().setLocalPosition(at);
        auto* e = o.addComponent<Enemy>();
        e->health = health;
        e->Smoke.name = "smoke";
        e->ObjectToInstantiate.name = "scorch";
        e->marker = o.addComponent<MinimapMarker>();
        o.addComponent<EnemyAI>()->kind = kind;
        // A plain collider without a BodyPart, unlike the head, so a hit on it is classed by its
        // owner. It spans 0 to 1.4, and the head sits directly on top, from 1.4 to 1.8.
        box("Body", {0.0f, 0.7f, 0.0f}, {0.6f, 1.4f, 0.4f}, &o);
        part(o, "Head", {0.0f, 1.6f, 0.0f}, 4.0f, "");
        return *e;
    }
};

}  // namespace kit::enemy_test
