/*
 * Keeps one Bullet world per runtime in step with the game objects. Colliders, rigid bodies and
 * controllers are registered here; each step copies moved transforms into Bullet, simulates if
 * there are bodies, copies the results back and reports new trigger contacts. Beside Bullet's
 * trees it keeps the bounds of its objects in a flat array, which answers box and ray queries
 * while objects are few, so a change of bounds has to reach that array too. Without bodies the
 * tree updates may be put off, and catchUpTrees has to run before anything reads the trees. Each
 * collision object finds its owner through the PhysicsLink in its user pointer.
 */
#include "runtime/physics/PhysicsWorld.hpp"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/physics/BulletMath.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/physics/Rigidbody.hpp"
#include "runtime/physics/ShapeRay.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

// ---------------------------------------------------------------------------------------------
// [Poses]

bool PoseCache::matches(const GameObject& object) const {
    // The comparison is exact, so the slightest outside change counts as a teleport, and so does a
    // new parent. A moved parent alone does not, because the local pose stays the same.
    const Transform& t = object.transform();
    return t.localPosition() == position && t.localRotation() == rotation &&
           object.parent() == parent;
}

// Has to follow each pose the world itself writes to the object; otherwise the next matches()
// would take that write for a teleport.
void PoseCache::take(const GameObject& object) {
    position = object.transform().localPosition();
    rotation = object.transform().localRotation();
    parent = object.parent();
}

bool WorldPoseCache::refresh(const GameObject& object) {
    const Transform& t = object.transform();
    // The cheap way out: no stamp later than the last read means no pose to compute. Clearing
    // `valid` skips this test and forces a full read.
    if (valid && t.changeStamp() <= seen) return false;
    // Changes from here on carry a later stamp than the one kept.
    seen = object.runtime().transformClock().close();
    const glm::vec3 p = t.worldPosition();
    const glm::quat q = t.worldRotation();
    // A transform can be written without ending up anywhere else. `seen` is already updated here,
    // so the next call returns at the stamp test.
    if (valid && p == position && q == rotation) return false;
    position = p;
    rotation = q;
    valid = true;
    return true;
}

// Carries rotation and position only, as a btTransform has no scale; colliders build their scale
// into the shape.
btTransform worldPose(const GameObject& object) {
    const Transform& t = object.transform();
    return btTransform(toBt(t.worldRotation()), toBt(t.worldPosition()));
}

void setWorldPose(GameObject& object, const btTransform& pose) {
    Transform& t = object.transform();
    t.setWorldRotation(toGlm(pose.getRotation()));
    t.setWorldPosition(toGlm(pose.getOrigin()));
}

// ---------------------------------------------------------------------------------------------
// [World]

namespace {

bool layersMeet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    // Each side's group must be in the other's mask. Group 1 with mask 2 meets group 2 with mask
    // 1; change either mask to 4 and the pair is dropped.
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
           (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
}

// Pairs worth a narrow test: a body with anything; a trigger with a body or a controller.
// Static colliders, triggers and controllers among themselves never touch.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!layersMeet(p0, p1)) return false;
        const PhysicsLink* a = linkOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsLink* b = linkOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // An object without a link has no kind to judge by, so its pair is left to the layers
        // alone.
        if (!a || !b) return true;
        using K = PhysicsLink::Kind;
        if (a->kind == K::Body || b->kind == K::Body) return true;
        return (a->kind == K::Trigger && b->kind == K::Character) ||
               (b->kind == K::Trigger && a->kind == K::Character);
    }
};

}  // namespace

namespace {

// Up to this many objects, queries test their bounds in a row rather than walking Bullet's
// trees: a few dozen boxes in an array cost less than the walk.
constexpr std::size_t kFlatWalkLimit = 128;

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Points to the four members above, so it is declared after them: it is built once they exist
    // and destroyed before they go.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // Every object's bounds in a row, as its broadphase proxy has them (slot: user index).
    struct Bounds {
        btVector3 lo;
        btVector3 hi;
        btCollisionObject* object;
    };
    // Unordered: removing an entry moves the last one into its place, and the user index of the
    // moved object is corrected along with it.
    std::vector<Bounds> bounds;
    // Objects whose bounds moved while Bullet's trees waited (flag: user index 2).
    std::vector<btCollisionObject*> treeBehind;

    Impl() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // Set before the first object is added, so no pair forms without passing the filter.
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders update their bounds when they move; nothing else needs a refresh.
        world.setForceUpdateAllAabbs(false);
    }
};

namespace {
// Empty at first, because a PhysicsWorld needs the runtime to be built; of() fills it on first
// use.
struct WorldSlot {
    std::unique_ptr<PhysicsWorld> world;
};
}  // namespace

