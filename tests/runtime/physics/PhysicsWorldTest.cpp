// Rays, triggers, rigid bodies and the fixed step of the physics world.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/runtime/physics/PhysicsTestSupport.hpp"

namespace sl::rt_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Binds the shared fixture to this suite's name. A fixed step is 0.02 s, so 50 steps make one
// second, and the number after '@' in a recorded event is the fixed step that reported it.
class PhysicsWorldTest : public PhysicsFixture {};

// [Rays]

TEST_F(PhysicsWorldTest, RayAtABoxEdgeHitsJustInsideAndMissesJustOutside) {
    // A cube of size 1 at the origin has its faces at 0.5, so a ray starting 5 away meets one at
    // 4.5. The offsets 0.499 and 0.501 lie a millimetre either side of an edge, which pins the
    // extent without relying on an exact touch.
    box("Box", {0, 0, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        bool hits;
        float distance;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"just below the top edge", {-5, 0.499f, 0}, {1, 0, 0}, true, 4.5f, {-1, 0, 0}},
        {"just above the top edge", {-5, 0.501f, 0}, {1, 0, 0}, false, 0, {}},
        {"just inside the side edge", {-5, 0, 0.499f}, {1, 0, 0}, true, 4.5f, {-1, 0, 0}},
        {"just outside the side edge", {-5, 0, -0.501f}, {1, 0, 0}, false, 0, {}},
        {"down onto the corner", {0.499f, 5, 0.499f}, {0, -1, 0}, true, 4.5f, {0, 1, 0}},
        {"short of the face", {-5, 0, 0}, {1, 0, 0}, false, 0, {}},
    };
    for (const Case& c : cases) {
        RayQuery q{c.origin, c.direction};
        // The table has no column for the ray's length, so this case is picked by name; 4.49 ends
        // 0.01 before the face at 4.5. The string_view makes the comparison one of text, not of
        // pointers.
        if (std::string_view(c.name) == "short of the face") q.maxDistance = 4.49f;
        const auto hit = world().raycast(q);
        ASSERT_EQ(hit.has_value(), c.hits) << c.name;
        // The assertion above has already settled that a missing hit was expected, and the checks
        // below dereference the hit.
        if (!hit) continue;
        EXPECT_EQ(hit->object->name(), "Box") << c.name;
        // Bullet's ray against a convex shape converges to within a millimetre.
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-3f) << c.name;
        // Directions in the table have unit length, so the distance is in world units and the
        // point must lie exactly that far along the ray.
        EXPECT_NEAR(glm::distance(hit->point, c.origin + c.direction * c.distance), 0.0f, 1e-3f)
            << c.name;
    }
}

