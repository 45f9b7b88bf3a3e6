// The closed-form sweeps and overlaps of an upright capsule against Bullet's own convex sweep
// and contact test on the same shapes.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/physics/ShapeRay.hpp"

namespace sl::rt_test {
namespace {

struct Shape {
    std::string name;
    std::unique_ptr<btCollisionShape> shape;
    btTransform pose;
    float size;  // about how far the shape reaches from its origin
};

btTransform turned(const btVector3& axis, float angle, const btVector3& at) {
    return btTransform(btQuaternion(axis.normalized(), angle), at);
}

// What the levels are made of: boxes turned about the vertical (or laid on a side, which keeps
// an axis upright), spheres, upright capsules, and a body's compound of them.
std::vector<Shape> shapes() {
    std::vector<Shape> all;
    all.push_back({"box turned about y", std::make_unique<btBoxShape>(btVector3(1.0f, 2.0f, 0.5f)),
                   turned({0, 1, 0}, 0.7f, {3, -1, 2}), 2.0f});
    all.push_back({"box laid on its side",
                   std::make_unique<btBoxShape>(btVector3(0.3f, 1.5f, 2.0f)),
                   turned({1, 0, 0}, 1.5707964f, {0, 1, 0}), 2.0f});
    all.push_back(
        {"sphere", std::make_unique<btSphereShape>(0.7f), turned({0, 1, 0}, 0, {-2, 1, 0}), 0.7f});
    all.push_back({"upright capsule", std::make_unique<btCapsuleShape>(0.4f, 1.8f),
                   turned({0, 1, 0}, 2.0f, {0, 0.9f, -1}), 1.3f});
    auto compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.5f, 0}),
                            new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 2.0f, 0}),
                            new btSphereShape(0.5f));
    all.push_back({"compound of a box and a sphere", std::move(compound),
                   turned({0, 1, 0}, 0.3f, {1, 0, 1}), 2.5f});
    return all;
}

void deleteChildren(btCollisionShape& shape) {
    if (!shape.isCompound()) return;
    auto& compound = static_cast<btCompoundShape&>(shape);
    for (int i = compound.getNumChildShapes() - 1; i >= 0; --i) {
        btCollisionShape* child = compound.getChildShape(i);
        compound.removeChildShapeByIndex(i);
        delete child;
    }
}

constexpr float kRadius = 0.5f;
constexpr float kHalfHeight = 0.5f;

struct BulletSweep : btCollisionWorld::ConvexResultCallback {
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = inWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        hit = true;
        return m_closestHitFraction;
    }
};

BulletSweep bulletSweep(const Shape& s, const btVector3& from, const btVector3& to,
                        float radius = kRadius) {
    btCapsuleShape capsule(radius, 2.0f * kHalfHeight);
    btCollisionObject object;
    object.setCollisionShape(s.shape.get());
    object.setWorldTransform(s.pose);
    BulletSweep result;
    btCollisionWorld::objectQuerySingle(&capsule, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object,
                                        s.shape.get(), s.pose, result, 0.0f);
    return result;
}

// The deepest point of Bullet's contact test of the capsule at `at` with the shape.
struct BulletOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* capsule = nullptr;
    float depth = -1.0f;
    btVector3 push{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (-cp.getDistance() <= depth) return 0.0f;
        depth = -cp.getDistance();
        push = a->getCollisionObject() == capsule ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0.0f;
    }
};

BulletOverlap bulletOverlap(const Shape& s, const btVector3& at) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCapsuleShape capsuleShape(kRadius, 2.0f * kHalfHeight);
    btCollisionObject capsule;
    capsule.setCollisionShape(&capsuleShape);
    capsule.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    btCollisionObject object;
    object.setCollisionShape(s.shape.get());
    object.setWorldTransform(s.pose);
    BulletOverlap result;
    result.capsule = &capsule;
    world.contactPairTest(&capsule, &object, result);
    return result;
}