PhysicsWorld& PhysicsWorld::of(Runtime& runtime) {
    WorldSlot& slot = runtime.shared<WorldSlot>();
    if (!slot.world) slot.world = std::make_unique<PhysicsWorld>(runtime);
    return *slot.world;
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<Impl>()) {
    runtime_.setPhysicsHook([this](float dt) { step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    // Components still registered (a runtime torn down without hooks) let go of the world.
    for (Collider* c : colliders_) c->world_ = nullptr;
    for (Rigidbody* b : bodies_) b->world_ = nullptr;
    for (CharacterController* c : controllers_) c->world_ = nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
    return impl_->world;
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    impl_->world.setGravity(toBt(gravity));
    // Each body holds its own copy of gravity, set by configure(). The rebuild reads the value
    // back from the world, so the world has to be given it first.
    for (Rigidbody* b : bodies_) b->applySettings();
}

void PhysicsWorld::addObject(btCollisionObject& object, const PhysicsLink& link, int layer,
                             int mask) {
    // Only the address is stored, so the link has to stay in place for as long as the object is in
    // the world.
    object.setUserPointer(const_cast<PhysicsLink*>(&link));
    const int group = static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
    if (auto* body = btRigidBody::upcast(&object))
        impl_->world.addRigidBody(body, group, mask);
    else
        impl_->world.addCollisionObject(&object, group, mask);
    // The proxy exists only once the object has been added, and its bounds are what the flat array
    // has to repeat.
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    object.setUserIndex(static_cast<int>(impl_->bounds.size()));
    object.setUserIndex2(0);
    impl_->bounds.push_back({proxy->m_aabbMin, proxy->m_aabbMax, &object});
}

void PhysicsWorld::removeObject(btCollisionObject& object) {
    auto& bounds = impl_->bounds;
    const auto slot = static_cast<std::size_t>(object.getUserIndex());
    // An object that is not in the array has index -1, which becomes a huge slot and fails the
    // size test.
    if (slot < bounds.size() && bounds[slot].object == &object) {
        // Fills the gap with the last entry rather than shifting the rest. Removing slot 2 of 5
        // moves the entry of slot 4 there and gives its object index 2; if the removed entry is
        // the last, it is copied onto itself and popped.
        bounds[slot] = bounds.back();
        bounds[slot].object->setUserIndex(static_cast<int>(slot));
        bounds.pop_back();
    }
    // An object left in this list would be touched by catchUpTrees after it was removed, and
    // perhaps freed.
    if (object.getUserIndex2() != 0) std::erase(impl_->treeBehind, &object);
    object.setUserIndex(-1);
    object.setUserIndex2(0);
    if (auto* body = btRigidBody::upcast(&object))
        impl_->world.removeRigidBody(body);
    else
        impl_->world.removeCollisionObject(&object);
}

// Trees may lag only while nothing reads them on its own: no bodies means no simulation step, and
// few objects means box and ray queries use the flat array. overlapSphere does need the trees and
// catches them up itself.
bool PhysicsWorld::treesWait() const {
    return bodies_.empty() && impl_->bounds.size() <= kFlatWalkLimit;
}

void PhysicsWorld::pushBounds(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    if (treesWait()) {
        // What updateSingleAabb gives a collider or controller, without the trees.
        btVector3 lo;
        btVector3 hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        // The proxy is written directly, since trigger tests and the flat array read the bounds
        // from it while the trees still hold the old ones.
        proxy->m_aabbMin = lo - threshold;
        proxy->m_aabbMax = hi + threshold;
        // The flag keeps an object from being listed twice, however often it moves before the
        // trees catch up.
        if (object.getUserIndex2() == 0) {
            object.setUserIndex2(1);
            impl_->treeBehind.push_back(&object);
        }
    } else {
        impl_->world.updateSingleAabb(&object);
    }
    // Done after either branch, so the flat array agrees with the proxy whether or not the trees
    // were updated.
    auto& entry = impl_->bounds[static_cast<std::size_t>(object.getUserIndex())];
    entry.lo = proxy->m_aabbMin;
    entry.hi = proxy->m_aabbMax;
}

// Works from each object's present transform, so many moves of one object cost a single tree
// update. Queries call it too, which is why it is const although it changes the world behind
// impl_.
void PhysicsWorld::catchUpTrees() const {
    for (btCollisionObject* object : impl_->treeBehind) {
        object->setUserIndex2(0);
        impl_->world.updateSingleAabb(object);
    }
    impl_->treeBehind.clear();
}

void PhysicsWorld::gather(const btVector3& lo, const btVector3& hi,
                          btBroadphaseAabbCallback& callback) {
    // The size alone decides here. With bodies present but few objects the flat array still
    // answers, and syncOut keeps it up to date after each simulation.
    if (impl_->bounds.size() > kFlatWalkLimit) {
        catchUpTrees();
        impl_->broadphase.aabbTest(lo, hi, callback);
        return;
    }
    for (const Impl::Bounds& b : impl_->bounds)
        if (TestAabbAgainstAabb2(lo, hi, b.lo, b.hi))
            callback.process(b.object->getBroadphaseHandle());
}

// Contacts hold raw link pointers, which must not outlive the component that owns the link. It
// also means that a collider leaving and entering again while touched reports the contact anew.
void PhysicsWorld::forget(const PhysicsLink& link) {
    auto involves = [&](const Contact& c) {
        return c.triggerLink == &link || c.otherLink == &link;
    };
    std::erase_if(touching_, involves);
    std::erase_if(next_, involves);
}

// ---------------------------------------------------------------------------------------------
// [Step]

void PhysicsWorld::step(float dt) {
    ++calls_.steps;
    // The order matters: moved objects go in before the contacts are computed, and simulated poses
    // come out before the hooks run, so a hook sees objects where this step left them.
    syncIn();
    if (bodies_.empty()) {
        // Nothing to simulate: the only contacts that matter are of controllers in triggers.
        touchTriggersDirectly();
    } else {
        // The simulation finds its pairs through the trees, so updates put off while there were no
        // bodies have to be made now.
        catchUpTrees();
        // Zero substeps makes Bullet advance by exactly dt in one step, with no remainder carried
        // over to the next.
        impl_->world.stepSimulation(dt, 0, dt);
        syncOut();
        collectContacts();
    }
    deliverTriggerEvents();
}

void PhysicsWorld::syncIn() {
    // Holds only static colliders and triggers; those that joined a body have no object of their
    // own and move with it.
    for (Collider* c : colliders_) {
        if (!c->pose_.refresh(c->gameObject())) continue;
        placeShape(*c);
        markMoving(*c);
        pushBounds(*c->object_);
    }
    for (Rigidbody* b : bodies_) {
        const GameObject& o = b->gameObject();
        // A mismatch means something other than the simulation moved the object, so its pose
        // overrides Bullet's.
        if (b->pose_.matches(o)) continue;
        b->pose_.take(o);
        b->body_->setWorldTransform(worldPose(o));
        // With both transforms equal, Bullet sees no distance between an old and a new pose from
        // which to interpolate or derive a velocity.
        b->body_->setInterpolationWorldTransform(b->body_->getWorldTransform());
        // A sleeping body would otherwise stay hanging wherever it was put.
        b->body_->activate(true);
        pushBounds(*b->body_);
    }
    for (CharacterController* c : controllers_) {
        if (!c->pose_.refresh(c->gameObject())) continue;
        // The capsule stays upright and its centre offset is added along world axes: the object's
        // rotation and scale play no part.
        c->object_->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), toBt(c->pose_.position + c->center)));
        pushBounds(*c->object_);
    }
}