// "Around" spans -1 to 1 and holds the ray's start, so it is passed over; the next face on the way
// is that of "Beyond", at 5 - 0.5 = 4.5. The ball is 5 up and off this ray.
TEST_F(PhysicsWorldTest, RayFromInsideAColliderSeesOnlyWhatIsBeyond) {
    box("Around", {0, 0, 0}, {2, 2, 2});
    ball("Inside", {0, 5, 0}, 1.0f, false);
    box("Beyond", {5, 0, 0}, {1, 1, 1});

    const auto hit = world().raycast({{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Beyond");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);

    // From inside the ball (on a body) upwards: nothing; through it from outside: the ball.
    EXPECT_FALSE(world().raycast({{0, 5, 0}, {0, 1, 0}}));
    std::vector<std::string> names;
    // This ray also starts inside "Around", so the single name shows that raycastAll leaves out a
    // collider it starts in, just as raycast does.
    for (const RayHit& h : world().raycastAll({{0, 0, 0}, {0, 1, 0}}))
        names.push_back(h.object->name());
    EXPECT_THAT(names, ElementsAre("Inside"));
}

TEST_F(PhysicsWorldTest, RaysSkipIgnoredObjectsLayersAndTriggers) {
    GameObject& shooter = box("Shooter", {0, 0, 0}, {1, 1, 1});
    GameObject& gun = box("Gun", {0.8f, 0, 0}, {0.3f, 0.3f, 0.3f});
    // Makes the gun part of the shooter's hierarchy, so that naming the shooter as the ignored
    // object must drop both. The shooter sits at the origin, so the gun's local and world
    // positions are the same.
    gun.setParent(&shooter);
    box("Zone", {3, 0, 0}, {1, 1, 1}, true);
    GameObject& glass = box("Glass", {6, 0, 0}, {0.2f, 2, 2});
    glass.getComponent<BoxCollider>()->layer = 4;
    // Re-entering the world takes the new layer.
    glass.setActive(false);
    glass.setActive(true);
    box("Target", {9, 0, 0}, {1, 1, 1});

    struct Case {
        const char* name;
        RayQuery query;
        std::vector<std::string> hits;
    };
    // After origin and direction a query takes its greatest distance, its layer mask, the object
    // to ignore and whether triggers count. ~(1 << 4) has every bit set but that of layer 4, which
    // leaves out the glass. The expected names run in order along the ray.
    const Case cases[] = {
        {"everything but triggers", {{-3, 0, 0}, {1, 0, 0}}, {"Shooter", "Gun", "Glass", "Target"}},
        {"ignoring the shooter's hierarchy",
         {{-3, 0, 0}, {1, 0, 0}, 10000, kAllLayers, &shooter},
         {"Glass", "Target"}},
        {"ignoring layer 4", {{-3, 0, 0}, {1, 0, 0}, 10000, ~(1 << 4), &shooter}, {"Target"}},
        {"triggers asked for",
         {{-3, 0, 0}, {1, 0, 0}, 10000, kAllLayers, &shooter, true},
         {"Zone", "Glass", "Target"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const RayHit& h : world().raycastAll(c.query)) names.push_back(h.object->name());
        EXPECT_EQ(names, c.hits) << c.name;
        // The single-hit query must agree with the head of the full list under the same filters,
        // so a filter changed in one of them has to be changed in the other.
        const auto first = world().raycast(c.query);
        ASSERT_TRUE(first) << c.name;
        EXPECT_EQ(first->object->name(), c.hits.front()) << c.name;
    }
    EXPECT_FALSE(world().raycast({{-3, 0, 0}, {0, 0, 0}})) << "a zero direction hits nothing";
    // NaN and infinity are refused in the origin and the direction, but an infinite greatest
    // distance is valid and simply sets no limit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(world().raycast({{nan, 0, 0}, {1, 0, 0}})) << "a non-finite origin";
    EXPECT_FALSE(world().raycast({{-3, 0, 0}, {inf, 0, 0}})) << "a non-finite direction";
    EXPECT_TRUE(world().raycast({{-3, 0, 0}, {1, 0, 0}, inf})) << "an endless ray";
}

// The sphere has radius 3, so near faces at 1.5 and 2.9 are inside it and one at 3.5 is not.
// "Glass" is expected after "Edge" although it is nearer: the results follow the order of creation
// here, not distance.
TEST_F(PhysicsWorldTest, SphereOverlapFindsWhatTouchesIt) {
    box("Near", {2, 0, 0}, {1, 1, 1});      // near face at 1.5
    box("Edge", {0, 0, -3.4f}, {1, 1, 1});  // near face at 2.9
    box("Far", {0, 0, 4}, {1, 1, 1});       // near face at 3.5
    box("Zone", {-2, 0, 0}, {1, 1, 1}, true);
    GameObject& glass = box("Glass", {0, 2, 0}, {1, 1, 1});
    glass.getComponent<BoxCollider>()->layer = 4;
    // Hands the changed layer to the world without the object having to leave and re-enter it.
    glass.getComponent<BoxCollider>()->applySettings();
    std::vector<GameObject*> found;
    auto names = [&] {
        std::vector<std::string> out;
        for (GameObject* o : found) out.push_back(o->name());
        return out;
    };
    world().overlapSphere({{0, 0, 0}, 3.0f}, found);
    EXPECT_THAT(names(), ElementsAre("Near", "Edge", "Glass"));
    world().overlapSphere({{0, 0, 0}, 3.0f, ~(1 << 4), true}, found);
    EXPECT_THAT(names(), ElementsAre("Near", "Edge", "Zone"));
    // The list still holds three objects from the query before, so an empty result also shows that
    // each query replaces what the list held.
    world().overlapSphere({{0, 0, 0}, 0.0f}, found);
    EXPECT_THAT(found, IsEmpty());
}

// Switching the collider or its object takes effect at once, with no step between the change and
// the ray. Only the destroyed object is checked after a step.
TEST_F(PhysicsWorldTest, ColliderSwitchedAtRunTimeJoinsAndLeavesTheWorld) {
    GameObject& door = box("Door", {0, 0, 0}, {1, 1, 1});
    auto* collider = door.getComponent<BoxCollider>();
    const RayQuery q{{-5, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(world().raycast(q));
    collider->setEnabled(false);
    EXPECT_FALSE(world().raycast(q));
    collider->setEnabled(true);
    EXPECT_TRUE(world().raycast(q));
    collider->size = {3, 1, 1};
    collider->applySettings();
    // A width of 3 puts the near face at x = -1.5, which is 3.5 from the ray's start at -5; the
    // old size would give 4.5.
    EXPECT_NEAR(world().raycast(q)->distance, 3.5f, 1e-3f) << "a new size takes effect";
    door.setActive(false);
    EXPECT_FALSE(world().raycast(q));
    door.setActive(true);
    rt().destroy(door);
    steps(1);
    EXPECT_FALSE(world().raycast(q));
}

// A moved static collider is brought up to date by the step, so each move is followed by steps(1)
// before a ray looks for it, both at the new place and at the old one.
TEST_F(PhysicsWorldTest, StaticColliderFollowsItsObjectAtTheNextStep) {
    GameObject& wall = box("Wall", {0, 0, 0}, {1, 1, 1});
    wall.transform().setLocalPosition({0, 10, 0});
    steps(1);
    EXPECT_FALSE(world().raycast({{-5, 0, 0}, {1, 0, 0}}));
    EXPECT_TRUE(world().raycast({{-5, 10, 0}, {1, 0, 0}}));

    // A collider on a child follows when only its parent moves (a body part of a walker).
    GameObject& walker = object("Walker");
    GameObject& head = box("Head", {0, 0, 5}, {0.5f, 0.5f, 0.5f});
    head.setParent(&walker);
    walker.transform().setLocalPosition({3, 0, 0});
    walker.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    steps(1);
    const auto hit = world().raycast({{3 + 5, 0, -5}, {0, 0, 1}});  // (0,0,5) turned to (5,0,0)
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Head");
    // The head's old place was 5 along this ray, within its length of 10, so a hit here would mean
    // that the collider had stayed behind.
    EXPECT_FALSE(world().raycast({{0, 0, 0}, {0, 0, 1}, 10}));
}

// [Triggers]

TEST_F(PhysicsWorldTest, TriggerReportsEachEntryOnceWithAnExitBetween) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<TriggerJournal>();
    GameObject& runner = ball("Runner", {-3, 0, 0}, 0.5f, false);
    auto* body = runner.getComponent<Rigidbody>();
    body->setVelocity({5, 0, 0});
    steps(100);  // through the zone and out at the far side
    EXPECT_GT(runner.transform().worldPosition().x, 2.0f);
    // The zone's face is at x = -1 and the ball's radius is 0.5, so contact is due near x = -1.5.
    // That is 1.5 from the start, or 15 steps at 0.1 a step, and the entry is expected at step 17.
    // The second passage starts after step 100 and gives 117.
    EXPECT_THAT(takeEvents(), ElementsAre("Zone.enter:Runner@17"));

    // Back to the start: a second passage is a second entry.
    runner.transform().setLocalPosition({-3, 0, 0});
    steps(60);
    EXPECT_THAT(takeEvents(), ElementsAre("Zone.enter:Runner@117"));
    // Resting inside reports nothing more.
    body->setVelocity({0, 0, 0});
    // After 60 steps the runner has coasted from -3 to about 3, clear of the zone, so placing it
    // in the middle counts as a new entry, seen by step 161.
    runner.transform().setLocalPosition({0, 0, 0});
    steps(1);
    EXPECT_THAT(takeEvents(), ElementsAre("Zone.enter:Runner@161"));
    steps(30);
    EXPECT_THAT(takeEvents(), IsEmpty());
}

// Both balls start 0.1 short of contact and need the same number of steps. Neither entry may hide
// the other, and the two come in the order the bodies were created.
TEST_F(PhysicsWorldTest, TwoBodiesEnteringInOneStepAreTwoEvents) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<TriggerJournal>();
    ball("A", {-1.6f, 0, 0.5f}, 0.5f, false).getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    ball("B", {-1.6f, 0, -0.5f}, 0.5f, false).getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    steps(3);
    EXPECT_THAT(takeEvents(), ElementsAre("Zone.enter:A@2", "Zone.enter:B@2"));
}

// The zone's edge runs through (1, 1). From (1.4, 1.4) it is 0.4 * sqrt(2) = 0.57 away, more than
// the radius of 0.5, though the ball's bounds reach in to 0.9 on both axes. From (1.3, 1.3) it is
// 0.42 away, which is contact.
TEST_F(PhysicsWorldTest, OverlappingBoundsWithoutContactIsNoEntry) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<TriggerJournal>();
    // The ball's bounds overlap the box's near its edge, the ball itself stays clear.
    GameObject& near = ball("Near", {1.4f, 1.4f, 0}, 0.5f, false);
    steps(5);
    EXPECT_THAT(takeEvents(), IsEmpty());
    near.transform().setLocalPosition({1.3f, 1.3f, 0});
    steps(1);
    EXPECT_THAT(takeEvents(), ElementsAre("Zone.enter:Near@6"));
}

// One walker heads for each trigger. Both have the same name, so the trigger's name in the event
// tells which of them reported. At 0.08 a step the walker's centre is near x = 1.04 at step 13,
// still short of the face at 1.5: its shape counts, not its centre.
TEST_F(PhysicsWorldTest, TriggerSeesControllersAndKeepsToItsLayers) {
    floor();
    GameObject& zone = box("Zone", {2, 1, 0}, {1, 2, 4}, true);
    zone.addComponent<TriggerJournal>();
    GameObject& deaf = box("Deaf", {2, 1, 3}, {1, 2, 2}, true);
    deaf.addComponent<TriggerJournal>();
    deaf.getComponent<BoxCollider>()->collisionMask = ~1;  // not layer 0
    // Leaving and re-entering the world makes it take the new mask.
    deaf.setActive(false);
    deaf.setActive(true);
    walker({0, 0.05f, 0}, {4, 0, 0});
    walker({0, 0.05f, 3}, {4, 0, 0});
    steps(50);
    EXPECT_THAT(takeEvents(), ElementsAre("Zone.enter:Walker@13"));
}

// Switches a collider on when something enters its trigger, and switches its own trigger off.
class SwitchOnEntry : public Component {
public:
    static constexpr std::string_view kTypeName = "SwitchOnEntry";
    Ref<BoxCollider> target;
    static void describe(TypeTable<SwitchOnEntry>& t) { t.field("target", &SwitchOnEntry::target); }

protected:
    // Changes colliders from inside the delivery of trigger events, both another object's and the
    // one whose event is being handled. An unset target is skipped.
    void onTriggerEnter(GameObject& other) override {
        note(*this, gameObject().name(), "enter:" + other.name());
        if (BoxCollider* t = target.get()) t->setEnabled(true);
        getComponent<BoxCollider>()->setEnabled(false);
    }
};

TEST_F(PhysicsWorldTest, TriggerHookMaySwitchCollidersOnAndOff) {
    GameObject& ledge = box("Ledge", {0, 5, 0}, {1, 1, 1});
    auto* ledgeCollider = ledge.getComponent<BoxCollider>();
    // The ledge starts switched off, so a ray can only find it at the end if the hook has switched
    // it on.
    ledgeCollider->setEnabled(false);
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<SwitchOnEntry>()->target = ledgeCollider;
    ball("A", {0, 0, 0.3f}, 0.5f, false);
    ball("B", {0, 0, -0.3f}, 0.5f, false);
    steps(3);
    // The first entry switches the trigger off: the second body's entry of that step is
    // dropped with it.
    EXPECT_THAT(takeEvents(), ElementsAre("Zone.enter:A@1"));
    EXPECT_TRUE(world().raycast({{0, 10, 0}, {0, -1, 0}}));
    // A hit alone could come from one of the balls lower down near the same line, so the name is
    // checked too.
    EXPECT_EQ(world().raycast({{0, 10, 0}, {0, -1, 0}})->object->name(), "Ledge");
}

// [Bodies]

TEST_F(PhysicsWorldTest, BodyAddedAtRunTimeFallsAndRestsOnTheFloor) {
    floor();
    GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    steps(10);
    // Compared exactly, since a static object must not move at all, not even by a rounding error.
    EXPECT_EQ(crate.transform().worldPosition().y, 5.0f) << "a collider alone is static";
    auto* body = crate.addComponent<Rigidbody>();
    body->drag = 1.0f;
    // The body joined the world when it was added, so the drag set afterwards has to be applied
    // explicitly.
    body->applySettings();
    steps(200);
    // The crate's half height above the floor. 200 steps are 4 s, ample for a fall of 4.5, and the
    // tolerance leaves room for how the contact settles.
    EXPECT_NEAR(crate.transform().worldPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(world().bodyCount(), 1u);
}

// Parent and children each get a body of their own. The pieces start at heights 3, 4 and 5 and two
// apart sideways, so they fall clear of each other, and each must come to rest by its world
// position rather than being carried by the parent.
TEST_F(PhysicsWorldTest, DebrisHierarchyGetsBodiesWhileTheLevelRuns) {
    floor();
    GameObject& wreck = box("Wreck", {0, 3, 0}, {1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        GameObject& piece = box("Piece", {0, 0, 0}, {1, 1, 1});
        piece.setParent(&wreck);
        piece.transform().setLocalPosition({2.0f * (i + 1), 1.0f * i, 0});
    }
    GameObject& bare = object("Bare", &wreck);  // no collider: falls through everything
    steps(5);
    std::vector<GameObject*> all{&wreck};
    for (const auto& child : wreck.children()) all.push_back(child.get());
    for (GameObject* o : all) {
        auto* body = o->addComponent<Rigidbody>();
        body->drag = 1.0f;
        body->applySettings();
    }
    steps(250);
    for (GameObject* o : all) {
        if (o == &bare) continue;
        EXPECT_NEAR(o->transform().worldPosition().y, 0.5f, 0.05f) << o->name();
    }
    EXPECT_LT(bare.transform().worldPosition().y, -1.0f);
}

TEST_F(PhysicsWorldTest, DragSlowsTheFall) {
    ball("Free", {0, 100, 0});
    GameObject& slow = ball("Slow", {5, 100, 0});
    slow.getComponent<Rigidbody>()->drag = 2.0f;
    slow.getComponent<Rigidbody>()->applySettings();
    steps(50);
    const float freeFall = 100.0f - rt().findObject("Free")->transform().worldPosition().y;
    const float slowFall = 100.0f - slow.transform().worldPosition().y;
    // 50 steps are one second, so the drop is g / 2 = 4.9. Adding up the speed step by step is
    // about 0.1 off that, which the tolerance allows for.
    EXPECT_NEAR(freeFall, 0.5f * 9.81f, 0.2f);
    EXPECT_LT(slowFall, 0.75f * freeFall);
    EXPECT_GT(slowFall, 0.0f);
}

TEST_F(PhysicsWorldTest, CopiedTemplateBringsItsBodyFields) {
    floor();
    GameObject& original = ball("Debris", {0, 3, 0});
    auto* body = original.getComponent<Rigidbody>();
    body->mass = 3.0f;
    body->drag = 1.0f;
    // The template stays inactive and serves only as the source of the copy: the copy is activated
    // on its own, while the original must still be at exactly 3 after 100 steps.
    original.setActive(false);
    GameObject& copy = rt().instantiate(original);
    copy.setActive(true);
    copy.transform().setLocalPosition({4, 3, 0});
    auto* copied = copy.getComponent<Rigidbody>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->mass, 3.0f);
    EXPECT_EQ(copied->drag, 1.0f);
    steps(100);
    EXPECT_NEAR(copy.transform().worldPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(original.transform().worldPosition().y, 3.0f);
}

TEST_F(PhysicsWorldTest, TimeScaleZeroMovesNothing) {
    floor();
    GameObject& falling = ball("Ball", {0, 5, 0});
    GameObject& walking = walker({0, 0.05f, 2}, {3, 0, 0});
    steps(5);
    const glm::vec3 ballAt = falling.transform().worldPosition();
    const glm::vec3 walkerAt = walking.transform().worldPosition();
    const int walked = walking.getComponent<Walker>()->steps;
    rt().setTimeScale(0.0f);
    // About 1.7 s of real time pass. The positions are compared exactly, and the walker's step
    // count shows that its fixed update did not run either.
    frames(100, 1.0f / 60.0f);
    EXPECT_EQ(falling.transform().worldPosition(), ballAt);
    EXPECT_EQ(walking.transform().worldPosition(), walkerAt);
    EXPECT_EQ(walking.getComponent<Walker>()->steps, walked);
    rt().setTimeScale(1.0f);
    steps(1);
    EXPECT_LT(falling.transform().worldPosition().y, ballAt.y);
}

TEST_F(PhysicsWorldTest, FixedStepsFollowScaledTime) {
    GameObject& o = ball("Ball", {0, 5, 0});
    (void)o;
    // This walker has no velocity and serves only to count fixed steps.
    auto& walking = walker({0, 0, 0});
    rt().setTimeScale(0.5f);
    frames(10, 0.04f);  // 0.2 s of scaled time: ten steps of 0.02 s
    EXPECT_EQ(walking.getComponent<Walker>()->steps, 10);
}

// Bodies tumbling onto the floor and each other, and a walker among them, over 1,000 frames.
// Each tracked object's position and rotation, as raw floats.
std::vector<float> tumble(Runtime& rt, int frameCount) {
    std::vector<GameObject*> tracked;
    GameObject& floor = rt.createObject("Floor");
    floor.transform().setLocalPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>()->size = {40, 1, 40};
    for (int i = 0; i < 40; ++i) {
        GameObject& o = rt.createObject("Body");
        // Each body is put together while inactive, so it enters the world once, with its shape,
        // mass and pose complete.
        o.setActive(false);
        o.transform().setLocalPosition({(i % 5) * 0.7f, 1.0f + i * 0.9f, (i % 3) * 0.6f});
        o.transform().setLocalRotation(glm::angleAxis(0.1f * i, glm::vec3(0.3f, 1, 0.2f)));
        if (i % 2)
            o.addComponent<BoxCollider>()->size = {0.8f, 0.6f, 0.7f};
        else
            o.addComponent<SphereCollider>()->radius = 0.4f;
        o.addComponent<Rigidbody>()->mass = 1.0f + i % 4;
        o.setActive(true);
        tracked.push_back(&o);
    }
    GameObject& w = rt.createObject("Walker");
    w.setActive(false);
    w.transform().setLocalPosition({-4, 0.05f, 0});
    w.addComponent<CharacterController>()->center = {0, 1, 0};
    w.addComponent<Walker>()->velocity = {2, 0, 0.3f};
    w.setActive(true);
    tracked.push_back(&w);
    // Every seventh frame is twice as long, and neither length is a multiple of 0.02 s, so the
    // number of fixed steps varies from frame to frame. 1,000 frames come to about 19 s.
    for (int i = 0; i < frameCount; ++i) rt.frame(i % 7 == 0 ? 1.0f / 30.0f : 1.0f / 60.0f);
    std::vector<float> poses;
    for (GameObject* o : tracked) {
        const glm::vec3 p = o->transform().worldPosition();
        const glm::quat q = o->transform().localRotation();
        // Seven floats an object, position first. The walker was tracked last, so its x is seventh
        // from the end; the test below relies on this layout.
        poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return poses;
}

TEST_F(PhysicsWorldTest, SameFramesGiveTheSamePositionsBitForBit) {
    const std::vector<float> first = tumble(start(), 1000);
    const std::vector<float> second = tumble(start(), 1000);
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, not values: even 0 against -0 would count as a difference.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The pile really moved: the first body fell, the walker walked.
    EXPECT_LT(first[1], 1.0f);
    // Guards against two runs that agree because nothing happened. The first body started at
    // height 1 and the walker at x = -4.
    EXPECT_GT(first[first.size() - 7], -4.0f);
}

}  // namespace
}  // namespace sl::rt_test
