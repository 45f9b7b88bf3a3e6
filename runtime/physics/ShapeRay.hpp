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

}  // namespace sl
