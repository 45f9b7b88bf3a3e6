#pragma once

#include <LinearMath/btVector3.h>

#include "runtime/physics/CharacterController.hpp"

namespace sl {

// What a sweep of the capsule found: where it ends (stopping short of what it met), and the
// surface it met, if any.
struct CapsuleSwept {
    btVector3 end;
    bool hit = false;
    btVector3 normal;
    btVector3 point;
};

// The settings of a walk, as a controller's fields give them.
struct CapsuleWalkSettings {
    btScalar stepOffset = 0.0f;    // the highest step walked onto
    btScalar minWalkableY = 0.0f;  // the cosine of the steepest walkable slope
    btScalar skin = 0.0f;          // how far short of a surface a sweep stops
};

struct CapsuleWalkEnd {
    btVector3 centre;              // the capsule's centre after the move
    unsigned flags = 0;            // CollisionFlags
    bool grounded = false;         // it ended on walkable ground
    btScalar groundHeight = 0.0f;  // the height of that ground
};

// The walk of an upright capsule from `centre` by `motion`, the one algorithm of the character
// controller: upwards first (a jump), then the side move lifted by the step height, sliding
// along what it meets and dropped again (a step that lands on a slope too steep to walk is
// taken back and walked at the old height), a fall that stops on walkable ground and slides
// down steeper surfaces, and, standing still, a short probe for the ground. `groundAtStart` is
// the height of the ground the move starts on (a rim higher than a step above it is no ground).
//
// `sweep(from, delta)` returns a CapsuleSwept; `ray(from, to, normal)` says whether the segment
// meets a blocking surface and sets its normal. The controller passes its closed-form queries,
// and a benchmark Bullet's generic ones, so that both walk alike.
template <class Sweep, class Ray>
CapsuleWalkEnd walkCapsule(btVector3 pos, const btVector3& motion, btScalar groundAtStart,
                           const CapsuleWalkSettings& settings, Sweep&& sweep, Ray&& ray) {
    constexpr btScalar kTiny = 1e-5f;
    constexpr int kIterations = 4;
    const btVector3 up(0.0f, 1.0f, 0.0f);
    btScalar landedAt = 0.0f;  // height of the walkable contact found last

    // Whether the capsule, resting on `s`, stands on walkable ground. On an edge (a step's
    // rim) the contact normal is tilted although the face below is flat: the face decides,
    // if the rim is no higher than a step above the ground the move started on.
    auto walkable = [&](const btVector3& capsuleCentre, const CapsuleSwept& s) {
        landedAt = s.point.y();
        if (s.normal.y() >= settings.minWalkableY) return true;
        if (s.point.y() - groundAtStart > settings.stepOffset + kTiny) return false;
        btVector3 out = s.point - capsuleCentre;
        out.setY(0.0f);
        if (out.length2() < kTiny * kTiny) return false;
        const btVector3 probe = s.point + out.normalized() * 0.01f;
        btVector3 normal;
        return ray(probe + up * 0.05f, probe - up * 0.05f, normal) &&
               normal.normalized().y() >= settings.minWalkableY;
    };

    // A horizontal move that slides along what it meets and never gains height.
    auto slideSideways = [&](btVector3 at, btVector3 remaining, unsigned& flags) {
        for (int i = 0; i < kIterations && remaining.length2() > kTiny * kTiny; ++i) {
            const CapsuleSwept s = sweep(at, remaining);
            const btVector3 done = s.end - at;
            at = s.end;
            if (!s.hit) break;
            flags |= kCollidedSides;
            btVector3 n(s.normal.x(), 0.0f, s.normal.z());
            remaining -= done;
            if (n.length2() < kTiny) break;
            n.normalize();
            const btScalar into = remaining.dot(n);
            if (into < 0.0f) remaining -= n * into;
        }
        return at;
    };

    // A fall by `distance` that stops on walkable ground and slides down steeper surfaces.
    // Returns whether it ended on walkable ground; `steep` tells whether it met a too steep
    // surface first.
    auto fall = [&](btVector3& at, btScalar distance, unsigned& flags, bool& steep) {
        steep = false;
        btVector3 remaining(0.0f, -distance, 0.0f);
        for (int i = 0; i < kIterations && remaining.length2() > kTiny * kTiny; ++i) {
            const CapsuleSwept s = sweep(at, remaining);
            remaining -= s.end - at;
            at = s.end;
            if (!s.hit) return false;
            flags |= kCollidedBelow;
            if (walkable(at, s)) return true;
            steep = true;
            const btScalar into = remaining.dot(s.normal);
            if (into < 0.0f) remaining -= s.normal * into;
        }
        return false;
    };

    const btVector3 sideways(motion.x(), 0.0f, motion.z());
    unsigned flags = kCollidedNone;
    bool grounded = false;
    bool steep = false;
    if (motion.y() > 0.0f) {
        const CapsuleSwept s = sweep(pos, btVector3(0.0f, motion.y(), 0.0f));
        pos = s.end;
        if (s.hit) flags |= kCollidedAbove;
    }
    const btScalar down = motion.y() < 0.0f ? -motion.y() : 0.0f;
    if (sideways.length2() > kTiny * kTiny) {
        const btVector3 base = pos;
        const unsigned baseFlags = flags;
        const btScalar lift = settings.stepOffset > 0.0f
                                  ? sweep(pos, up * settings.stepOffset).end.y() - pos.y()
                                  : 0.0f;
        pos = slideSideways(pos + up * lift, sideways, flags);
        grounded = fall(pos, lift + down, flags, steep);
        // A step that lands on a slope too steep to walk is no step: walk at the old height.
        if (lift > 0.0f && steep && !grounded && pos.y() > base.y() + kTiny) {
            flags = baseFlags;
            pos = slideSideways(base, sideways, flags);
            grounded = fall(pos, down, flags, steep);
        }
    } else {
        grounded = fall(pos, down, flags, steep);
    }
    // Standing still on the ground is still standing on it.
    if (!grounded && !(flags & kCollidedBelow) && motion.y() <= 0.0f) {
        const CapsuleSwept probe = sweep(pos, btVector3(0.0f, -2.0f * settings.skin, 0.0f));
        grounded = probe.hit && walkable(pos, probe);
        if (grounded) flags |= kCollidedBelow;
    }
    return {pos, flags, grounded, landedAt};
}

}  // namespace sl
