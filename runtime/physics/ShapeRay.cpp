/*
 * Finds where a segment first enters a collision shape by solving equations in the shape's own
 * frame. The cast function takes compounds apart, recursing with each child's pose, and passes
 * every simple shape to local, which picks the box, sphere or capsule solver. A pose only turns
 * and shifts, so the fraction found there holds in the world too and only the normal has to be
 * turned back.
 */
#include "runtime/physics/ShapeRay.hpp"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sl {

namespace {

using Outcome = ShapeRay::Outcome;

// Compared with one component of d in box, but with squared lengths in sphereAt and capsule, where
// it stands for a length of 1e-6.
constexpr float kParallel = 1e-12f;

ShapeRay miss() {
    return {};
}

ShapeRay hit(float fraction, const btVector3& normal) {
    ShapeRay r;
    r.outcome = Outcome::kHit;
    r.fraction = fraction;
    r.normal = normal;
    return r;
}

ShapeRay inside() {
    ShapeRay r;
    r.outcome = Outcome::kStartsInside;
    return r;
}

// In the shape's own frame from here on: `o` the start, `d` the whole way (fraction 1 at its
// end); normals come back in that frame.

ShapeRay box(const btVector3& half, const btVector3& o, const btVector3& d) {
    // Strict, so a start exactly on a face is not inside and is settled further down.
    if (std::abs(o.x()) < half.x() && std::abs(o.y()) < half.y() && std::abs(o.z()) < half.z())
        return inside();
    // Each axis narrows enter..leave to the part of the way between its two faces. With half 1,
    // o.x = -3 and d.x = 4, near is (-1 + 3) / 4 = 0.5 and far is (1 + 3) / 4 = 1, so the ray
    // enters through the -x face halfway, if the other axes allow it.
    float enter = 0.0f;
    float leave = 1.0f;
    int axis = -1;
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray along the slab never crosses its faces and 1 / d would blow up: it misses from
        // outside the slab, and from within it this axis sets no limit.
        if (std::abs(d[i]) < kParallel) {
            if (std::abs(o[i]) > half[i]) return miss();
            continue;
        }
        const float inv = 1.0f / d[i];
        float near = (-half[i] - o[i]) * inv;
        float far = (half[i] - o[i]) * inv;
        float nearSide = -1.0f;
        if (near > far) {
            std::swap(near, far);
            nearSide = 1.0f;
        }
        if (near > enter) {
            enter = near;
            axis = i;
            side = nearSide;
        }
        leave = std::min(leave, far);
        // Also drops a box behind the start (leave below 0) and one past the end (enter above 1).
        if (enter > leave) return miss();
    }
    if (axis < 0) {
        // On the surface at the start: the face it lies on, if the ray goes in through it.
        for (int i = 0; i < 3 && axis < 0; ++i) {
            if (std::abs(std::abs(o[i]) - half[i]) > 0.0f) continue;
            const float outward = o[i] > 0.0f ? 1.0f : -1.0f;
            if (d[i] * outward < 0.0f) {
                axis = i;
                side = outward;
            }
        }
        // The ray leaves the box or slides along its face.
        if (axis < 0) return miss();
    }
    btVector3 normal(0.0f, 0.0f, 0.0f);
    normal[axis] = side;
    return hit(enter, normal);
}

// The first t in [0, 1] where |o + t d - c| = r, from outside.
bool sphereAt(const btVector3& c, float r, const btVector3& o, const btVector3& d, float& t) {
    const btVector3 oc = o - c;
    const float a = d.dot(d);
    const float b = oc.dot(d);
    const float k = oc.dot(oc) - r * r;
    if (a < kParallel) return false;
    // With b as half the usual linear term, the factors 2 and 4 cancel. For r = 1 at the origin,
    // o.x = -3 and d.x = 4: a = 16, b = -12, k = 8, disc = 16, so first = (12 - 4) / 16 = 0.5.
    const float disc = b * b - a * k;
    if (disc < 0.0f) return false;
    const float first = (-b - std::sqrt(disc)) / a;
    // The smaller root is the way in. If it is negative, the sphere lies behind a start outside
    // it, so the larger root is not tried.
    if (first < 0.0f || first > 1.0f) return false;
    t = first;
    return true;
}