void PhysicsWorld::markMoving(Collider& c) {
    if (c.moving_) return;
    c.moving_ = true;
    btCollisionObject& object = *c.object_;
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A static collider was put to sleep by placeAlone, and Bullet skips pairs in which both sides
    // sleep. Once it moves it has to stay awake to be tested against sleeping bodies.
    object.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::syncOut() {
    for (Rigidbody* b : bodies_) {
        const btBroadphaseProxy* proxy = b->body_->getBroadphaseHandle();
        // Comes before the skip below: the flat array needs the bounds of every body, including
        // those whose pose is not copied out.
        auto& entry = impl_->bounds[static_cast<std::size_t>(b->body_->getUserIndex())];
        entry.lo = proxy->m_aabbMin;
        entry.hi = proxy->m_aabbMax;
        // A kinematic body follows its object, not the other way round, and a sleeping one has not
        // moved.
        if (b->isKinematic || !b->body_->isActive()) continue;
        GameObject& o = b->gameObject();
        setWorldPose(o, b->body_->getWorldTransform());
        // Records the pose just written, so the next syncIn does not mistake it for a teleport.
        b->pose_.take(o);
    }
}

void PhysicsWorld::collectContacts() {
    next_.clear();
    // next_ is already empty by now, so the delivery that follows clears the touching list as
    // well.
    if (triggerCount_ == 0) return;
    using K = PhysicsLink::Kind;
    btDispatcher& dispatcher = impl_->dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsLink* a = linkOf(m->getBody0());
        const PhysicsLink* b = linkOf(m->getBody1());
        if (!a || !b) continue;
        // Bullet gives the two sides in either order; after the swap a trigger, if there is one,
        // is in `a`.
        if (b->kind == K::Trigger) std::swap(a, b);
        if (a->kind != K::Trigger || (b->kind != K::Body && b->kind != K::Character)) continue;
        bool touching = false;
        // A manifold may keep points that are close but still apart, so at least one has to be at
        // zero distance or less.
        for (int p = 0; p < m->getNumContacts() && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= 0.0f;
        if (touching) next_.push_back({a->order, b->order, a, b});
    }
    // The set difference in deliverTriggerEvents needs sorted input, and equal contacts have to be
    // neighbours for unique. One pair can own several manifolds, for instance one per child of a
    // compound shape.
    std::sort(next_.begin(), next_.end());
    next_.erase(std::unique(next_.begin(), next_.end()), next_.end());
}

namespace {

bool boundsMeet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
}

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0.0f) touching = true;
        return 0.0f;
    }
};

}  // namespace

