// The closed-form rays against Bullet's own ray test on the same shapes.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "runtime/physics/ShapeRay.hpp"

namespace sl::rt_test {
namespace {

using Outcome = ShapeRay::Outcome;

// One shape under test with its pose. It owns the shape, but not the children of a compound, which
// deleteChildren has to free.
struct Shape {
    std::string name;
    std::unique_ptr<btCollisionShape> shape;
    btTransform pose;
    // A point well inside the shape, for a draw in [0, 1)^3.
    std::function<btVector3(const btVector3&)> inner;
};

btTransform turned(const btVector3& axis, float angle, const btVector3& at) {
    return btTransform(btQuaternion(axis.normalized(), angle), at);
}

std::vector<Shape> shapes() {
    std::vector<Shape> all;
    // Maps a draw from [0, 1) to [-1, 1) on each axis and scales it to nine tenths of the half
    // extents, so the point stays off the faces.
    const auto boxInner = [](btVector3 half) {
        return [half](const btVector3& u) { return (u * 2.0f - btVector3(1, 1, 1)) * half * 0.9f; };
    };
    all.push_back({"box", std::make_unique<btBoxShape>(btVector3(1.0f, 2.0f, 0.5f)),
                   turned({1, 2, 3}, 0.7f, {3, -1, 2}), boxInner({1.0f, 2.0f, 0.5f})});
    // The draw reaches 0.35 on each axis, so its farthest corner is 0.35 * sqrt(3) = 0.61 from the
    // centre, inside the radius of 0.7.
    all.push_back({"sphere", std::make_unique<btSphereShape>(0.7f),
                   turned({0, 1, 0}, 0, {-2, 1, 0}),
                   [](const btVector3& u) { return (u - btVector3(0.5f, 0.5f, 0.5f)) * 0.7f; }});
    // Bullet has a separate capsule class for each axis. The height of 1.8 is the distance between
    // the centres of the round ends, so the tips are at 0.9 + 0.4 = 1.3 from the middle.
    for (int axis = 0; axis < 3; ++axis) {
        std::unique_ptr<btCapsuleShape> capsule;
        if (axis == 0) capsule = std::make_unique<btCapsuleShapeX>(0.4f, 1.8f);
        if (axis == 1) capsule = std::make_unique<btCapsuleShape>(0.4f, 1.8f);
        if (axis == 2) capsule = std::make_unique<btCapsuleShapeZ>(0.4f, 1.8f);
        all.push_back({"capsule about axis " + std::to_string(axis), std::move(capsule),
                       turned({1, 0, 1}, 0.4f, {0, 0.9f, -1}), [axis](const btVector3& u) {
                           btVector3 p = (u - btVector3(0.5f, 0.5f, 0.5f)) * 0.4f;
                           // Along its own axis the point may reach 1.2 of those 1.3, so that rays
                           // are aimed at the round ends as well as at the cylinder.
                           p[axis] = (u[axis] * 2.0f - 1.0f) * 1.2f;
                           return p;
                       }});
    }
    // The box fills heights 0 to 1 and the sphere 1.5 to 2.5, with a gap between. The children are
    // plain new allocations because a btCompoundShape does not delete them.
    auto compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.5f, 0}),
                            new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 2.0f, 0}),
                            new btSphereShape(0.5f));
    all.push_back({"compound of a box and a sphere", std::move(compound),
                   turned({0, 0, 1}, 0.3f, {1, 0, 1}), [](const btVector3& u) {
                       const btVector3 around = (u - btVector3(0.5f, 0.5f, 0.5f)) * 0.5f;
                       // The first coordinate of the draw also chooses the child to aim at: below
                       // 0.5 the box, otherwise the sphere.
                       return around + btVector3(0, u.x() < 0.5f ? 0.5f : 2.0f, 0);
                   }});
    return all;
}

void deleteChildren(btCollisionShape& shape) {
    if (!shape.isCompound()) return;
    auto& compound = static_cast<btCompoundShape&>(shape);
    // Goes from the last child to the first, so that a removal never changes an index still to be
    // visited. The pointer is fetched before the removal, as the compound gives it up then.
    for (int i = compound.getNumChildShapes() - 1; i >= 0; --i) {
        btCollisionShape* child = compound.getChildShape(i);
        compound.removeChildShapeByIndex(i);
        delete child;
    }
}

// Bullet's ray test against the one shape.
btCollisionWorld::ClosestRayResultCallback bullet(const Shape& s, const btVector3& from,
                                                  const btVector3& to) {
    btCollisionObject object;
    object.setCollisionShape(s.shape.get());
    object.setWorldTransform(s.pose);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // Tests a single object directly, with no collision world or broadphase to set up.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &object,
                                    s.shape.get(), s.pose, result);
    return result;
}

