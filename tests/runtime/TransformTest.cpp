/*
 * Checks a transform hierarchy by setting local or world poses, editing the tree and comparing the
 * cached results with values worked out separately. Expected world matrices are rebuilt from local
 * poses up the parent chain, while world-space setters and reparenting are read back through the
 * world getters. The tests call start() before creating objects, and a shared table of parent
 * poses drives the world-set and reparenting cases. The later tests cover aiming and turning,
 * change tracking through cursors that sync to one clock, and instantiated copies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "runtime/core/Transform.hpp"
#include "runtime/core/TransformClock.hpp"
#include "tests/runtime/RuntimeTestSupport.hpp"

namespace sl::rt_test {
namespace {

// The world matrix recomputed from the local poses up the chain, without any cache.
glm::mat4 uncachedWorld(const GameObject& o) {
    // The walk goes from the object to its root, so each ancestor multiplies on the left: for Leaf
    // under Mid under Root the result is Root * Mid * Leaf. Within one level, scale applies first,
    // then rotation, then translation.
    glm::mat4 m(1.0f);
    for (const GameObject* at = &o; at; at = at->parent()) {
        const Transform& t = at->transform();
        m = glm::scale(glm::translate(glm::mat4(1.0f), t.localPosition()) *
                           glm::mat4_cast(t.localRotation()),
                       t.localScale()) *
            m;
    }
    return m;
}

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling. The absolute value is needed because q and -q are the same rotation. For a quarter
// turn the dot is about 0.7071, acos gives 45 degrees, and the result is 90.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // Rounding can push the dot slightly above 1, where acos returns NaN, so it is capped first.
    return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " axis " << i;
}

// glm indexes the column first, so a mismatch in column 3 points at the translation and one in
// columns 0 to 2 at rotation or scale.
void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << "column " << c << " row " << r;
}

// A wholly empty Pose takes these defaults, the identity. An explicit {} for one member bypasses
// its default and gives zeros: harmless for euler, but for scale it would mean zero, not one.
struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
};

void place(GameObject& o, const Pose& p) {
    o.transform().setLocalPose(p.position, eulerRotation(p.euler), p.scale);
}

class TransformTest : public RuntimeFixture {};

// A chain Root > Mid > Leaf and a sibling Side under Root; every edit is followed by reads of
// every object, so a stale cache anywhere shows.
TEST_F(TransformTest, CachedWorldPoseFollowsEveryEdit) {
    start();
    GameObject& root = object("Root");
    GameObject& mid = object("Mid", &root);
    GameObject& leaf = object("Leaf", &mid);
    GameObject& side = object("Side", &root);
    GameObject& other = object("Other");
    place(mid, {{1, 2, 3}, {10, 20, 30}, {2, 2, 2}});
    place(leaf, {{0, 0, 5}, {0, 90, 0}, {1, 3, 1}});
    place(side, {{-1, 0, 0}, {}, {1, 1, 1}});

    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // The edits run in order on the same objects, so each one starts from the state its
    // predecessors left; moving an entry changes what the later ones test.
    const std::vector<Edit> edits = {
        {"root moves",
         [&] {
             root.transform().setLocalPosition({4, 0, 0});
         }},
        {"root turns",
         [&] {
             root.transform().setLocalRotation(eulerRotation({0, 45, 0}));
         }},
        {"root scales",
         [&] {
             // Uneven scale above a rotated child shears the child, which no single position,
             // rotation and scale can describe. That is why whole matrices are compared.
             root.transform().setLocalScale({1, 0.5f, 2});
         }},
        {"mid moves in the world",
         [&] {
             mid.transform().setWorldPosition({7, 7, 7});
         }},
        {"leaf turns about its own axis", [&] { leaf.transform().rotate(kRight, 30.0f); }},
        {"root moves twice before a read",
         [&] {
             // The second write arrives while the caches below are already stale, and the next
             // read must show y = 2, not 1.
             root.transform().setLocalPosition({0, 1, 0});
             root.transform().setLocalPosition({0, 2, 0});
         }},
        {"mid goes under Other", [&] { mid.setParent(&other); }},
        {"Other moves",
         [&] {
             // Mid now hangs under Other, so this move must reach Mid and Leaf and leave Root and
             // Side alone.
             other.transform().setLocalPosition({0, 0, -9});
         }},
        {"mid comes back without its world pose", [&] { mid.setParent(&root, false); }},
        {"mid becomes a root", [&] { mid.setParent(nullptr); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        e.apply();
        // Reading all five objects also brings their caches up to date, so the next edit has to
        // invalidate them again to pass.
        for (GameObject* o : {&root, &mid, &leaf, &side, &other}) {
            SCOPED_TRACE(o->name());
            expectMatrixNear(o->transform().worldMatrix(), uncachedWorld(*o));
        }
    }
}

// The parents a child is set under or moved between: turned, scaled evenly and unevenly,
// mirrored.
const Pose kParents[] = {
    {},
    {{5, -2, 1}, {}, {1, 1, 1}},
    {{0, 3, 0}, {30, 60, -15}, {1, 1, 1}},
    {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}},
    {{1, 0, 0}, {0, 90, 0}, {2, 1, 0.5f}},
    {{0, 0, 4}, {45, 0, 0}, {3, 3, 3}},
    {{-2, 0, 0}, {0, 180, 0}, {-1, 1, 1}},
};

TEST_F(TransformTest, WorldSetsReachTheirValueUnderAnyParent) {
    start();
    const glm::vec3 position(3, -4, 5);
    const glm::quat rotation = eulerRotation({20, -70, 40});
    const glm::vec3 scale(2, 0.5f, 1.5f);
    for (std::size_t i = 0; i < std::size(kParents); ++i) {
        SCOPED_TRACE(testing::Message() << "parent " << i);
        GameObject& parent = object("Parent");
        place(parent, kParents[i]);
        GameObject& child = object("Child", &parent);
        // Gives the child an old local rotation that setWorldPose must replace entirely.
        child.transform().setLocalRotation(eulerRotation({0, 0, 90}));
        Transform& t = child.transform();
        t.setWorldPose(position, rotation, scale);
        expectNear(t.worldPosition(), position, 1e-4f, "position");
        EXPECT_LT(degreesBetween(t.worldRotation(), rotation), 0.01f);
        expectNear(t.worldScale(), scale, 1e-4f, "scale");
        // The expected direction comes from the rotation alone, so uneven or mirrored parent scale
        // must not bend it.
        expectNear(t.forward(), rotation * kForward, 1e-5f, "forward");
        expectNear(t.inverseTransformPoint(t.transformPoint({1, 2, 3})), {1, 2, 3}, 1e-4f,
                   "round trip of a point");
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPose) {
    start();
    for (std::size_t from = 0; from < std::size(kParents); ++from) {
        // Seven starting parents times eight targets make 56 moves, including those between two
        // separate parents with equal poses.
        for (std::size_t to = 0; to <= std::size(kParents); ++to) {  // the last: no parent
            SCOPED_TRACE(testing::Message() << "from parent " << from << " to " << to);
            GameObject& a = object("A");
            place(a, kParents[from]);
            GameObject* b = nullptr;
            if (to < std::size(kParents)) {
                b = &object("B");
                place(*b, kParents[to]);
            }
            GameObject& child = object("Child", &a);
            place(child, {{1, 2, 3}, {10, 35, -50}, {1, 2, 3}});
            const Transform& t = child.transform();
            // These are copies taken before the move; t refers to the live transform and reads
            // differently if the move disturbs the pose.
            const glm::vec3 position = t.worldPosition();
            const glm::quat rotation = t.worldRotation();
            const glm::vec3 scale = t.worldScale();

            child.setParent(b);
            ASSERT_EQ(child.parent(), b);
            expectNear(t.worldPosition(), position, 1e-4f, "position");
            EXPECT_LT(degreesBetween(t.worldRotation(), rotation), 0.01f);
            expectNear(t.worldScale(), scale, 1e-3f, "scale");
        }
    }
}

TEST_F(TransformTest, ReparentingWithoutTheWorldPoseKeepsTheLocalOne) {
    start();
    GameObject& a = object("A");
    GameObject& b = object("B");
    // This parent is offset, turned and unevenly scaled, so recomputing the local pose to hold the
    // world one would change the values checked below.
    place(b, kParents[4]);
    GameObject& child = object("Child", &a);
    place(child, {{1, 2, 3}, {0, 30, 0}, {2, 2, 2}});
    child.setParent(&b, false);
    EXPECT_EQ(child.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(child.transform().localScale(), glm::vec3(2, 2, 2));
    expectMatrixNear(child.transform().worldMatrix(), uncachedWorld(child));
}

TEST_F(TransformTest, AZeroScaleParentLeavesTheLocalPoseUnchangedAndFinite) {
    start();
    GameObject& flat = object("Flat");
    place(flat, {{1, 2, 3}, {0, 45, 0}, {1, 0, 1}});
    GameObject& child = object("Child", &flat);
    place(child, {{4, 5, 6}, {}, {2, 2, 2}});

    // Flat squashes y to 0 and sits at y = 2, so its children have world y = 2 whatever their
    // local y. Since 9 is unreachable, the whole local position stays as it was.
    child.transform().setWorldPosition({9, 9, 9});
    // Scale is handled per axis: x and z become 3 / 1 = 3, while y would need a division by zero
    // and keeps its 2.
    child.transform().setWorldScale({3, 3, 3});
    EXPECT_EQ(child.transform().localPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(child.transform().localScale(), glm::vec3(3, 2, 3)) << "only y is squashed";

    GameObject& loose = object("Loose");
    place(loose, {{7, 8, 9}, {0, 0, 30}, {1, 1, 1}});
    // Keeping the world pose is impossible here, because Loose stands at y = 8, so only finite
    // results are demanded.
    loose.setParent(&flat);
    EXPECT_TRUE(finite(loose.transform().localPosition()));
    EXPECT_TRUE(finite(loose.transform().localScale()));
    EXPECT_TRUE(finite(loose.transform().inverseTransformPoint({1, 1, 1})));
}

TEST_F(TransformTest, LookAtAndTurns) {
    start();
    GameObject& parent = object("Parent");
    place(parent, {{0, 0, 0}, {0, 90, 30}, {2, 2, 2}});
    GameObject& eye = object("Eye", &parent);
    eye.transform().setWorldPosition({1, 1, 1});
    Transform& t = eye.transform();

    t.lookAt({1, 1, 11});
    expectNear(t.forward(), kForward, 1e-5f, "ahead");
    // From {1, 1, 1} the offset is {3, 4, 0} with length 5, which gives {0.6, 0.8, 0}.
    t.lookAt({4, 5, 1});
    expectNear(t.forward(), {0.6f, 0.8f, 0}, 1e-5f, "anywhere");
    // The direction is now parallel to kUp, where a cross product of the two is zero and cannot
    // supply a sideways axis.
    t.lookAt({1, 11, 1});
    expectNear(t.forward(), kUp, 1e-5f, "straight up");
    const glm::quat before = t.worldRotation();
    t.lookAt(t.worldPosition());
    EXPECT_EQ(t.worldRotation(), before) << "no direction: no turn";

    // A wheel turned 10 degrees 36 times about its own axis is back where it began.
    GameObject& wheel = object("Wheel");
    wheel.transform().setLocalRotation(eulerRotation({0, 30, 0}));
    const glm::quat start = wheel.transform().localRotation();
    for (int i = 0; i < 36; ++i) wheel.transform().rotate(kRight, 10.0f);
    // A full turn can end on the negated quaternion, which degreesBetween counts as the same
    // rotation.
    EXPECT_LT(degreesBetween(wheel.transform().localRotation(), start), 0.01f);
    // degreesBetween normalizes its inputs and would hide a drift in length over 36 products, so
    // the length is checked separately.
    EXPECT_NEAR(glm::length(wheel.transform().localRotation()), 1.0f, 1e-6f);
    wheel.transform().rotate(glm::vec3(0, 0, 0), 10.0f);
    EXPECT_LT(degreesBetween(wheel.transform().localRotation(), start), 0.01f) << "no axis";
    // This overload takes Euler angles: 90 added to the existing 30 about y gives 120.
    wheel.transform().rotate(glm::vec3(0, 90, 0));
    EXPECT_LT(degreesBetween(wheel.transform().localRotation(), eulerRotation({0, 120, 0})), 0.01f);
}

// Two consumers, as the physics sync and the client's drawing would be.
TEST_F(TransformTest, ChangeTrackingPerConsumer) {
    start();
    TransformClock& clock = rt().transformClock();
    GameObject& root = object("Root");
    GameObject& mid = object("Mid", &root);
    GameObject& leaf = object("Leaf", &mid);
    GameObject& side = object("Side");
    TransformCursor physics;
    TransformCursor draw;
    // Names come out in the fixed order of this list, not in the order of the edits, which is what
    // ElementsAre relies on.
    auto moved = [&](const TransformCursor& c) {
        std::vector<std::string> names;
        for (GameObject* o : {&root, &mid, &leaf, &side})
            if (c.moved(o->transform())) names.push_back(o->name());
        return names;
    };
    using testing::ElementsAre;
    using testing::IsEmpty;

    EXPECT_THAT(moved(physics), ElementsAre("Root", "Mid", "Leaf", "Side")) << "new objects";
    physics.sync(clock);
    draw.sync(clock);
    EXPECT_THAT(moved(physics), IsEmpty());

    (void)leaf.transform().worldPosition();
    EXPECT_THAT(moved(physics), IsEmpty()) << "a read is no change";

    root.transform().setLocalPosition({1, 0, 0});
    EXPECT_THAT(moved(physics), ElementsAre("Root", "Mid", "Leaf")) << "a parent carries";
    physics.sync(clock);
    EXPECT_THAT(moved(physics), IsEmpty());
    EXPECT_THAT(moved(draw), ElementsAre("Root", "Mid", "Leaf")) << "cursors are independent";

    // Leaf is stale (unread) when the drawing syncs; a later move of its parent must still
    // count for it.
    mid.transform().setLocalPosition({0, 1, 0});
    draw.sync(clock);
    mid.transform().setLocalPosition({0, 2, 0});
    EXPECT_THAT(moved(draw), ElementsAre("Mid", "Leaf"));
    // The physics cursor last synced before both moves of Mid, yet each object is listed once: the
    // cursor tells whether something moved, not how often.
    EXPECT_THAT(moved(physics), ElementsAre("Mid", "Leaf"));
    draw.sync(clock);

    // Side keeps its world pose here, but its local pose and parent change, so it must still be
    // reported.
    side.setParent(&leaf);
    EXPECT_THAT(moved(draw), ElementsAre("Side")) << "re-parenting counts";
    draw.sync(clock);
    side.setParent(&root, false);
    EXPECT_THAT(moved(draw), ElementsAre("Side"));
    draw.sync(clock);
    // Side now hangs under Root, so it is reported along with Mid and Leaf.
    root.transform().setLocalPosition(root.transform().localPosition());
    EXPECT_THAT(moved(draw), ElementsAre("Root", "Mid", "Leaf", "Side"))
        << "a set counts even when equal";
}

TEST_F(TransformTest, CopiesAndScenesKeepTheLocalPose) {
    start();
    GameObject& rack = object("Rack");
    place(rack, {{10, 0, 0}, {0, 90, 0}, {2, 2, 2}});
    GameObject& tpl = object("Tpl", nullptr, false);
    place(tpl, {{1, 2, 3}, {0, 0, 45}, {1, 2, 1}});
    place(object("Barrel", &tpl), {{0, 0, 1}, {}, {1, 1, 1}});

    // The copy takes over the template's local pose under Rack. Holding the world pose instead
    // would divide the scale by Rack's 2 and give {0.5, 1, 0.5}.
    GameObject& copy = rt().instantiate(tpl, &rack);
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy.transform().localScale(), glm::vec3(1, 2, 1));
    EXPECT_LT(degreesBetween(copy.transform().localRotation(), eulerRotation({0, 0, 45})), 1e-3f);
    GameObject* barrel = copy.child("Barrel");
    ASSERT_NE(barrel, nullptr);
    // The barrel's world matrix must include both the copy and Rack above it, not the template's
    // chain.
    expectMatrixNear(barrel->transform().worldMatrix(), uncachedWorld(*barrel));
}

}  // namespace
}  // namespace sl::rt_test
