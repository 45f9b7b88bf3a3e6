// The character controller: walls, steps, slopes and the ground.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <limits>

#include "tests/runtime/physics/PhysicsTestSupport.hpp"

namespace sl::rt_test {
namespace {

// SetUp already starts a runtime. Tests that loop over cases call start() again at the top of each
// pass, so that a case doesn't meet the walls and walker of the one before.
class CharacterControllerTest : public PhysicsFixture {};

TEST_F(CharacterControllerTest, StandsOnTheFloorAndIsGrounded) {
    floor();
    GameObject& w = walker({0, 1, 0});
    // The drop of one unit takes about 0.45 s; 60 steps are 1.2 s, which leaves time to settle.
    steps(60);
    auto* controller = w.getComponent<CharacterController>();
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(w.transform().worldPosition().y, 0.0f, 0.03f);
    EXPECT_TRUE(controller->collisionFlags() & kCollidedBelow);
    const glm::vec3 at = w.transform().worldPosition();
    EXPECT_EQ(controller->move({std::numeric_limits<float>::quiet_NaN(), 0, 0}), kCollidedNone);
    EXPECT_EQ(w.transform().worldPosition(), at) << "a broken motion moves nothing";
}

TEST_F(CharacterControllerTest, RunningIntoAThinWallStopsThereAtEverySpeed) {
    // At 60 units per second a step of 0.02 s covers 1.2 units, twelve times the wall's thickness,
    // so testing only the end position of a move would miss the wall.
    for (const float speed : {2.0f, 12.0f, 60.0f}) {
        start();
        floor();
        box("Wall", {3, 2, 0}, {0.1f, 4, 20});
        GameObject& w = walker({0, 0.05f, 0}, {speed, 0, 0});
        steps(150);
        // The wall's near face is at 2.95; the capsule's radius keeps the centre 0.5 away.
        EXPECT_LT(w.transform().worldPosition().x, 2.45f + 1e-3f) << speed;
        // The lower bound shows that the walker really reached the wall: even at 2 units per
        // second, 150 steps allow 6 units.
        EXPECT_GT(w.transform().worldPosition().x, 2.40f) << speed;
        EXPECT_TRUE(w.getComponent<CharacterController>()->collisionFlags() & kCollidedSides);
    }
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    floor();
    box("Wall", {3, 2, 0}, {0.1f, 4, 40});
    GameObject& w = walker({0, 0.05f, 0}, {12, 0, 6});
    steps(100);  // 2 s: 12 units towards the wall, 12 along it
    EXPECT_LT(w.transform().worldPosition().x, 2.451f);
    EXPECT_NEAR(w.transform().worldPosition().z, 12.0f, 0.3f)
        << "the sideways part is kept in full";
}

TEST_F(CharacterControllerTest, ClimbsAStepBelowTheStepHeightOnly) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    // The heights close in on the limit from both sides, placing it between 0.29 and 0.31. The
    // walker helper leaves stepOffset alone, so this is the controller's default.
    for (const Case c :
         {Case{0.25f, true}, Case{0.29f, true}, Case{0.31f, false}, Case{0.35f, false}}) {
        start();
        floor();
        // A platform from x = 2 to x = 10 whose top is at the step height.
        box("Step", {6, c.stepHeight / 2, 0}, {8, c.stepHeight, 10});
        GameObject& w = walker({0, 0.05f, 0}, {4, 0, 0});
        // 2 s at 4 units per second is at most 8 units, so a walker that climbs is still on the
        // platform, which ends at 10.
        steps(100);
        const glm::vec3 at = w.transform().worldPosition();
        if (c.climbs) {
            EXPECT_GT(at.x, 5.0f) << c.stepHeight;
            EXPECT_NEAR(at.y, c.stepHeight, 0.03f) << c.stepHeight;
        } else {
            // Against the rim: the step's face is at 2, the capsule's radius 0.5.
            EXPECT_LT(at.x, 1.55f) << c.stepHeight;
            EXPECT_NEAR(at.y, 0.0f, 0.03f) << c.stepHeight;
        }
        EXPECT_TRUE(w.getComponent<CharacterController>()->isGrounded()) << c.stepHeight;
    }
}

TEST_F(CharacterControllerTest, WalksUpSlopesUpToTheLimitAndSlidesOffSteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // No slope limit is set on the walker, so these angles place the default between 40 and 50
    // degrees.
    for (const Case c : {Case{20, true}, Case{40, true}, Case{50, false}, Case{70, false}}) {
        start();
        floor();
        // A long ramp rising along +x from x = 2.
        const float a = glm::radians(c.degrees);
        const float length = 20.0f;
        // Half the length along the slope puts the low end at x = 2, and the 0.5 sinks the
        // one-unit-thick box so that its upper face starts at the floor. At 20 degrees that edge
        // is near x = 1.83, y = -0.03, which leaves no lip to step over.
        const glm::vec3 mid{2 + std::cos(a) * length / 2, std::sin(a) * length / 2 - 0.5f, 0};
        box("Ramp", mid, {length, 1, 10}, false, glm::angleAxis(a, glm::vec3(0, 0, 1)));
        GameObject& w = walker({0, 0.05f, 0}, {4, 0, 0});
        steps(150);
        const float y = w.transform().worldPosition().y;
        if (c.climbs)
            EXPECT_GT(y, 1.0f) << c.degrees;
        else
            EXPECT_LT(y, 0.5f) << c.degrees;
    }
}

TEST_F(CharacterControllerTest, SteepSlopeUnderTheFeetSlidesItDown) {
    floor();
    const float a = glm::radians(60.0f);
    box("Ramp", {0, 0, 0}, {10, 1, 10}, false, glm::angleAxis(a, glm::vec3(0, 0, 1)));
    GameObject& w = walker({-1.5f, 3.5f, 0});
    steps(150);
    EXPECT_LT(w.transform().worldPosition().y, 0.5f);
}

TEST_F(CharacterControllerTest, JumpStopsAtTheCeiling) {
    floor();
    box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});
    GameObject& w = walker({0, 0.05f, 0});
    auto* controller = w.getComponent<CharacterController>();
    // Without the component's own motion, the single move below is the only one.
    w.getComponent<Walker>()->setEnabled(false);
    // Asks for 5 units where only 0.95 are free between the head at 2.05 and the ceiling's
    // underside at 3, so the motion has to be cut short within one call.
    const unsigned flags = controller->move({0, 5, 0});
    EXPECT_TRUE(flags & kCollidedAbove);
    // The head (two units above the feet) stays below the ceiling at 3.
    EXPECT_NEAR(w.transform().worldPosition().y, 1.0f, 0.03f);
}