// Tests each trigger against each controller, so a pair turns up at most once and sorting is
// enough, with no duplicates to remove. It relies on syncIn having refreshed poses and proxy
// bounds.
void PhysicsWorld::touchTriggersDirectly() {
    next_.clear();
    if (triggerCount_ == 0 || controllers_.empty()) return;
    for (Collider* t : colliders_) {
        if (t->link_.kind != PhysicsLink::Kind::Trigger) continue;
        btCollisionObject& trigger = *t->object_;
        const btBroadphaseProxy* tp = trigger.getBroadphaseHandle();
        for (CharacterController* c : controllers_) {
            btCollisionObject& walker = *c->object_;
            const btBroadphaseProxy* cp = walker.getBroadphaseHandle();
            // The two cheap tests come first, so only pairs with matching layers and meeting
            // bounds reach the shape test.
            if (!layersMeet(tp, cp) || !boundsMeet(tp, cp)) continue;
            const UprightCapsule capsule{walker.getWorldTransform().getOrigin(),
                                         c->shape_->getRadius(), c->shape_->getHalfHeight()};
            const CapsuleOverlap overlap = CapsuleOverlap::test(
                *trigger.getCollisionShape(), trigger.getWorldTransform(), capsule);
            bool touching = overlap.outcome == CapsuleOverlap::Outcome::kOverlap;
            if (overlap.outcome == CapsuleOverlap::Outcome::kUnsupported) {
                TouchCallback cb;
                impl_->world.contactPairTest(&trigger, &walker, cb);
                touching = cb.touching;
            }
            if (touching) next_.push_back({t->link_.order, c->link_.order, &t->link_, &c->link_});
        }
    }
    std::sort(next_.begin(), next_.end());
}

void PhysicsWorld::deliverTriggerEvents() {
    entered_.clear();
    // Keeps what touches now but did not in the previous step. With trigger 1 holding controller 2
    // before, and controllers 2 and 3 now, only the contact with 3 is reported; staying or leaving
    // reports nothing.
    std::set_difference(next_.begin(), next_.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(entered_));
    // The lists are settled before any hook runs, so a hook that removes a collider can have its
    // contacts erased from touching_ without disturbing the loop below.
    touching_.swap(next_);
    next_.clear();
    if (entered_.empty()) return;

    // Hooks may switch colliders off or destroy objects: hold weak references only.
    events_.clear();
    for (const Contact& c : entered_)
        events_.push_back(
            {Ref<Component>(c.triggerLink->component), Ref<GameObject>(c.otherLink->object)});
    for (const Event& e : events_) {
        auto* trigger = static_cast<Collider*>(e.trigger.get());
        GameObject* other = e.other.get();
        // An earlier hook in this loop may have destroyed either side or taken the trigger out of
        // the world; its remaining events are dropped.
        if (!trigger || !trigger->world_ || !other) continue;
        GameObject& target = trigger->gameObject();
        // The count is taken before the hooks run, so components they add miss this event. The
        // second bound covers a hook that removes some.
        const std::size_t n = target.components().size();
        for (std::size_t i = 0; i < n && i < target.components().size(); ++i) {
            Component* c = target.components()[i].get();
            if (c->isActiveAndEnabled()) c->onTriggerEnter(*other);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [Rays]

namespace {

bool inHierarchyOf(const GameObject* object, const GameObject* root) {
    // Starts with the object itself, so ignoring an object leaves out the object and everything
    // below it.
    for (const GameObject* o = object; o; o = o->parent())
        if (o == root) return true;
    return false;
}

bool rayMayHit(const btBroadphaseProxy* proxy, const RayQuery& q) {
    const PhysicsLink* link = linkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!link) return false;
    // Only the query's mask counts here; the object's own collision mask has no say in whether a
    // ray sees it.
    if ((proxy->m_collisionFilterGroup & q.layerMask) == 0) return false;
    if (link->kind == PhysicsLink::Kind::Trigger && !q.hitTriggers) return false;
    return !q.ignore || !inHierarchyOf(link->object, q.ignore);
}

// Whether `point` lies inside a convex part of the shape (a ray from there skips it).
bool startsInside(const btCollisionShape* shape, const btTransform& pose, const btVector3& point) {
    // A compound is inside if any child is. Each child's transform is chained onto the parent's
    // pose, so the test always runs in world space.
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (startsInside(compound->getChildShape(i), pose * compound->getChildTransform(i),
                             point))
                return true;
        return false;
    }
    // Shapes that are neither compound nor convex, such as triangle meshes, have no inside here,
    // so a ray starting anywhere can hit them.
    if (!shape->isConvex()) return false;
    btGjkEpaSolver2::sResults results;
    // A zero radius makes the probe a bare point, and a negative distance means that it lies
    // within the shape.
    return btGjkEpaSolver2::SignedDistance(point, 0.0f, static_cast<const btConvexShape*>(shape),
                                           pose, results) < 0.0f;
}

RayHit toHit(const btCollisionObject& object, const btVector3& point, const btVector3& normal,
             float distance) {
    // Needs an object with a link; rayMayHit has already turned away those without one.
    const PhysicsLink* link = linkOf(&object);
    RayHit hit;
    hit.object = link->object;
    hit.component = link->component;
    hit.point = toGlm(point);
    hit.normal = glm::normalize(toGlm(normal));
    hit.distance = distance;
    return hit;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Found {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
    };
    const RayQuery& query;
    btVector3 from;
    btVector3 to;
    std::vector<Found>* all;  // every hit, one per object; nullptr: the nearest only
    std::optional<Found> nearest;

    RayCollector(const RayQuery& q, const btVector3& f, const btVector3& t,
                 std::vector<Found>* collectAll)
        : query(q), from(f), to(t), all(collectAll) {}

    // Shapes with a closed-form ray are answered here and Bullet's own test is skipped; the
    // others go on to it. Bullet asks through a const member of a callback that is ours.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!rayMayHit(proxy, query)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ShapeRay ray =
            ShapeRay::cast(*object->getCollisionShape(), object->getWorldTransform(), from, to);
        if (ray.outcome == ShapeRay::Outcome::kUnsupported) return true;
        // When collecting all hits the closest fraction stays at 1, so nearly every hit passes;
        // when seeking the nearest it shrinks with each hit.
        if (ray.outcome == ShapeRay::Outcome::kHit && ray.fraction < m_closestHitFraction)
            const_cast<RayCollector*>(this)->record(object, ray.fraction, ray.normal);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* object = r.m_collisionObject;
        // A convex collider around the origin is not hit (its far side would read as a
        // hit from outside).
        if (startsInside(object->getCollisionShape(), object->getWorldTransform(), from))
            return m_closestHitFraction;
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return record(object, r.m_hitFraction, n);
    }
    // The returned fraction tells Bullet how much of the ray still matters. The nearest mode cuts
    // it at the hit; the collecting mode leaves it alone, so that surfaces behind are still
    // reported.
    btScalar record(const btCollisionObject* object, btScalar fraction, const btVector3& n) {
        const Found hit{object, fraction, n};
        m_collisionObject = object;
        if (!all) {
            nearest = hit;
            m_closestHitFraction = fraction;
            return fraction;
        }
        for (Found& f : *all)
            if (f.object == object) {
                // A mesh can report several triangles. Hits at 0.6 and then 0.3 on the same object
                // leave one entry, at 0.3.
                if (hit.fraction < f.fraction) f = hit;
                return m_closestHitFraction;
            }
        all->push_back(hit);
        return m_closestHitFraction;
    }
};

// Rays reach no farther: Bullet's bounds need finite numbers.
constexpr float kFarthest = 1.0e6f;

// The ray's ends, or nothing for a ray that cannot hit (zero direction or length).
std::optional<std::pair<btVector3, btVector3>> rayEnds(const RayQuery& q) {
    const float length = glm::length(q.direction);
    const bool finiteOrigin =
        std::isfinite(q.origin.x) && std::isfinite(q.origin.y) && std::isfinite(q.origin.z);
    // The comparisons are negated so that NaN fails them too and is treated like a ray of no
    // length.
    if (!(length > 0.0f) || !std::isfinite(length) || !(q.maxDistance > 0.0f) || !finiteOrigin)
        return std::nullopt;
    const glm::vec3 dir = q.direction / length;
    // Scaling a unit vector makes maxDistance count in world units: direction (0,0,2) with
    // distance 10 ends at z 10 from the origin, not 20. The cap also makes an infinite distance
    // usable.
    return std::pair{toBt(q.origin), toBt(q.origin + dir * std::min(q.maxDistance, kFarthest))};
}

RayHit toHit(const RayCollector::Found& f, const btVector3& from, const btVector3& to) {
    btVector3 n = f.normal;
    if (n.dot(to - from) > 0.0f) n = -n;  // a triangle hit from behind
    // The fraction runs over the whole segment, so 0.25 of a ray 40 long is a distance of 10.
    return toHit(*f.object, from.lerp(to, f.fraction), n, f.fraction * (to - from).length());
}

}  // namespace

