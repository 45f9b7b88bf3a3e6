#pragma once

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btCollisionShape;

namespace sl {

// A ray against one collision shape, in closed form for the shapes the runtime makes: boxes,
// spheres, capsules and compounds of them. Bullet finds the same hits by iteration (a convex
// cast per shape), which costs a good part of a frame once enemies and players look about.
struct ShapeRay {
    enum class Outcome {
        kUnsupported,   // another kind of shape (a triangle mesh): ask Bullet
        kStartsInside,  // `from` lies inside the shape (inside a part of a compound)
        kMiss,
        kHit,
    };
    Outcome outcome = Outcome::kMiss;
    float fraction = 1.0f;               // of the way from `from` to `to`, for a hit
    btVector3 normal{0.0f, 1.0f, 0.0f};  // world, unit length, of the surface hit

    // The first point of the shape, placed at `pose`, on the segment from `from` to `to`.
    static ShapeRay cast(const btCollisionShape& shape, const btTransform& pose,
                         const btVector3& from, const btVector3& to);
};

// An upright capsule, as a character controller is: the points within `radius` of the segment
// from centre - halfHeight to centre + halfHeight along world y.
struct UprightCapsule {
    btVector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.5f;
    float halfHeight = 0.5f;  // of the segment, caps left out
};

// How deep an upright capsule overlaps one collision shape, in closed form for boxes turned
// only about the vertical (any turn that keeps one of their axes upright), spheres, upright
// capsules and compounds of them; Bullet's contact test answers the rest.
struct CapsuleOverlap {
    enum class Outcome { kUnsupported, kApart, kOverlap };
    Outcome outcome = Outcome::kApart;
    float depth = 0.0f;                // how far the capsule reaches into the shape (0: touching)
    btVector3 push{0.0f, 1.0f, 0.0f};  // world, unit length: the shortest way out for the capsule

    static CapsuleOverlap test(const btCollisionShape& shape, const btTransform& pose,
                               const UprightCapsule& capsule);
};

// The first contact of an upright capsule moved by `delta` with one collision shape, for the
// same shapes as CapsuleOverlap. A capsule that starts overlapping the shape hits it at once,
// with the normal of its way out.
struct CapsuleSweep {
    enum class Outcome { kUnsupported, kMiss, kHit };
    Outcome outcome = Outcome::kMiss;
    float fraction = 1.0f;               // of `delta` travelled at the contact
    btVector3 normal{0.0f, 1.0f, 0.0f};  // world, unit length, from the shape towards the capsule
    btVector3 point{0.0f, 0.0f, 0.0f};   // world: where the capsule touches the shape

    static CapsuleSweep cast(const btCollisionShape& shape, const btTransform& pose,
                             const UprightCapsule& capsule, const btVector3& delta);
};

}  // namespace sl