TEST_F(CharacterControllerTest, CrouchingPassesUnderALowBeamAndStaysInItsTrigger) {
    floor();
    box("Beam", {3, 1.75f, 0}, {1, 0.5f, 10});  // underside at 1.5
    GameObject& zone = box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    zone.addComponent<TriggerJournal>();
    GameObject& w = walker({0, 0.05f, 0}, {0, 0, 0});
    steps(5);
    // Taking the events also empties the journal, so the check at the end sees only what comes
    // after the crouch.
    EXPECT_THAT(takeEvents(), testing::ElementsAre("Zone.enter:Walker@1"));
    auto* controller = w.getComponent<CharacterController>();
    // Height and centre change together to keep the feet in place: 0.6 - 1.2 / 2 = 0. With the old
    // centre of 1 the shorter capsule would hang 0.4 above the ground.
    controller->height = 1.2f;
    controller->center = {0, 0.6f, 0};
    controller->applySettings();
    w.getComponent<Walker>()->velocity = {3, 0, 0};
    // 100 steps at 3 units per second are 6 units, well past the beam, which spans x = 2.5 to 3.5.
    // The walk also leaves the zone, but the journal notes entries only.
    steps(100);
    EXPECT_GT(w.transform().worldPosition().x, 4.0f) << "under the beam";
    EXPECT_THAT(takeEvents(), testing::IsEmpty()) << "no second entry for the new shape";
}

TEST_F(CharacterControllerTest, MeshWallBlocksFromBothSides) {
    for (const float side : {-1.0f, 1.0f}) {
        start();
        floor();
        // A one-sided quad, 10 x 4, standing in the xy plane at z = 0.
        GameObject& wall = object("Quad", nullptr, false);
        wall.transform().setLocalPosition({0, 2, 0});
        wall.transform().setLocalScale({10, 4, 1});
        wall.addComponent<MeshRenderer>()->primitive = MeshPrimitive::Quad;
        wall.addComponent<MeshCollider>();
        wall.setActive(true);
        GameObject& w = walker({0, 0.05f, 3 * side}, {0, 0, -12 * side});
        steps(60);
        // Multiplying by side folds both directions into one check: the walker must stay on the
        // side it started from, about a radius away from the quad.
        EXPECT_GT(w.transform().worldPosition().z * side, 0.45f) << side;
        const auto hit = world().raycast({{0, 1, 3 * side}, {0, 0, -side}});
        ASSERT_TRUE(hit) << side;
        EXPECT_NEAR(hit->normal.z, side, 1e-4f) << "the normal faces the ray";
    }
}

TEST_F(CharacterControllerTest, PushedOutOfAWallThatAppearsAroundIt) {
    floor();
    GameObject& w = walker({0, 0.05f, 0});
    steps(2);
    // The wall spans x = 0.2 to 1.2 and the capsule reaches 0.5, an overlap of 0.3. The walker has
    // no velocity of its own, so only being pushed out can bring it to about -0.3.
    box("Wall", {0.7f, 1, 0}, {1, 2, 4});
    steps(3);
    EXPECT_LT(w.transform().worldPosition().x, 0.2f - 0.5f + 0.01f);
}

}  // namespace
}  // namespace sl::rt_test