namespace {
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const OverlapQuery& query;
    const btCollisionObject* probe;
    std::vector<const PhysicsLink*> found;

    OverlapCollector(const OverlapQuery& q, const btCollisionObject* p) : query(q), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsLink* link =
            linkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!link || (proxy->m_collisionFilterGroup & query.layerMask) == 0) return false;
        return link->kind != PhysicsLink::Kind::Trigger || query.hitTriggers;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0.0f) return 0.0f;
        // Bullet may put the probe on either side of a contact; the other side is the one found.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        // One object can give many contact points, so its link is added only the first time.
        if (const PhysicsLink* link = linkOf(other);
            link && std::find(found.begin(), found.end(), link) == found.end())
            found.push_back(link);
        return 0.0f;
    }
};
}  // namespace

void PhysicsWorld::overlapSphere(const OverlapQuery& query,
                                 std::vector<GameObject*>& objects) const {
    ++calls_.overlaps;
    objects.clear();
    // Written so that a NaN radius is turned away along with zero and negative ones; the output
    // has been emptied by then.
    if (!(query.radius > 0.0f)) return;
    btSphereShape sphere(query.radius);
    // A temporary object that never enters the world, so it needs no link, and no other query can
    // meet it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(query.centre)));
    OverlapCollector collector(query, &probe);
    // Bullet's contactTest searches the trees whatever the number of objects, as there is no flat
    // path here.
    catchUpTrees();
    impl_->world.contactTest(&probe, collector);
    // Sorting by order of entry keeps the result independent of how the trees are laid out. An
    // object with two static colliders is listed twice, once per link.
    std::sort(collector.found.begin(), collector.found.end(),
              [](const PhysicsLink* x, const PhysicsLink* y) { return x->order < y->order; });
    for (const PhysicsLink* link : collector.found) objects.push_back(link->object);
}