// Rays from all round, at points inside each shape, and the same rays moved well clear of it:
// the hits agree with Bullet's to within its tolerance (ours are exact), and so do the misses.
TEST(ShapeRayTest, AgreesWithBulletsRayTest) {
    // A fixed seed, so that a ray named in a failure can be met again on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto draw = [&] { return btVector3(unit(rng), unit(rng), unit(rng)); };
    for (Shape& s : shapes()) {
        for (int i = 0; i < 300; ++i) {
            const btVector3 target = s.pose * s.inner(draw());
            const btVector3 way = (draw() * 2.0f - btVector3(1, 1, 1)).normalized();
            if (way.fuzzyZero()) continue;
            // Starts 6 to 10 before the target. The longest way across any of the shapes is the
            // box's diagonal of about 4.6, so the start is always outside; the end is 2 past the
            // target.
            const btVector3 from = target - way * (6.0f + 4.0f * unit(rng));
            const btVector3 to = target + way * 2.0f;
            const std::string label = s.name + ", ray " + std::to_string(i);

            const ShapeRay ours = ShapeRay::cast(*s.shape, s.pose, from, to);
            const auto theirs = bullet(s, from, to);
            ASSERT_TRUE(theirs.hasHit()) << label;
            ASSERT_EQ(ours.outcome, Outcome::kHit) << label;
            // Bullet's iteration stops within a centimetre of the surface (of a box rounded
            // by its margin): that far off it, across the surface.
            const btVector3 dir = (to - from).normalized();
            // Fractions turned into a length along the ray. At a grazing angle a tiny offset of
            // the surface becomes a long gap along the ray, so the gap is scaled by the cosine to
            // the normal: 0.04 along the ray at a cosine of 0.25 is 0.01 across the surface,
            // within the limit.
            const float gap = (ours.fraction - theirs.m_closestHitFraction) * (to - from).length();
            const float across = std::abs(dir.dot(ours.normal));
            EXPECT_LT(std::abs(gap) * across, 0.012f) << label;
            // Within its margin of an edge or corner Bullet blends the faces' normals.
            if (across > 0.5f) {
                // A dot product above 0.5 means that the two normals are less than 60 degrees
                // apart.
                EXPECT_GT(ours.normal.dot(theirs.m_hitNormalWorld.normalized()), 0.5f) << label;
            }
            EXPECT_NEAR(ours.normal.length(), 1.0f, 1e-4f) << label;

            // The cross product is at right angles to the ray, so the whole line moves 5 away from
            // a target inside the shape. No part of any shape is that far from such a target.
            const btVector3 aside = way.cross(btVector3(0.3f, 1, 0.2f)).normalized() * 5.0f;
            EXPECT_EQ(ShapeRay::cast(*s.shape, s.pose, from + aside, to + aside).outcome,
                      Outcome::kMiss)
                << label << " moved aside";
            EXPECT_FALSE(bullet(s, from + aside, to + aside).hasHit()) << label << " moved aside";
        }
        // Only once all rays of this shape are done, as it leaves a compound empty.
        deleteChildren(*s.shape);
    }
}

TEST(ShapeRayTest, StartsInsideFallsShortAndLeavesMeshesToBullet) {
    const btBoxShape box(btVector3(1, 1, 1));
    const btTransform at(btQuaternion::getIdentity(), {0, 0, 0});
    // The box reaches from -1 to 1. A start within it is an outcome of its own, neither hit nor
    // miss, and a ray ending at -1.5 falls 0.5 short of the face.
    EXPECT_EQ(ShapeRay::cast(box, at, {0.5f, 0, 0}, {5, 0, 0}).outcome, Outcome::kStartsInside);
    EXPECT_EQ(ShapeRay::cast(box, at, {-5, 0, 0}, {-1.5f, 0, 0}).outcome, Outcome::kMiss);
    // A start exactly on the face is not inside: heading in, it is a hit at fraction 0, and
    // heading out, as in the last of these checks, a miss.
    const ShapeRay onFace = ShapeRay::cast(box, at, {-1, 0, 0}, {1, 0, 0});
    EXPECT_EQ(onFace.outcome, Outcome::kHit);
    EXPECT_EQ(onFace.fraction, 0.0f);
    EXPECT_EQ(ShapeRay::cast(box, at, {-1, 0, 0}, {-3, 0, 0}).outcome, Outcome::kMiss);

    const btCapsuleShape capsule(0.5f, 2.0f);
    // The tip is at 1 + 0.5 = 1.5, so a start at 1.4 is in the round end, above the cylinder part.
    EXPECT_EQ(ShapeRay::cast(capsule, at, {0, 1.4f, 0}, {5, 1.4f, 0}).outcome,
              Outcome::kStartsInside);
    const ShapeRay down = ShapeRay::cast(capsule, at, {0, 5, 0}, {0, -5, 0});
    ASSERT_EQ(down.outcome, Outcome::kHit);
    // From 5 down to 1.5 is 3.5 of the ray's 10.
    EXPECT_NEAR(down.fraction, 0.35f, 1e-6f);  // the top of the upper end, 1.5 up
    EXPECT_NEAR(down.normal.y(), 1.0f, 1e-6f);

    // Declared before the mesh, which keeps a pointer to it. The ray does cross the triangle, so
    // the outcome has to be kUnsupported and not a miss, or a caller would never turn to Bullet.
    btTriangleMesh triangles;
    triangles.addTriangle({-1, 0, -1}, {1, 0, -1}, {0, 0, 1});
    const btBvhTriangleMeshShape mesh(&triangles, true);
    EXPECT_EQ(ShapeRay::cast(mesh, at, {0, 1, 0}, {0, -1, 0}).outcome, Outcome::kUnsupported);
}

}  // namespace
}  // namespace sl::rt_test