// Sweeps from all round at points near each shape, and the same sweeps moved well clear of it:
// the contacts agree with Bullet's to within its tolerance (ours are exact), the normals point
// the same way, the touching points lie on the same surface, and the misses agree.
TEST(CapsuleSweepTest, AgreesWithBulletsConvexSweep) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto draw = [&] { return btVector3(unit(rng), unit(rng), unit(rng)); };
    for (Shape& s : shapes()) {
        int hits = 0;
        for (int i = 0; i < 300; ++i) {
            const btVector3 target = s.pose * ((draw() * 2.0f - btVector3(1, 1, 1)) * s.size);
            const btVector3 way = (draw() * 2.0f - btVector3(1, 1, 1)).normalized();
            if (way.fuzzyZero()) continue;
            const btVector3 from = target - way * (4.0f + s.size + 4.0f * unit(rng));
            const btVector3 to = target + way * 2.0f;
            const std::string label = s.name + ", sweep " + std::to_string(i);

            const CapsuleSweep ours =
                CapsuleSweep::cast(*s.shape, s.pose, {from, kRadius, kHalfHeight}, to - from);
            const BulletSweep theirs = bulletSweep(s, from, to);
            ASSERT_NE(ours.outcome, CapsuleSweep::Outcome::kUnsupported) << label;
            const btVector3 dir = (to - from).normalized();
            // Bullet rounds a box's edges by its margin (4 cm), ours are sharp: a graze of an
            // edge that Bullet misses, it finds with a capsule that much wider.
            constexpr float kMargin = 0.04f;
            if (!theirs.hit) {
                if (ours.outcome == CapsuleSweep::Outcome::kHit) {
                    EXPECT_TRUE(bulletSweep(s, from, to, kRadius + kMargin).hit) << label;
                }
                continue;
            }
            ++hits;
            ASSERT_EQ(ours.outcome, CapsuleSweep::Outcome::kHit) << label;
            // Where Bullet's capsule stops, ours touches too: on round shapes to within
            // Bullet's tolerance; at a box's edge or corner ours reaches at most what the
            // rounding takes off into the box.
            const bool boxes = s.name.find("box") != std::string::npos;
            const btVector3 stop = from + (to - from) * theirs.m_closestHitFraction;
            const CapsuleOverlap there =
                CapsuleOverlap::test(*s.shape, s.pose, {stop, kRadius, kHalfHeight});
            EXPECT_GT(there.depth, -0.01f) << label;
            EXPECT_LT(there.depth, boxes ? kMargin : 0.01f) << label;
            EXPECT_LE(ours.fraction, theirs.m_closestHitFraction + 0.002f) << label;
            const float across = std::abs(dir.dot(ours.normal));
            EXPECT_NEAR(ours.normal.length(), 1.0f, 1e-4f) << label;
            if (across > 0.5f) {
                EXPECT_GT(ours.normal.dot(theirs.normal.normalized()), 0.5f) << label;
                EXPECT_LT(std::abs((ours.point - theirs.point).dot(ours.normal)), kMargin) << label;
            }

            const btVector3 aside = way.cross(btVector3(0.3f, 1, 0.2f)).normalized() * 8.0f;
            EXPECT_EQ(CapsuleSweep::cast(*s.shape, s.pose, {from + aside, kRadius, kHalfHeight},
                                         to - from)
                          .outcome,
                      CapsuleSweep::Outcome::kMiss)
                << label << " moved aside";
            EXPECT_FALSE(bulletSweep(s, from + aside, to + aside).hit) << label << " moved aside";
        }
        EXPECT_GT(hits, 50) << s.name;
        deleteChildren(*s.shape);
    }
}