template <class Callback>
void PhysicsWorld::walkRay(const btVector3& from, const btVector3& to, Callback& callback) const {
    if (impl_->bounds.size() > kFlatWalkLimit) {
        catchUpTrees();
        impl_->world.rayTest(from, to, callback);
        return;
    }
    // Left unnormalised, so the box test works in fractions of the ray, the same unit as the
    // callback's closest hit. Once a hit at 0.3 is recorded, boxes entered beyond 0.3 are skipped.
    const btVector3 d = to - from;
    btVector3 inverse;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to an axis would divide by zero; a huge number stands in for the infinite
        // inverse.
        inverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
        // Tells the box test which of the two corners the ray reaches first on this axis.
        signs[i] = inverse[i] < 0.0f;
    }
    const btTransform fromPose(btQuaternion::getIdentity(), from);
    const btTransform toPose(btQuaternion::getIdentity(), to);
    for (const Impl::Bounds& b : impl_->bounds) {
        const btVector3 bounds[2] = {b.lo, b.hi};
        btScalar enter = 0.0f;
        if (!btRayAabb2(from, inverse, signs, bounds, enter, 0.0f, callback.m_closestHitFraction))
            continue;
        // For closed-form shapes this call already records the hit and returns false, so Bullet's
        // test runs only for the others.
        if (!callback.needsCollision(b.object->getBroadphaseHandle())) continue;
        btCollisionWorld::rayTestSingle(fromPose, toPose, b.object, b.object->getCollisionShape(),
                                        b.object->getWorldTransform(), callback);
    }
}

std::optional<RayHit> PhysicsWorld::raycast(const RayQuery& query) const {
    ++calls_.rays;
    const auto ends = rayEnds(query);
    if (!ends) return std::nullopt;
    RayCollector collector(query, ends->first, ends->second, nullptr);
    walkRay(ends->first, ends->second, collector);
    if (!collector.nearest) return std::nullopt;
    return toHit(*collector.nearest, ends->first, ends->second);
}