ShapeRay sphere(float r, const btVector3& o, const btVector3& d) {
    if (o.length2() < r * r) return inside();
    float t = 0.0f;
    // A zero radius must be turned away here, before the division by r.
    if (!sphereAt(btVector3(0, 0, 0), r, o, d, t) || !(r > 0.0f)) return miss();
    return hit(t, (o + d * t) / r);
}

// A capsule round the segment from -h to +h along `axis`, of radius r: the first hit of the
// side (a cylinder between the ends) and of the two end spheres.
ShapeRay capsule(int axis, float h, float r, const btVector3& o, const btVector3& d) {
    btVector3 up(0.0f, 0.0f, 0.0f);
    up[axis] = 1.0f;
    // The point of the segment nearest the start; the start is inside if it is closer to it than
    // r. Needs h >= 0 for clamp.
    const float along = std::clamp(o.dot(up), -h, h);
    if ((o - up * along).length2() < r * r) return inside();
    if (!(r > 0.0f)) return miss();

    float best = std::numeric_limits<float>::infinity();
    btVector3 normal(0.0f, 1.0f, 0.0f);
    // The side: the part of o + t d off the axis has length r.
    const btVector3 op = o - up * o.dot(up);
    const btVector3 dp = d - up * d.dot(up);
    const float a = dp.dot(dp);
    // A ray along the axis cannot cross the side, so only the end spheres are left to hit.
    if (a > kParallel) {
        const float b = op.dot(dp);
        const float k = op.dot(op) - r * r;
        const float disc = b * b - a * k;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const btVector3 p = o + d * t;
            const float y = p.dot(up);
            // The equation describes an endless cylinder; hits at or beyond the ends are left to
            // the spheres.
            if (t >= 0.0f && t <= 1.0f && y > -h && y < h) {
                best = t;
                normal = (p - up * y) / r;
            }
        }
    }
    // The halves of these spheres that lie within the cylinder cannot give a false hit: a ray from
    // outside meets the side or a cap before them, and the smaller t wins.
    for (const float end : {-h, h}) {
        float t = 0.0f;
        const btVector3 c = up * end;
        if (sphereAt(c, r, o, d, t) && t < best) {
            best = t;
            normal = (o + d * t - c) / r;
        }
    }
    if (!std::isfinite(best)) return miss();
    return hit(best, normal);
}

ShapeRay local(const btCollisionShape& shape, const btVector3& o, const btVector3& d) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // Bullet keeps a box's extents less its margin, so the margin is added back to get the
            // real faces.
            return box(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), o, d);
        case SPHERE_SHAPE_PROXYTYPE:
            return sphere(static_cast<const btSphereShape&>(shape).getRadius(), o, d);
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            return capsule(c.getUpAxis(), c.getHalfHeight(), c.getRadius(), o, d);
        }
        default: {
            ShapeRay unsupported;
            unsupported.outcome = Outcome::kUnsupported;
            return unsupported;
        }
    }
}

}  // namespace

ShapeRay ShapeRay::cast(const btCollisionShape& shape, const btTransform& pose,
                        const btVector3& from, const btVector3& to) {
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        ShapeRay first = miss();
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const ShapeRay part =
                cast(*compound.getChildShape(i), pose * compound.getChildTransform(i), from, to);
            // One such part decides for the whole compound, even after another part was hit, as
            // the nearest hit of the rest would not be the full answer.
            if (part.outcome == Outcome::kUnsupported || part.outcome == Outcome::kStartsInside)
                return part;
            if (part.outcome == Outcome::kHit &&
                (first.outcome != Outcome::kHit || part.fraction < first.fraction))
                first = part;
        }
        return first;
    }
    const btTransform back = pose.inverse();
    const btVector3 o = back * from;
    // Subtracting the two moved points cancels the pose's shift, leaving only the turned
    // direction.
    ShapeRay r = local(shape, o, back * to - o);
    if (r.outcome == Outcome::kHit) r.normal = (pose.getBasis() * r.normal).normalized();
    return r;
}

}  // namespace sl
