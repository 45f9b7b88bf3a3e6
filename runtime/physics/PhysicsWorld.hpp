#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/Object.hpp"
#include "runtime/physics/PhysicsLink.hpp"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btVector3;
struct btBroadphaseAabbCallback;

namespace sl {

class Runtime;
class GameObject;
class Component;
class Collider;
class Rigidbody;
class CharacterController;

// Every layer (a layer mask with all 32 bits set).
inline constexpr int kAllLayers = -1;

// A ray's hit, valid until the end of the frame (destruction takes effect only then).
struct RayHit {
    GameObject* object = nullptr;        // the object of the collider, body or controller hit
    Component* component = nullptr;      // the collider, rigid body or controller hit
    glm::vec3 point{0.0f};               // world
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // of the surface hit, unit length, facing the ray
    float distance = 0.0f;               // from the origin along the ray
};

struct RayQuery {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // any length but zero (a zero one hits nothing)
    float maxDistance = 10000.0f;           // at most a million; a non-finite origin hits nothing
    int layerMask = kAllLayers;             // layers the ray can hit
    const GameObject* ignore = nullptr;     // this object and its hierarchy are never hit
    bool hitTriggers = false;               // triggers are skipped unless set
};

struct OverlapQuery {
    glm::vec3 centre{0.0f};
    float radius = 1.0f;
    int layerMask = kAllLayers;  // layers that count
    bool hitTriggers = false;    // triggers are skipped unless set
};

// The physics of one runtime, on Bullet: colliders, rigid bodies, triggers and character
// controllers register here while they are enabled and active. The runtime steps it at frame
// step 5, once per fixed step of 0.02 s of scaled time (none at time scale 0), after every
// component's onPhysicsStep:
//   1. objects moved from outside move their bodies, triggers and static colliders;
//   2. Bullet simulates one fixed step;
//   3. awake bodies move their objects;
//   4. trigger enter events go to the components of each trigger's object, in the order the
//      triggers and then the entering bodies entered the world: once per body per entry, an
//      entry beginning when a contact point first touches (not when bounding boxes overlap).
// The same sequence of frames on a fresh runtime gives the same positions bit for bit.
class PhysicsWorld {
public:
    // The runtime's world, made on first use; it lives as long as the runtime.
    static PhysicsWorld& of(Runtime& runtime);

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The nearest hit along the ray, if any. A ray starting inside a collider does not hit
    // that collider.
    [[nodiscard]] std::optional<RayHit> raycast(const RayQuery& query) const;
    // Every hit along the ray, nearest first (one per collider, rigid body or controller).
    [[nodiscard]] std::vector<RayHit> raycastAll(const RayQuery& query) const;

    // The objects of every collider, body and controller that the sphere touches, each once,
    // in the order they entered the world, into `objects` (cleared first; valid until the end
    // of the frame).
    void overlapSphere(const OverlapQuery& query, std::vector<GameObject*>& objects) const;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // One fixed step of `dt` seconds (what the runtime's physics step calls).
    void step(float dt);

    // What the world has been asked since it was made, for benchmarks and tools.
    struct Calls {
        std::uint64_t rays = 0;      // raycast and raycastAll
        std::uint64_t overlaps = 0;  // overlapSphere
        std::uint64_t moves = 0;     // CharacterController::move
        std::uint64_t steps = 0;     // fixed steps
    };
    const Calls& calls() const { return calls_; }

    Runtime& runtime() const { return runtime_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    // The Bullet world, for tools and benchmarks; do not add or remove objects through it.
    btDiscreteDynamicsWorld& bullet();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    struct Impl;
    // A trigger touched by a body or controller, ordered by when each entered the world.
    struct Contact {
        std::uint64_t trigger = 0;  // PhysicsLink::order of both
        std::uint64_t other = 0;
        const PhysicsLink* triggerLink = nullptr;
        const PhysicsLink* otherLink = nullptr;
        bool operator<(const Contact& o) const {
            return trigger != o.trigger ? trigger < o.trigger : other < o.other;
        }
        bool operator==(const Contact& o) const { return trigger == o.trigger && other == o.other; }
    };
    struct Event {
        Ref<Component> trigger;
        Ref<GameObject> other;
    };

    void attach(Collider& collider);
    void detach(Collider& collider);
    void attach(Rigidbody& body);
    void detach(Rigidbody& body);
    void attach(CharacterController& controller);
    void detach(CharacterController& controller);
    // Puts the collider into the world on its own (static or trigger).
    void placeAlone(Collider& collider);
    // Gives a collider that is in the world on its own the pose its cache holds.
    void placeShape(Collider& collider);
    // Takes a collider that is in the world on its own out again.
    void takeOut(Collider& collider);
    // Rebuilds the body from the colliders on its object and its settings.
    void rebuildBody(Rigidbody& body);
    // The controller's fields changed: a new capsule.
    void reshape(CharacterController& controller);
    // The controller's object moved: its capsule follows at once.
    void moved(CharacterController& controller);
    void addObject(btCollisionObject& object, const PhysicsLink& link, int layer, int mask);
    void removeObject(btCollisionObject& object);
    // The object's bounds after it moved. While no body is simulated and the world is small,
    // only the bounds in the row change; Bullet's trees catch up when something needs them.
    void pushBounds(btCollisionObject& object);
    bool treesWait() const;
    void catchUpTrees() const;
    // Every object whose bounds the segment crosses goes to the callback, as Bullet's rayTest.
    template <class Callback>
    void walkRay(const btVector3& from, const btVector3& to, Callback& callback) const;
    // Every object whose bounds meet the box goes to the callback, as Bullet's aabbTest.
    void gather(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& callback);
    void syncIn();
    // A static collider or trigger that moved: kinematic from then on (see Collider).
    void markMoving(Collider& collider);
    void syncOut();
    void collectContacts();
    // Without bodies no step is simulated: controllers are tested against triggers here.
    void touchTriggersDirectly();

    void deliverTriggerEvents();
    void forget(const PhysicsLink& link);

    Runtime& runtime_;
    std::unique_ptr<Impl> impl_;
    mutable Calls calls_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Collider*> colliders_;  // static and trigger colliders in the world, in order
    int triggerCount_ = 0;              // of colliders_
    std::vector<Rigidbody*> bodies_;    // in order
    std::vector<CharacterController*> controllers_;
    std::vector<Contact> touching_;  // trigger contacts of the last step, sorted
    std::vector<Contact> next_;      // this step's, being collected
    std::vector<Contact> entered_;   // this step's new contacts, sorted
    std::vector<Event> events_;      // entered_, held weakly while the hooks run
};

}  // namespace sl