std::vector<RayHit> PhysicsWorld::raycastAll(const RayQuery& query) const {
    ++calls_.rays;
    std::vector<RayHit> hits;
    const auto ends = rayEnds(query);
    if (!ends) return hits;
    std::vector<RayCollector::Found> found;
    RayCollector collector(query, ends->first, ends->second, &found);
    walkRay(ends->first, ends->second, collector);
    for (const RayCollector::Found& f : found) hits.push_back(toHit(f, ends->first, ends->second));
    // The hits arrive in the order the objects were walked, which says nothing about distance.
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace sl

namespace sl {

// ---------------------------------------------------------------------------------------------
// [Registration]

namespace {

// The Rigidbody on the object that is in the world, if any.
Rigidbody* bodyOn(const GameObject& object) {
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Rigidbody*>(c.get()); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

// Bullet's damping is the fraction of speed lost per second; drag removes drag x dt of the
// speed each fixed step.
float dampingFor(float drag) {
    constexpr float dt = Runtime::kFixedStep;
    // Drag that would remove all speed or more in one step is held at 1, and negative drag counts
    // as none.
    const float perStep = std::clamp(drag * dt, 0.0f, 1.0f);
    if (perStep >= 1.0f) return 1.0f;
    // Bullet multiplies speed by (1 - damping) to the power dt each step, so this solves for the
    // damping that leaves 1 - drag x dt. With a step of 0.02, drag 5 should leave 0.9; the damping
    // is 1 - 0.9^50, about 0.995, and 0.005^0.02 gives 0.9 back.
    return 1.0f - std::pow(1.0f - perStep, 1.0f / dt);
}

}  // namespace

void PhysicsWorld::attach(Collider& c) {
    if (c.world_) return;
    GameObject& o = c.gameObject();
    c.shape_ = c.makeShape();
    // Without a shape world_ stays null, so a later detach does nothing.
    if (!c.shape_) return;
    c.world_ = this;
    c.link_ = {PhysicsLink::Kind::Static, &c, &o, ++nextOrder_};
    if (!c.isTrigger) {
        if (Rigidbody* body = bodyOn(o); body && body->world_) {
            if (c.staticOnly()) {
                runtime_.log().write(fmt::format(
                    "{} on \"{}\" is left out of physics: a triangle mesh cannot move with a "
                    "rigid body",
                    c.type().name, o.name()));
                c.world_ = nullptr;
                c.shape_.reset();
                return;
            }
            c.link_.kind = PhysicsLink::Kind::Body;
            // The rebuild finds this collider by its set world_, its shape and its missing
            // object_, so all three must be in place before the call.
            rebuildBody(*body);
            return;
        }
    }
    placeAlone(c);
}

void PhysicsWorld::placeAlone(Collider& c) {
    GameObject& o = c.gameObject();
    c.link_.kind = c.isTrigger ? PhysicsLink::Kind::Trigger : PhysicsLink::Kind::Static;
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    // Triggers are tested every step, also against sleeping bodies. Other static colliders
    // sleep, as Bullet's static bodies do: the step then neither refreshes their bounds (syncIn
    // does when they move) nor pairs them with sleeping bodies.
    c.object_->setActivationState(c.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Forces a full read: the transform may not have changed since an earlier stay in the world,
    // and the stamp test would then skip it.
    c.pose_.valid = false;
    c.moving_ = false;
    (void)c.pose_.refresh(o);
    // Comes before addObject, because Bullet takes the first bounds from the transform the object
    // has when it is added.
    placeShape(c);
    addObject(*c.object_, c.link_, c.layer, c.collisionMask);
    colliders_.push_back(&c);
    if (c.isTrigger) ++triggerCount_;
}

void PhysicsWorld::placeShape(Collider& c) {
    const btTransform pose(toBt(c.pose_.rotation), toBt(c.pose_.position));
    // The offset is scaled first and then turned with the object. A centre of (1,0,0) at scale 2,
    // on an object turned 90 degrees about y, lands 2 units along -z.
    c.object_->setWorldTransform(
        pose * btTransform(btQuaternion::getIdentity(), toBt(c.center * c.worldScale())));
}

void PhysicsWorld::takeOut(Collider& c) {
    // A collider on a body, or one left out, has no object of its own and nothing to remove.
    if (!c.object_) return;
    removeObject(*c.object_);
    c.object_.reset();
    std::erase(colliders_, &c);
    // Goes by the kind it was placed with, not by isTrigger, which may have been changed since;
    // this keeps the count balanced.
    if (c.link_.kind == PhysicsLink::Kind::Trigger) --triggerCount_;
    forget(c.link_);
}

void PhysicsWorld::detach(Collider& c) {
    if (!c.world_) return;
    // Has to be worked out before takeOut, which clears object_ and would make any collider look
    // as if it were on a body.
    const bool onBody = !c.object_ && !c.isTrigger;
    takeOut(c);
    // Cleared before the rebuild, so the body no longer counts this collider among its own.
    c.world_ = nullptr;
    if (onBody)
        if (Rigidbody* body = bodyOn(c.gameObject()); body && body->world_) rebuildBody(*body);
    // Freed last, because the body may point to this shape until it has been rebuilt.
    c.shape_.reset();
}

void PhysicsWorld::attach(Rigidbody& b) {
    if (b.world_) return;
    GameObject& o = b.gameObject();
    b.world_ = this;
    b.link_ = {PhysicsLink::Kind::Body, &b, &o, ++nextOrder_};
    b.shape_ = std::make_unique<btCompoundShape>();
    // Bullet needs some shape on a body even when the object has no colliders; rebuildBody uses
    // this one in that case.
    b.placeholder_ = std::make_unique<btSphereShape>(0.05f);
    // The mass here is provisional, since configure() sets the real one. No motion state is given:
    // syncIn and syncOut copy the poses instead.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.shape_.get());
    b.body_ = std::make_unique<btRigidBody>(info);
    bodies_.push_back(&b);
    // Static colliders of the object join the body.
    for (const auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->world_ != this || !c->object_ || c->isTrigger) continue;
        // Removes the separate object but leaves the shape and world_, which is how rebuildBody
        // recognises a collider that belongs to the body.
        takeOut(*c);
        if (c->staticOnly()) {
            runtime_.log().write(fmt::format(
                "{} on \"{}\" is left out of physics: a triangle mesh cannot move with a rigid "
                "body",
                c->type().name, o.name()));
            c->world_ = nullptr;
            c->shape_.reset();
            continue;
        }
        c->link_.kind = PhysicsLink::Kind::Body;
    }
    rebuildBody(b);
}

void PhysicsWorld::detach(Rigidbody& b) {
    if (!b.world_) return;
    if (b.body_->isInWorld()) removeObject(*b.body_);
    std::erase(bodies_, &b);
    forget(b.link_);
    b.world_ = nullptr;
    // Its colliders stay where they are, as static ones.
    for (const auto& comp : b.gameObject().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        // Still in this world but without an object means that it was part of the body; its
        // existing shape is used again.
        if (c && c->world_ == this && !c->object_ && !c->isTrigger) placeAlone(*c);
    }
    b.body_.reset();
    b.shape_.reset();
    b.placeholder_.reset();
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
    btRigidBody& body = *b.body_;
    // Taken out first because Bullet sorts a body by its mass, flags and layers when it is added,
    // so changes to these need a fresh entry.
    if (body.isInWorld()) removeObject(body);
    btCompoundShape& shape = *b.shape_;
    while (shape.getNumChildShapes() > 0)
        shape.removeChildShapeByIndex(shape.getNumChildShapes() - 1);
    int layer = 0;
    int mask = kAllLayers;
    const Collider* only = nullptr;  // the single collider, when there is one without offset
    int count = 0;
    for (const auto& comp : b.gameObject().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->world_ != this || c->object_ || c->isTrigger || !c->shape_) continue;
        shape.addChildShape(
            btTransform(btQuaternion::getIdentity(), toBt(c->center * c->worldScale())),
            c->shape_.get());
        // The first collider decides layer and mask for the whole body, since Bullet filters per
        // object and not per child shape.
        if (count++ == 0) {
            layer = c->layer, mask = c->collisionMask;
            only = c->center == glm::vec3(0.0f) ? c : nullptr;
        }
    }
    if (count != 1) only = nullptr;
    // One collider at the body's origin needs no compound around it.
    btCollisionShape* used = only ? only->shape_.get() : &shape;
    if (count == 0) used = b.placeholder_.get();
    body.setCollisionShape(used);
    b.pose_.take(b.gameObject());
    body.setWorldTransform(worldPose(b.gameObject()));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    // Runs after the shape is set, because inertia, contact response and the fast-motion limits
    // are derived from it.
    b.configure(gravity());
    // A body without colliders falls through everything.
    addObject(body, b.link_, layer, count == 0 ? 0 : mask);
}

void PhysicsWorld::attach(CharacterController& c) {
    if (c.world_) return;
    GameObject& o = c.gameObject();
    c.world_ = this;
    c.link_ = {PhysicsLink::Kind::Character, &c, &o, ++nextOrder_};
    const float radius = std::max(c.radius, 0.01f);
    // Bullet's capsule height is the distance between the cap centres: height 2 with radius 0.5
    // gives 1. A height below two radii gives 0, which is a sphere.
    c.shape_ = std::make_unique<btCapsuleShape>(radius, std::max(c.height - 2.0f * radius, 0.0f));
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    c.object_->setActivationState(DISABLE_DEACTIVATION);
    c.pose_.valid = false;
    (void)c.pose_.refresh(o);
    c.object_->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), toBt(c.pose_.position + c.center)));
    addObject(*c.object_, c.link_, c.layer, c.collisionMask);
    controllers_.push_back(&c);
}

