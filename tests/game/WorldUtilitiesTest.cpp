/*
 * Tests small scene components one at a time: a spinning wheel, a particle emitter, a follower,
 * render queues, hand placement and interface sounds. Each test sets up a Yard, a started world
 * with one empty scene, adds objects whose components are filled in before they wake, and then
 * advances the simulated time. Results are read from the neighbouring components, such as
 * transforms, particle systems and animators, or from the log. Time moves only when a test runs
 * frames or seconds, so the expected delays can be bracketed closely.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "ScreenWorld.hpp"
#include "game/play/IK.hpp"
#include "game/play/PlayerFollower.hpp"
#include "game/play/REmitter.hpp"
#include "game/play/SetRenderQueue.hpp"
#include "game/play/SoundManager.hpp"
#include "game/play/WheelMover.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/Animation.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/models/MeshRenderer.hpp"
#include "runtime/models/ParticleSystem.hpp"
#include "runtime/models/SharedMaterials.hpp"

namespace game {
namespace {

// Starts the world in its constructor, so objects are added to a scene that is already running.
// The runtime pointer refers into world and is valid for as long as the Yard.
struct Yard {
    screen_test::ScreenWorld world;
    sl::Runtime* rt = nullptr;
    Yard() {
        world.addScene("Scene", [](sl::Runtime&, sl::Scene&) {});
        rt = &world.start();
    }
    // An object switched off while `setUp` adds and fills its components, then switched on.
    template <class F>
    sl::GameObject& object(const char* name, F setUp) {
        // The object is inactive while setUp runs, so that components wake with their fields
        // already set. If it were active from the start, start-up code could read default values.
        sl::GameObject& o = rt->createObject(name);
        o.setActive(false);
        setUp(o);
        o.setActive(true);
        return o;
    }
};

// A quaternion and its negative are the same rotation, hence the absolute value. A dot product of
// 0.99999 allows a difference of about half a degree.
bool near(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 0.99999f;
}

TEST(WorldUtilitiesTest, AWheelWithEveryAxisTurnsXThenYThenZEachFrame) {
    Yard y;
    auto& wheel = y.object("Wheel", [](sl::GameObject& o) {
        auto* w = o.addComponent<WheelMover>();
        w->X = w->Y = w->Z = true;
    });
    // One frame turns the wheel by 10 degrees about each axis. The expected product applies Y and
    // Z about axes already turned by the steps before, so another order would give a different
    // rotation.
    y.world.frames(1);
    const float step = glm::radians(10.0f);
    const glm::quat expected = glm::angleAxis(step, glm::vec3(1, 0, 0)) *
                               glm::angleAxis(step, glm::vec3(0, 1, 0)) *
                               glm::angleAxis(step, glm::vec3(0, 0, 1));
    EXPECT_TRUE(near(wheel.transform().localRotation(), expected));
}

TEST(WorldUtilitiesTest, EmitterWaitsMinSecWhenMaxSecIsNotAboveIt) {
    // Covers both ways in which the maximum is not above the minimum of 3: equal to it and below
    // it. In both the wait must be 3 seconds.
    for (int maxSec : {3, 2}) {
        SCOPED_TRACE(maxSec);
        Yard y;
        REmitter* emitter = nullptr;
        sl::ParticleSystem* child = nullptr;
        y.object("Fire", [&](sl::GameObject& o) {
            // Playing on awake is switched off here and on the child, so a child that plays was
            // started by the emitter.
            o.addComponent<sl::ParticleSystem>()->playOnAwake = false;
            emitter = o.addComponent<REmitter>();
            emitter->minSec = 3;
            emitter->maxSec = maxSec;
            sl::GameObject& smoke = y.rt->createObject("Smoke");
            smoke.setParent(&o);
            child = smoke.addComponent<sl::ParticleSystem>();
            child->playOnAwake = false;
        });
        y.world.frames(1);
        EXPECT_TRUE(child->isPlaying());
        EXPECT_FALSE(emitter->isReady);
        // Brackets the two waits. The burst still plays after 2.9 s and has stopped by 3.1 s; the
        // pause still holds at 5.9 s and has ended by 6.1 s.
        y.world.run(2.9);
        EXPECT_TRUE(child->isPlaying());
        y.world.run(0.2);
        EXPECT_FALSE(child->isPlaying());
        y.world.run(2.8);
        EXPECT_FALSE(emitter->isReady);
        y.world.run(0.2);
        // Either state is right here, since the regular check may already have begun a new burst
        // in the moment after the pause ended.
        EXPECT_TRUE(emitter->isReady || child->isPlaying());
        // The next check (every 1.5 s) starts the next burst.
        y.world.run(1.5);
        EXPECT_TRUE(child->isPlaying());
    }
}

TEST(WorldUtilitiesTest, TheFollowerAtExactlyThreeUnitsIsNearAndStaysNear) {
    Yard y;
    sl::GameObject& player = y.rt->createObject("Player");
    // The follower stands at the origin, so the distance is exactly 3, the limit itself, which
    // must count as near.
    player.transform().setWorldPosition({0.0f, 0.0f, 3.0f});
    PlayerFollower* follower = nullptr;
    sl::Animation* animation = nullptr;
    y.object("Friend", [&](sl::GameObject& o) {
        animation = o.addComponent<sl::Animation>();
        follower = o.addComponent<PlayerFollower>();
        follower->targetPlayer = &player;
        follower->Idle = "idle";
        follower->Walk = "walk";
    });
    y.world.frames(1);
    EXPECT_EQ(animation->clip, "idle");
    y.world.run(0.1);
    EXPECT_TRUE(follower->isNear);
    EXPECT_EQ(animation->wrapMode, sl::WrapMode::Once);
    EXPECT_TRUE(y.world.logged("Distance: 3"));
    EXPECT_FALSE(y.world.logged("InSide Outer IF"));
    // Near for good: the player walking away is not followed.
    player.transform().setWorldPosition({0.0f, 0.0f, 10.0f});
    // The distance is now 10, beyond the limit, yet the line that marks following stays absent:
    // once isNear is set, the follower no longer reacts to distance.
    y.world.run(0.1);
    EXPECT_FALSE(y.world.logged("InSide Outer IF"));
}

TEST(WorldUtilitiesTest, TheFollowerTurnsTowardsAPlayerInRange) {
    Yard y;
    sl::GameObject& player = y.rt->createObject("Player");
    // The player is off to the side and 4 units higher. The follower must end up facing along +X
    // with no tilt, so the height difference is left out of the turn.
    player.transform().setWorldPosition({10.0f, 4.0f, 0.0f});
    auto& friendObject = y.object("Friend", [&](sl::GameObject& o) {
        o.addComponent<PlayerFollower>()->targetPlayer = &player;
    });
    // The turn takes time, and two seconds are enough for it to settle within the tolerance used
    // below.
    y.world.run(2.0);
    EXPECT_TRUE(y.world.logged("InSide Outer IF"));
    const glm::vec3 forward = friendObject.transform().localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-3f);
}

TEST(WorldUtilitiesTest, RenderQueuesGoToTheSharedMaterialsBothListsHave) {
    Yard y;
    sl::MeshRenderer* other = nullptr;
    y.object("Other", [&](sl::GameObject& o) {
        other = o.addComponent<sl::MeshRenderer>();
        other->sharedMaterials = {"glass"};
    });
    y.object("Window", [&](sl::GameObject& o) {
        o.addComponent<sl::MeshRenderer>()->sharedMaterials = {"frame", "glass"};
        auto* s = o.addComponent<SetRenderQueue>();
        s->queue = 5;
        // Queues pair with materials by position: frame gets 3000, glass gets 3100, and 3200 has
        // no partner and is ignored. The single queue value has no effect, neither here nor on the
        // Unset object, whose material keeps the default.
        s->queues = {3000, 3100, 3200};
    });
    y.object("Unset", [&](sl::GameObject& o) {
        o.addComponent<sl::MeshRenderer>()->sharedMaterials = {"stone"};
        o.addComponent<SetRenderQueue>()->queue = 7;
    });
    y.world.frames(1);
    const auto& materials = y.rt->shared<sl::SharedMaterials>();
    EXPECT_EQ(materials.renderQueue("frame"), 3000);
    EXPECT_EQ(materials.renderQueue("glass"), 3100);
    EXPECT_EQ(materials.renderQueue("stone"), sl::SharedMaterials::kDefaultQueue);
    // Two entries and no third: neither the spare queue nor the stone material may leave a record
    // behind.
    EXPECT_EQ(materials.renderQueues.size(), 2u);
    EXPECT_EQ(other->drawQueue(), 3100);  // shared: the other renderer follows
}

TEST(WorldUtilitiesTest, IkSwitchedOffAfterPlacingTheHandZeroesTheWeights) {
    Yard y;
    sl::GameObject& grip = y.rt->createObject("Grip");
    grip.transform().setWorldPosition({1.0f, 2.0f, 3.0f});
    sl::Animator* animator = nullptr;
    IK* ik = nullptr;
    y.object("Soldier", [&](sl::GameObject& o) {
        animator = o.addComponent<sl::Animator>();
        // Both the animator's and the component's switch are on to begin with. The look-at weight
        // is given a value of its own, to show that placing the hand leaves it alone while
        // switching off clears it.
        animator->ikActive = true;
        animator->lookAtWeight = 0.5f;
        ik = o.addComponent<IK>();
        ik->ikActive = true;
        ik->leftHandObj = &grip;
    });
    y.world.frames(2);
    EXPECT_EQ(animator->handWeight, 1.0f);
    EXPECT_EQ(animator->handRotationWeight, 1.0f);
    EXPECT_EQ(animator->handPosition, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(animator->lookAtWeight, 0.5f);
    // Switching the component off must actively write zeros on the next frame; otherwise the
    // animator would keep pulling the hand to the last grip position.
    ik->ikActive = false;
    y.world.frames(1);
    EXPECT_EQ(animator->handWeight, 0.0f);
    EXPECT_EQ(animator->handRotationWeight, 0.0f);
    EXPECT_EQ(animator->lookAtWeight, 0.0f);
}

TEST(WorldUtilitiesTest, InterfaceSoundsPlayOnceEachOverEachOther) {
    Yard y;
    SoundManager* sounds = nullptr;
    sl::AudioSource* source = nullptr;
    y.object("Shop", [&](sl::GameObject& o) {
        source = o.addComponent<sl::AudioSource>();
        sounds = o.addComponent<SoundManager>();
        sounds->clickSound = sl::AudioClip{"sfx/click"};
        sounds->pickupSound = sl::AudioClip{"sfx/pickup"};
    });
    y.world.frames(1);
    // Both sounds are started with no frame in between. Two plays are counted, so the second does
    // not replace the first, and the last one-shot is the pickup.
    sounds->Click();
    sounds->Pickup();
    EXPECT_EQ(source->plays(), 2);
    EXPECT_EQ(source->lastOneShot(), sl::AudioClip{"sfx/pickup"});
}

}  // namespace
}  // namespace game
