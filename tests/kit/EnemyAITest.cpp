/*
 * Runs soldiers and zombies through noticing, chasing, striking, giving up and patrolling, and
 * reads the result from the AI's state, its attack and hit counters and the player's hit points. A
 * test lays the ground, places a player and enemies, overrides the AI fields it depends on and
 * then advances whole frames. The random source belongs to the fixture and not to the runtime, so
 * a test that rebuilds the runtime has to reseed it to repeat a run.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/navigation/NavMeshSurface.hpp"
#include "tests/kit/EnemyWorld.hpp"

namespace kit::enemy_test {
namespace {

class EnemyAITest : public EnemyWorld {
protected:
    // A floor under a NavMeshSurface, with a wall across x = 0 from z = -6 to z = 6 when asked.
    sl::GameObject& ground(bool wall) {
        // The floor's top lies at y = 0, where the characters stand. Floor and wall become
        // children of the level before the surface is added, so the geometry is there for the mesh
        // to be made from.
        sl::GameObject& level = rt().createObject("Level");
        box("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, &level);
        if (wall) box("Wall", {0.0f, 1.5f, 0.0f}, {0.4f, 3.0f, 12.0f}, &level);
        level.addComponent<sl::NavMeshSurface>();
        return level;
    }
    EnemyAI& ai(Enemy& e) { return *e.getComponent<EnemyAI>(); }
    // Yaw turns about the Y axis: 0 looks along +Z, 90 along +X and 180 along -Z.
    void face(Enemy& e, float yawDegrees) {
        e.gameObject().transform().setLocalRotation(
            glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    }
};

TEST_F(EnemyAITest, ASoldierNoticesByRangeFieldOfViewAndLineOfSight) {
    struct Case {
        const char* name;
        glm::vec3 soldier;
        float yaw;  // the soldier faces +Z at 0
        float hearing;
        bool wall;
        EnemyState want;
    };
    // The player stands at (3, 0, 0). From (-3, 0, -10) it is 11.7 away, inside both the sight of
    // 20 and the hearing of 12, and 31 degrees off +Z; from z = -30 it is 30.6 away. Hearing needs
    // no clear line, but attacking does, so the soldier that hears through the wall gives chase
    // instead of shooting.
    const Case cases[] = {
        {"in front, in range", {-3.0f, 0.0f, -10.0f}, 0.0f, 0.0f, false, EnemyState::Attack},
        {"in front, beyond sight", {-3.0f, 0.0f, -30.0f}, 0.0f, 0.0f, false, EnemyState::Idle},
        {"behind it", {-3.0f, 0.0f, -10.0f}, 180.0f, 0.0f, false, EnemyState::Idle},
        {"behind it, heard", {-3.0f, 0.0f, -10.0f}, 180.0f, 12.0f, false, EnemyState::Attack},
        {"behind a wall", {-3.0f, 0.0f, 0.0f}, 90.0f, 0.0f, true, EnemyState::Idle},
        {"behind a wall, heard", {-3.0f, 0.0f, 0.0f}, 90.0f, 12.0f, true, EnemyState::Chase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case leaves no player, enemy or wall of the last one to be
        // noticed.
        runtime = std::make_unique<sl::Runtime>(
            sl::Services{log, store, random, clock, device, host}, scenes);
        ground(c.wall);
        Player& p = player({3.0f, 0.0f, 0.0f});
        // Enough health that an attacking soldier cannot end the case by killing the player.
        p.hitPoints = 1e6f;
        Enemy& e = enemy(c.soldier);
        face(e, c.yaw);
        ai(e).sightRange = 20.0f;
        ai(e).hearingRange = c.hearing;
        frames(2);
        EXPECT_EQ(ai(e).state(), c.want);
    }
}

TEST_F(EnemyAITest, ASoldiersHitChanceFallsWithDistance) {
    ground(false);
    Player& p = player({0.0f, 0.0f, 0.0f});
    p.hitPoints = 1e6f;
    Enemy& near = enemy({0.0f, 0.0f, -2.0f});
    Enemy& far = enemy({0.0f, 0.0f, 13.0f});
    // The near soldier looks along +Z at the player already; the far one stands on the other side
    // and has to be turned round.
    face(far, 180.0f);
    for (Enemy* e : {&near, &far}) {
        ai(*e).attackRange = 14.0f;
        ai(*e).attackInterval = 0.05f;
        ai(*e).hitChanceNear = 0.9f;
        ai(*e).hitChanceFar = 0.1f;
        ai(*e).attackDamage = 1.0f;
    }
    // At 64 frames a second an interval of 0.05 s may round up to four frames, 0.0625 s, which
    // still gives about 320 attacks in 20 s. The checks below want more than 300 so that the
    // measured rates mean something.
    seconds(20.0);
    ASSERT_GT(ai(near).attacks, 300);
    ASSERT_GT(ai(far).attacks, 300);
    // Expected rates 0.9 - 0.8 * 2/14 = 0.79 and 0.9 - 0.8 * 13/14 = 0.16.
    const float nearRate = float(ai(near).hits) / float(ai(near).attacks);
    const float farRate = float(ai(far).hits) / float(ai(far).attacks);
    // With some 300 attacks the rate scatters by about 0.023, so 0.06 allows roughly two and a
    // half standard deviations.
    EXPECT_NEAR(nearRate, 0.79f, 0.06f);
    EXPECT_NEAR(farRate, 0.16f, 0.06f);
    // At one point of damage a hit, the health lost must equal the two hit counters together.
    EXPECT_FLOAT_EQ(p.hitPoints, 1e6f - float(ai(near).hits + ai(far).hits));
}

TEST_F(EnemyAITest, AZombieWalksAroundAWallAlongTheMeshAndStrikesWithinReach) {
    ground(true);
    Player& p = player({3.0f, 0.0f, 0.0f});
    p.hitPoints = 1000.0f;
    Enemy& z = enemy({-3.0f, 0.0f, 0.0f}, EnemyKind::Zombie);
    // The wall hides the player, so hearing is what sets the zombie off.
    ai(z).hearingRange = 20.0f;
    ai(z).chaseSpeed = 3.0f;
    ai(z).attackRange = 1.5f;
    ai(z).attackInterval = 1.0f;
    ai(z).attackDamage = 10.0f;
    bool crossedTheWall = false;
    float furthest = 0.0f;  // from the wall's line, along it
    // Twelve seconds at 3 units a second cover 36 units. The way round an end of the wall is at
    // least 13.4, which leaves time for strikes after the arrival.
    for (int i = 0; i < 64 * 12; ++i) {
        frames(1);
        const glm::vec3 at = z.gameObject().transform().worldPosition();
        // The wall reaches 0.2 to either side of x = 0; the wider band also catches a centre that
        // brushes along its face. It is looked at after every frame, since the end position alone
        // would not tell which way the zombie came.
        if (std::abs(at.x) < 0.45f && std::abs(at.z) < 6.0f) crossedTheWall = true;
        furthest = std::max(furthest, std::abs(at.z));
    }
    EXPECT_FALSE(crossedTheWall);
    EXPECT_GT(furthest, 6.0f);  // round an end of the wall
    const glm::vec3 at = z.gameObject().transform().worldPosition();
    EXPECT_LE(glm::distance(glm::vec2(at.x, at.z), glm::vec2(3.0f, 0.0f)), 1.5f + 1e-3f);
    EXPECT_EQ(ai(z).state(), EnemyState::Attack);
    EXPECT_GE(ai(z).hits, 1);
    EXPECT_EQ(ai(z).hits, ai(z).attacks);  // a strike within reach always lands
    EXPECT_FLOAT_EQ(p.hitPoints, 1000.0f - 10.0f * float(ai(z).hits));
}

TEST_F(EnemyAITest, AZombieKeptFromStrikingWaitsBesideThePlayerInsteadOfWalkingIntoIt) {
    floor();
    Player& p = player({0.0f, 0.0f, 0.0f});
    p.hitPoints = 1000.0f;
    // Something at eye height between them: no clear line for a strike.
    box("Beam", {0.0f, 1.6f, 0.6f}, {2.0f, 0.3f, 0.3f});
    // It starts 4 away, within hearing, and is turned to face the player.
    Enemy& z = enemy({0.0f, 0.0f, 4.0f}, EnemyKind::Zombie);
    ai(z).hearingRange = 10.0f;
    ai(z).attackRange = 1.5f;
    face(z, 180.0f);
    seconds(4.0);
    const glm::vec3 at = z.gameObject().transform().worldPosition();
    EXPECT_EQ(ai(z).state(), EnemyState::Chase);
    // It comes closer than its attack range of 1.5, as it has not been able to strike, but stops 1
    // unit short of the player's centre. It stays in Chase because an attack needs the clear line
    // too.
    EXPECT_NEAR(glm::length(glm::vec2(at.x, at.z)), 1.0f, 0.05f);
    EXPECT_EQ(ai(z).attacks, 0);
}

TEST_F(EnemyAITest, AHitAlertsAndALostPlayerIsGivenUpForThePatrol) {
    ground(false);
    Player& p = player({0.0f, 0.0f, 0.0f});
    p.hitPoints = 1e6f;
    Enemy& e = enemy({0.0f, 0.0f, 18.0f});  // facing away, out of hearing
    sl::GameObject& a = rt().createObject("A");
    a.transform().setLocalPosition({0.0f, 0.0f, 18.0f});
    sl::GameObject& b = rt().createObject("B");
    b.transform().setLocalPosition({4.0f, 0.0f, 18.0f});
    // The first point is where the soldier already stands, the second 4 units to its side, so the
    // patrol never brings it nearer the player.
    ai(e).patrolPoints = {&a, &b};
    ai(e).giveUpSeconds = 2.0f;
    ai(e).attackRange = 10.0f;
    frames(2);
    EXPECT_EQ(ai(e).state(), EnemyState::Patrol);
    // The damage is slight; what counts is that being hit gives the player away without sight or
    // hearing.
    e.ApplyDamage(1.0f);
    frames(1);
    EXPECT_EQ(ai(e).state(), EnemyState::Chase);
    // The soldier has to cover 8 units, from 18 away to its attack range of 10.
    seconds(3.0);
    EXPECT_EQ(ai(e).state(), EnemyState::Attack);  // came within range, turned, in sight
    // The player goes; two seconds later the soldier walks its round again.
    p.gameObject().setActive(false);
    // The two waits lie on either side of the 2 seconds: 1.9 s is too early to give up, 2.1 s in
    // all is past it.
    seconds(1.9);
    EXPECT_NE(ai(e).state(), EnemyState::Patrol);
    seconds(0.2);
    EXPECT_EQ(ai(e).state(), EnemyState::Patrol);
    seconds(8.0);
    const glm::vec3 at = e.gameObject().transform().worldPosition();
    // The attack left the soldier about 8 units from the nearer point, so being within 4 of one
    // shows that it walked back.
    EXPECT_LT(std::min(glm::distance(at, a.transform().worldPosition()),
                       glm::distance(at, b.transform().worldPosition())),
              4.0f);
}

TEST_F(EnemyAITest, TheSameFramesGiveTheSameWalkAndTheSameShots) {
    auto run = [&] {
        runtime = std::make_unique<sl::Runtime>(
            sl::Services{log, store, random, clock, device, host}, scenes);
        // The generator outlives the runtime, so without this the second run would go on from
        // where the first left it and draw other shots.
        random.reseed(7);
        ground(true);
        Player& p = player({3.0f, 0.0f, 0.0f});
        p.hitPoints = 1e6f;
        Enemy& z = enemy({-3.0f, 0.0f, 2.0f}, EnemyKind::Zombie);
        ai(z).hearingRange = 20.0f;
        Enemy& s = enemy({8.0f, 0.0f, 9.0f});
        face(s, 180.0f);
        seconds(10.0);
        return std::make_tuple(z.gameObject().transform().worldPosition(),
                               s.gameObject().transform().worldPosition(), ai(s).hits, p.hitPoints);
    };
    // The comparison is exact, positions included: a difference in the last bit of a float fails
    // it.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace kit::enemy_test