void PhysicsWorld::detach(CharacterController& c) {
    if (!c.world_) return;
    // Bullet holds plain pointers to object and shape, so the object leaves the world before
    // either is freed.
    removeObject(*c.object_);
    std::erase(controllers_, &c);
    forget(c.link_);
    c.world_ = nullptr;
    c.object_.reset();
    c.shape_.reset();
}

void PhysicsWorld::reshape(CharacterController& c) {
    // Same link: triggers it stands in do not see it enter again.
    removeObject(*c.object_);
    const float radius = std::max(c.radius, 0.01f);
    auto shape = std::make_unique<btCapsuleShape>(radius, std::max(c.height - 2.0f * radius, 0.0f));
    // The object is given the new shape before the assignment below frees the old one.
    c.object_->setCollisionShape(shape.get());
    c.shape_ = std::move(shape);
    (void)c.pose_.refresh(c.gameObject());
    c.object_->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), toBt(c.pose_.position + c.center)));
    // Entering again is also what hands a changed layer or mask to the broadphase.
    addObject(*c.object_, c.link_, c.layer, c.collisionMask);
}

// Called after a controller has written its transform. Refreshing the cached pose here spares
// syncIn the same work at the next step.
void PhysicsWorld::moved(CharacterController& c) {
    (void)c.pose_.refresh(c.gameObject());
    c.object_->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), toBt(c.pose_.position + c.center)));
    pushBounds(*c.object_);
}

// ---------------------------------------------------------------------------------------------
// [Rigidbody]

void Rigidbody::configure(const glm::vec3& worldGravity) {
    btRigidBody& body = *body_;
    const btCollisionShape* shape = body.getCollisionShape();
    // Both flags may be left over from an earlier setup, so they are cleared and then set again
    // only as the present fields ask.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT &
                ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (shape == placeholder_.get()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (isKinematic) {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet reads a mass of zero as immovable, so a mass that is not positive becomes 1.
        const float m = mass > 0.0f ? mass : 1.0f;
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        shape->calculateLocalInertia(m, inertia);
        body.setCollisionFlags(flags);
        body.setMassProps(m, inertia);
        // A body that was kinematic still carries this state, which a plain setActivationState
        // does not leave; without the forced change it would never fall asleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setDamping(dampingFor(drag), dampingFor(angularDrag));
    if (useGravity && !isKinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(worldGravity));
    } else {
        // The flag keeps Bullet from giving the body the world's gravity when it is added right
        // after this.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // Fast small bodies (a grenade) must not pass through thin walls between two steps.
    btVector3 centre;
    btScalar radius = 0.0f;
    shape->getBoundingSphere(centre, radius);
    // Motion beyond this distance in one step is swept with a smaller sphere. A bounding radius of
    // 0.1 gives a threshold of 0.05 and a sphere of 0.04.
    body.setCcdMotionThreshold(radius * 0.5f);
    body.setCcdSweptSphereRadius(radius * 0.4f);
}

void Rigidbody::applySettings() {
    // A full rebuild, because mass and the kinematic setting affect how Bullet files the body on
    // entry. Outside a world there is nothing to do, as attaching reads the fields.
    if (world_) world_->rebuildBody(*this);
}

}  // namespace sl