// Capsules placed in, on and near each shape: overlap or not as Bullet finds, equally deep,
// pushed out the same way.
TEST(CapsuleSweepTest, OverlapAgreesWithBulletsContactTest) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (Shape& s : shapes()) {
        int overlaps = 0;
        for (int i = 0; i < 400; ++i) {
            const btVector3 u(unit(rng), unit(rng), unit(rng));
            const btVector3 at = s.pose * ((u * 2.0f - btVector3(1, 1, 1)) * (s.size + 1.2f));
            const std::string label = s.name + ", capsule " + std::to_string(i);
            const CapsuleOverlap ours =
                CapsuleOverlap::test(*s.shape, s.pose, {at, kRadius, kHalfHeight});
            const BulletOverlap theirs = bulletOverlap(s, at);
            ASSERT_NE(ours.outcome, CapsuleOverlap::Outcome::kUnsupported) << label;
            // Within Bullet's tolerance of touching either answer is right.
            if (std::abs(theirs.depth) < 0.01f) continue;
            ASSERT_EQ(ours.outcome == CapsuleOverlap::Outcome::kOverlap, theirs.depth > 0.0f)
                << label << ": Bullet's depth " << theirs.depth;
            if (theirs.depth <= 0.0f) continue;
            ++overlaps;
            // Bullet's depth comes from an iteration, good to under a centimetre; at a box's
            // edge or corner its box is rounded by its margin, ours reaches that much deeper.
            const bool boxes = s.name.find("box") != std::string::npos;
            EXPECT_NEAR(ours.depth, theirs.depth, boxes ? 0.04f : 0.01f) << label;
            if (ours.depth > 0.05f) {
                EXPECT_GT(ours.push.dot(theirs.push), 0.7f) << label;
            }
        }
        EXPECT_GT(overlaps, 10) << s.name;
        deleteChildren(*s.shape);
    }
}

// A box tilted off the vertical, a lying capsule and a triangle mesh are left to Bullet; a
// capsule resting on a floor's top touches it exactly there, and a slide along a wall stays
// clear of it.
TEST(CapsuleSweepTest, KnownContactsAndWhatIsLeftToBullet) {
    const UprightCapsule capsule{{0, 3, 0}, kRadius, kHalfHeight};
    const btBoxShape floor(btVector3(5, 0.5f, 5));
    const btTransform level(btQuaternion::getIdentity(), {0, -0.5f, 0});
    const CapsuleSweep down = CapsuleSweep::cast(floor, level, capsule, {0, -4, 0});
    ASSERT_EQ(down.outcome, CapsuleSweep::Outcome::kHit);
    EXPECT_NEAR(down.fraction, 0.5f, 1e-6f);  // the capsule's bottom, 2 above the floor
    EXPECT_NEAR(down.normal.y(), 1.0f, 1e-6f);
    EXPECT_NEAR(down.point.y(), 0.0f, 1e-6f);
    EXPECT_EQ(CapsuleSweep::cast(floor, level, capsule, {3, 0, 0}).outcome,
              CapsuleSweep::Outcome::kMiss);
    // Standing in it: hit at once, pushed up and out.
    const CapsuleSweep sunk =
        CapsuleSweep::cast(floor, level, {{0, 0.9f, 0}, kRadius, kHalfHeight}, {1, 0, 0});
    ASSERT_EQ(sunk.outcome, CapsuleSweep::Outcome::kHit);
    EXPECT_EQ(sunk.fraction, 0.0f);
    EXPECT_NEAR(sunk.normal.y(), 1.0f, 1e-6f);
    const CapsuleOverlap in =
        CapsuleOverlap::test(floor, level, {{0, 0.9f, 0}, kRadius, kHalfHeight});
    ASSERT_EQ(in.outcome, CapsuleOverlap::Outcome::kOverlap);
    EXPECT_NEAR(in.depth, 0.1f, 1e-5f);
    EXPECT_NEAR(in.push.y(), 1.0f, 1e-6f);

    const btBoxShape tilted(btVector3(1, 1, 1));
    const btTransform leaning(btQuaternion(btVector3(1, 0, 0), 0.3f), {0, 0, 0});
    EXPECT_EQ(CapsuleSweep::cast(tilted, leaning, capsule, {0, -4, 0}).outcome,
              CapsuleSweep::Outcome::kUnsupported);
    EXPECT_EQ(CapsuleOverlap::test(tilted, leaning, capsule).outcome,
              CapsuleOverlap::Outcome::kUnsupported);
    const btCapsuleShapeX lying(0.3f, 2.0f);
    EXPECT_EQ(CapsuleSweep::cast(lying, level, capsule, {0, -4, 0}).outcome,
              CapsuleSweep::Outcome::kUnsupported);
    btTriangleMesh triangles;
    triangles.addTriangle({-1, 0, -1}, {1, 0, -1}, {0, 0, 1});
    const btBvhTriangleMeshShape mesh(&triangles, true);
    EXPECT_EQ(CapsuleOverlap::test(mesh, level, capsule).outcome,
              CapsuleOverlap::Outcome::kUnsupported);
}

}  // namespace
}  // namespace sl::rt_test
