/*
 * Checks the rotation helpers against the scene's axis convention: Euler angles to quaternion and
 * back, look rotations, and slerp. Rotations are compared by the angle between them, because a
 * quaternion and its negative are the same turn and comparing components would reject correct
 * results. The Euler tests come first and the later ones build on them, since expected rotations
 * are written as angles and converted with eulerRotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>

#include "runtime/core/Rotation.hpp"

namespace sl {
namespace {

// The turn between two rotations in degrees; 0 when they are the same rotation (q or -q).
float degreesBetween(const glm::quat& a, const glm::quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the factor 2 below. Taking its absolute value makes q and -q equal.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // Rounding can push the dot product slightly above 1, where acos would return NaN.
    return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

// Euler angles compared as angles: 180 and -179.999 are near.
void expectAnglesNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    for (int i = 0; i < 3; ++i) {
        // remainder() maps the difference to -180 to 180: 180 against -179.999 differs by 359.999,
        // which becomes -0.001.
        const float d = std::remainder(actual[i] - expected[i], 360.0f);
        EXPECT_NEAR(d, 0.0f, tolerance)
            << "axis " << i << ": " << actual[i] << " for " << expected[i];
    }
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(RotationTest, EulerAnglesFollowTheSceneFileAxes) {
    struct Case {
        const char* name;
        glm::vec3 euler;
        glm::vec3 axis;  // turned
        glm::vec3 expected;
    };
    // Seen from the vector, the turns apply in reverse: roll, then pitch, then yaw. In the last
    // case the roll of 90 takes up to left, and the yaw of 90 then takes left to forward. Any
    // other order would give a different axis.
    const Case cases[] = {
        {"yaw 90 turns forward right", {0, 90, 0}, kForward, kRight},
        {"pitch 90 turns forward down", {90, 0, 0}, kForward, -kUp},
        {"roll 90 turns right to up", {0, 0, 90}, kRight, kUp},
        {"yaw first, then pitch about the turned X", {90, 90, 0}, kForward, -kUp},
        {"yaw first, then roll about the turned Z", {0, 90, 90}, kUp, kForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(eulerRotation(c.euler) * c.axis, c.expected, 1e-5f);
    }
}

TEST(RotationTest, EulerRoundTripsIncludingGimbalEdges) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 read;  // what eulerDegrees gives back
    };
    // Several sets of angles describe one turn, so the second column is the form that is read
    // back. Pitch stays within -90 to 90: 120 becomes 60 with yaw and roll both 180. At a pitch of
    // exactly 90 only yaw - roll matters, so (30, 20) reads as yaw 10 and roll 0; at -90 the sum
    // counts, which gives 50.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 170, -170}, {-30, 170, -170}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, -180, 0}, {0, 180, 0}},         // the range is (-180, 180]
        {{0, 270, 0}, {0, -90, 0}},          //
        {{120, 0, 0}, {60, 180, 180}},       // pitch beyond 90 reads as the same turn
        {{89.5f, 10, 20}, {89.5f, 10, 20}},  // near the edge, still unlocked
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},    // locked: yaw - roll
        {{-90, 30, 20}, {-90, 50, 0}},  // locked: yaw + roll
        {{-90, 0, 0}, {-90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        const glm::quat q = eulerRotation(c.euler);
        const glm::vec3 read = eulerDegrees(q);
        expectAnglesNear(read, c.read, 0.02f);
        // Turning the angles that were read into a rotation again must give the same turn, even
        // where they differ from the ones put in.
        EXPECT_LT(degreesBetween(eulerRotation(read), q), 0.02f);
    }
}

TEST(RotationTest, EulerOfADegenerateQuaternionIsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Neither value describes a rotation: the first has length zero and cannot be normalised, the
    // second holds a NaN. Both must give exact zeros, not NaN angles.
    for (const glm::quat& q : {glm::quat(0, 0, 0, 0), glm::quat(nan, 0, 0, 0)}) {
        EXPECT_EQ(eulerDegrees(q), glm::vec3(0.0f));
    }
    // Not normalised: the rotation it stands for.
    expectAnglesNear(eulerDegrees(eulerRotation({10, 20, 30}) * 3.0f), {10, 20, 30}, 1e-3f);
}

TEST(RotationTest, LookRotationPointsForwardWithUpKept) {
    struct Case {
        const char* name;
        glm::vec3 forward;
        glm::vec3 up;
        glm::vec3 euler;  // expected
    };
    // Neither direction needs unit length, as (5, 0, 0) shows. Positive pitch looks down, so (0,
    // -1, 1) is 45. Where forward is parallel to up, or up is zero, `up` cannot fix the roll and
    // the result has none. A zero forward gives the identity. In the last case up points right,
    // which is a roll of -90.
    const Case cases[] = {
        {"ahead", kForward, kUp, {0, 0, 0}},
        {"right", {5, 0, 0}, kUp, {0, 90, 0}},
        {"behind", -kForward, kUp, {0, 180, 0}},
        {"down the slope", {0, -1, 1}, kUp, {45, 0, 0}},
        {"straight up", kUp, kUp, {-90, 0, 0}},
        {"straight down", -kUp, kUp, {90, 0, 0}},
        {"behind along up", -kForward, kForward, {0, 180, 0}},
        {"zero forward", {0, 0, 0}, kUp, {0, 0, 0}},
        {"zero up", {1, 0, 0}, {0, 0, 0}, {0, 90, 0}},
        {"up given as right: rolled", kForward, kRight, {0, 0, -90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat q = lookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_LT(degreesBetween(q, eulerRotation(c.euler)), 0.01f);
    }
}

TEST(RotationTest, LookRotationOfAnyDirectionIsUprightAndExact) {
    // The directions are not unit length, and the last one is almost straight behind, close to the
    // half turn.
    for (const glm::vec3 forward :
         {glm::vec3(1, 1, 1), glm::vec3(-3, 0.5f, 2), glm::vec3(0, 1e-3f, -1)}) {
        const glm::quat q = lookRotation(forward);
        expectNear(q * kForward, glm::normalize(forward), 1e-5f);
        EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f) << "no roll: right stays level";
        // A level right axis alone would also allow the upside-down pose; this rules it out.
        EXPECT_GT((q * kUp).y, 0.0f);
    }
}

TEST(RotationTest, SlerpEdges) {
    // The constructor takes w first, so this is the identity.
    const glm::quat id(1, 0, 0, 0);
    const glm::quat yaw90 = eulerRotation({0, 90, 0});
    const glm::quat yaw270 = eulerRotation({0, 270, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::quat from, to;
        float t;
        glm::quat expected;
    };
    // yaw 270 is the same turn as -90, so halfway is -45 and not 135. For yaw90 and -yaw90 a plain
    // blend of components would cancel to zero at 0.5, so the signs have to be brought together
    // first. A t outside 0 to 1 is clamped, and NaN counts as 0.
    const Case cases[] = {
        {"t 0 is from", id, yaw90, 0.0f, id},
        {"t 1 is to", id, yaw90, 1.0f, yaw90},
        {"halfway", id, yaw90, 0.5f, eulerRotation({0, 45, 0})},
        {"t below 0 clamps", id, yaw90, -1.0f, id},
        {"t above 1 clamps", id, yaw90, 2.0f, yaw90},
        {"t NaN reads as 0", id, yaw90, nan, id},
        {"opposite signs are one rotation", yaw90, -yaw90, 0.5f, yaw90},
        {"the shorter way round", id, yaw270, 0.5f, eulerRotation({0, -45, 0})},
        {"same rotation", yaw90, yaw90, 0.3f, yaw90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat q = slerp(c.from, c.to, c.t);
        // Checked apart from the angle, because degreesBetween normalises its inputs and would
        // hide a wrong length.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_LT(degreesBetween(q, c.expected), 0.01f);
    }
}

// Both ways round are equally long at 180 degrees, so yaw 90 and yaw -90 are both accepted. The
// test asks for 90 degrees from each end and for an up axis that stays vertical.
TEST(RotationTest, SlerpHalfATurnApartGoesEitherWayButHalfway) {
    const glm::quat id(1, 0, 0, 0);
    const glm::quat yaw180 = eulerRotation({0, 180, 0});
    const glm::quat q = slerp(id, yaw180, 0.5f);
    EXPECT_NEAR(degreesBetween(q, id), 90.0f, 0.01f);
    EXPECT_NEAR(degreesBetween(q, yaw180), 90.0f, 0.01f);
    EXPECT_NEAR(std::fabs((q * kUp).y), 1.0f, 1e-5f) << "about the up axis";
}

TEST(RotationTest, SlerpMovesAtConstantAngularSpeed) {
    const glm::quat from = eulerRotation({10, 20, 30});
    const glm::quat to = eulerRotation({-40, 150, 5});
    const float total = degreesBetween(from, to);
    for (const float t : {0.1f, 0.25f, 0.75f}) {
        SCOPED_TRACE(t);
        // The angle covered must be proportional to t. A normalised linear blend agrees with that
        // at the ends and halfway but not at these values.
        EXPECT_NEAR(degreesBetween(from, slerp(from, to, t)), total * t, 0.01f);
    }
}

}  // namespace
}  // namespace sl
