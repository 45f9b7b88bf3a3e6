#include "runtime/core/Rotation.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

namespace sl {

namespace {

// Degrees in (-180, 180], with -0 read as 0. A half turn reads 180 however it was reached,
// even when rounding left it a hair past -180.
float wrapDegrees(double radians) {
    double d = radians * (180.0 / 3.14159265358979323846);
    if (d <= -180.0 + 1e-4) d += 360.0;
    if (d == 0.0) d = 0.0;
    return static_cast<float>(d);
}

}  // namespace

glm::quat eulerRotation(const glm::vec3& degrees) {
    const glm::quat yaw = glm::angleAxis(glm::radians(degrees.y), kUp);
    const glm::quat pitch = glm::angleAxis(glm::radians(degrees.x), kRight);
    const glm::quat roll = glm::angleAxis(glm::radians(degrees.z), kForward);
    return yaw * pitch * roll;
}

glm::vec3 eulerDegrees(const glm::quat& rotation) {
    // In double: near the gimbal edge the float matrix entries lose the digits that matter.
    double w = rotation.w, x = rotation.x, y = rotation.y, z = rotation.z;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n == 0.0 || !std::isfinite(n)) return glm::vec3(0.0f);
    w /= n, x /= n, y /= n, z /= n;

    // Entries of R = Ry * Rx * Rz (row, column): R12 = -sin(pitch), R02 = sin(yaw) cos(pitch),
    // R22 = cos(yaw) cos(pitch), R10 = cos(pitch) sin(roll), R11 = cos(pitch) cos(roll).
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r02 = 2.0 * (x * z + w * y);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r12 = 2.0 * (y * z - w * x);
    const double r20 = 2.0 * (x * z - w * y);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);

    const double cosPitch = std::hypot(r02, r22);
    const double pitch = std::atan2(-r12, cosPitch);
    if (cosPitch < 1e-5) {
        // Gimbal lock: only yaw - roll (pitch +90) or yaw + roll (pitch -90) is defined.
        return {wrapDegrees(pitch), wrapDegrees(std::atan2(-r20, r00)), 0.0f};
    }
    return {wrapDegrees(pitch), wrapDegrees(std::atan2(r02, r22)),
            wrapDegrees(std::atan2(r10, r11))};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (!(length > 0.0f) || !std::isfinite(length)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / length;
    const float upLength = glm::length(up);
    glm::vec3 r = upLength > 0.0f ? glm::cross(up / upLength, f) : glm::vec3(0.0f);
    if (glm::dot(r, r) < 1e-10f) {
        // Along `up`: no roll is preferred, so take the shortest turn from +Z.
        const float cosine = glm::dot(kForward, f);
        if (cosine > 1.0f - 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        if (cosine < -1.0f + 1e-6f) return glm::angleAxis(glm::radians(180.0f), kUp);
        const glm::vec3 axis = glm::normalize(glm::cross(kForward, f));
        return glm::angleAxis(std::acos(std::clamp(cosine, -1.0f, 1.0f)), axis);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
    t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;  // NaN reads as 0
    if (t == 0.0f) return glm::normalize(from);
    // glm's slerp takes the shorter way and falls back to a linear blend for near rotations.
    return glm::normalize(glm::slerp(from, to, t));
}

}  // namespace sl
