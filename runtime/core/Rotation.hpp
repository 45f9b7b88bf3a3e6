#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sl {

// The runtime's axes, for every object, camera and scene file: +X right, +Y up, +Z forward.
// That frame is left-handed: looking along +Z with +Y up, +X is to the right. An object's
// forward is its rotation applied to +Z, and a camera looks along its forward.
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Euler angles in degrees as scene files give them: x pitch (about the right axis), y yaw
// (about up), z roll (about forward), applied yaw first, then pitch about the turned X axis,
// then roll about the turned Z axis: q = qY * qX * qZ. Positive pitch turns forward down,
// positive yaw turns it to the right.
[[nodiscard]] glm::quat eulerRotation(const glm::vec3& degrees);

// The Euler angles of `rotation` in the same convention: pitch in [-90, 90], yaw and roll in
// (-180, 180]. At pitch +-90 (gimbal lock) yaw and roll turn about one axis; roll reads 0 and
// yaw holds the whole turn. eulerRotation(eulerDegrees(q)) is q (or -q, the same rotation).
[[nodiscard]] glm::vec3 eulerDegrees(const glm::quat& rotation);

// The rotation whose forward is `forward` and whose up is as near `up` as possible. A zero
// `forward` gives no rotation; a `forward` along `up` (looking straight up or down) gives the
// shortest turn from +Z to it.
[[nodiscard]] glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

// Spherical interpolation from `from` (t = 0) to `to` (t = 1) at constant angular speed, the
// shorter way round; `t` is clamped to [0, 1] and the result is normalised.
[[nodiscard]] glm::quat slerp(const glm::quat& from, const glm::quat& to, float t);

}  // namespace sl
