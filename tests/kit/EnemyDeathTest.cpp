/*
 * Checks what happens when enemies are hurt and die, for both Enemy and EnemyBody, along with how
 * a hit is classed for the tally. Each test builds its objects through the EnemyWorld fixture,
 * applies damage directly or through a BodyPart, steps frames and compares the strings that the
 * kit's hooks pushed into `reports`. That list is shared by a whole test, so the loops that
 * compare its contents clear it at the start of each case. Deaths are reported within the damage
 * call itself, while removal of the marker and the body needs frames to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "kit/combat/CombatTally.hpp"
#include "kit/weapons/Explosion.hpp"
#include "runtime/models/AudioSource.hpp"
#include "tests/kit/EnemyWorld.hpp"

namespace kit::enemy_test {
namespace {

using Reports = std::vector<std::string>;

class EnemyDeath : public EnemyWorld {};

TEST_F(EnemyDeath, ReportsOnceInOrderThenSwitchesOffAndGoesAfterOneAndAHalfSeconds) {
    struct Case {
        bool spawnerZombie;
        Reports want;
    };
    // IsTdm decides the first report: false gives "counted", true gives "zombie". The "kill"
    // report follows in both cases.
    for (const Case& c : {Case{false, {"counted", "kill"}}, Case{true, {"zombie", "kill"}}}) {
        SCOPED_TRACE(c.spawnerZombie ? "spawner zombie" : "counted enemy");
        reports.clear();
        floor();
        Enemy& e = enemy({0.0f, 0.0f, 10.0f});
        e.IsTdm = c.spawnerZombie;
        // Held as Refs because both objects are destroyed during the test; a Ref then tests false,
        // where a plain reference would dangle.
        const sl::Ref<sl::GameObject> body = &e.gameObject();
        const sl::Ref<MinimapMarker> marker = e.marker;
        frames(1);
        // The first 60 leaves 40 of the 100 health, so nothing may be reported yet; the second
        // takes it to -20 and is the death.
        e.ApplyDamage(60.0f);
        EXPECT_TRUE(reports.empty());
        e.ApplyDamage(60.0f);
        EXPECT_EQ(reports, c.want);
        EXPECT_FALSE(e.enabled());
        EXPECT_EQ(e.getComponent<EnemyAI>()->state(), EnemyState::Dead);
        // More hits, and frames with the health below 0, report nothing more.
        e.ApplyDamage(60.0f);
        frames(1);
        EXPECT_EQ(reports, c.want);
        EXPECT_FALSE(marker);
        // One frame has run since the death, and this adds 1.5 s less two frames. At 96 frames to
        // 1.5 s that is 1 + 94 = 95 frames, with the body still there; the two frames below reach
        // 97, by which time it must be gone.
        seconds(1.5 - 2 * kDt);
        EXPECT_TRUE(body);
        frames(2);
        EXPECT_FALSE(body);
        EXPECT_EQ(reports, c.want);
    }
}

TEST_F(EnemyDeath, HealthRunOutFromOutsideIsADeathToo) {
    Enemy& e = enemy({0.0f, 0.0f, 10.0f});
    frames(1);
    // No ApplyDamage call is involved, so the death can only be noticed by the enemy's own frame,
    // which has to run before the reports are checked.
    e.health = 0.0f;
    frames(1);
    EXPECT_EQ(reports, (Reports{"counted", "kill"}));
}

TEST_F(EnemyDeath, ShotsThatAreNoDamageChangeNothing) {
    Enemy& e = enemy({0.0f, 0.0f, 10.0f});
    // All five amounts hit the same enemy, so one that slipped through would show in the final
    // health. NaN needs a case of its own because it compares false with everything, so a bare
    // `amount <= 0` test would not stop it.
    for (float bad : {0.0f, -5.0f, std::nanf(""), INFINITY, -INFINITY}) e.ApplyDamage(bad);
    EXPECT_EQ(e.health, 100.0f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(EnemyDeath, SmokeAndItsMarkArePlacedWithTheirOwnRotationWhenTheGameSaysSo) {
    enum class Answer { Unregistered, No, Yes };
    struct Case {
        Answer answer;
        bool placed;
    };
    for (const Case& c :
         {Case{Answer::Unregistered, false}, Case{Answer::No, false}, Case{Answer::Yes, true}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        int asked = 0;
        KitHooks& hooks = kitHooks(rt());
        // Starts each case without a hook, which also drops the previous case's lambda and its
        // reference to that case's `asked`.
        hooks.deathLeavesMarks = nullptr;
        if (c.answer != Answer::Unregistered)
            hooks.deathLeavesMarks = [&asked, yes = c.answer == Answer::Yes] {
                ++asked;
                return yes;
            };
        Enemy& e = enemy({3.0f, 0.0f, 7.0f});
        // The enemy is turned by 1 radian so that smoke or scorch copying its rotation would fail
        // the checks below; only their position may come from the enemy.
        e.gameObject().transform().setLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
        e.ApplyDamage(500.0f);
        e.ApplyDamage(500.0f);  // the dead are not asked again
        EXPECT_EQ(asked, c.answer == Answer::Unregistered ? 0 : 1);
        sl::GameObject* smoke = rt().findObject("Smoke");
        sl::GameObject* scorch = rt().findObject("Scorch");
        EXPECT_EQ(smoke != nullptr, c.placed);
        EXPECT_EQ(scorch != nullptr, c.placed);
        if (smoke && scorch) {
            EXPECT_EQ(smoke->transform().worldPosition(), glm::vec3(3.0f, 0.0f, 7.0f));
            EXPECT_EQ(scorch->transform().worldPosition(), glm::vec3(3.0f, 0.0f, 7.0f));
            EXPECT_EQ(smoke->transform().localRotation(),
                      glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
            EXPECT_EQ(scorch->transform().localRotation(),
                      glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
            // Both are looked up by name, so leftovers would be found by a case added after this
            // one and make it look as if marks had been placed.
            rt().destroy(*smoke);
            rt().destroy(*scorch);
        }
        frames(1);
    }
}

TEST_F(EnemyDeath, AHeadShotCountsFourTimesOnASoldierAndABlastCountsWhole) {
    floor();
    Enemy& e = enemy({0.0f, 0.0f, 10.0f});
    // The head multiplies by 4: 20 * 4 = 80, which leaves 20 of 100.
    e.gameObject().child("Head")->getComponent<BodyPart>()->ApplyDamage(20.0f);
    EXPECT_FLOAT_EQ(e.health, 20.0f);
    frames(1);
    // A blast 1 unit from its feet: 150 * (1 - 1/5), not four times that through the head.
    Enemy& other = enemy({10.0f, 0.0f, 10.0f}, EnemyKind::Soldier, 500.0f);
    frames(1);
    sl::GameObject& blast = rt().createObject("Blast");
    blast.transform().setLocalPosition({10.0f, 1.0f, 10.0f});
    // The blast goes off as the component is added, so no frame is needed before the checks. The
    // one receiver is the near enemy, counted once although it has two colliders; the first
    // soldier, 10 units away, is beyond the reach of 5.
    auto* explosion = blast.addComponent<Explosion>();
    EXPECT_EQ(explosion->receivers(), 1);
    EXPECT_FLOAT_EQ(other.health, 500.0f - 120.0f);
}

// The fight's tally classes a hit by what the collider belongs to: a body part by its `part`, a
// collider of the enemy's own as its body; a dead enemy's and a wall's are no hit. The damage
// the player takes is kept by the enemy's kind, its name without its number.
TEST_F(EnemyDeath, TheTallyClassesHitsByPartAndDamageByKind) {
    Enemy& soldier = enemy({0.0f, 0.0f, 5.0f});
    // The fixture does not set `part`, so the head and the leg are given theirs here. The torso
    // keeps its default, which the table below expects to count as the body.
    soldier.gameObject().child("Head")->getComponent<BodyPart>()->part = HitPart::Head;
    EnemyBody& b = brute({3.0f, 0.0f, 5.0f});
    b.gameObject().child("Leg")->getComponent<BodyPart>()->part = HitPart::Limb;
    sl::GameObject& wall = box("Wall", {0.0f, 1.0f, 9.0f}, {4.0f, 2.0f, 0.5f}, nullptr);
    struct Case {
        sl::GameObject* hit;
        std::optional<HitPart> part;
    };
    const Case cases[] = {
        {soldier.gameObject().child("Head"), HitPart::Head},
        {soldier.gameObject().child("Body"), HitPart::Body},
        {b.gameObject().child("Torso"), HitPart::Body},
        {b.gameObject().child("Leg"), HitPart::Limb},
        {&wall, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(enemyPartAt(*c.hit), c.part) << c.hit->name();
    soldier.ApplyDamage(500.0f);
    // The same head was classed as Head a moment ago; the owner's death alone turns it into no
    // hit.
    EXPECT_EQ(enemyPartAt(*soldier.gameObject().child("Head")), std::nullopt);

    CombatTally tally;
    // A bare object with no enemy component: its name is all the tally has to go on, and
    // "Soldier3" must share the "soldier" entry, giving 6 + 6 = 12.
    sl::GameObject& third = rt().createObject("Soldier3");
    tally.playerHurt(third, 6.0f);
    tally.playerHurt(b.gameObject(), 18.0f);
    tally.playerHurt(soldier.gameObject(), 6.0f);
    ASSERT_EQ(tally.damage.size(), 2u);
    EXPECT_EQ(tally.damage[0].kind, "soldier");
    EXPECT_FLOAT_EQ(tally.damage[0].amount, 12.0f);
    EXPECT_EQ(tally.damage[1].kind, "brute");
    EXPECT_EQ(tally.lastAttacker, "soldier");
    tally.shot(HitPart::Head);
    // A shot that hits no enemy still raises the shot count, but no hit count.
    tally.shot(std::nullopt);
    EXPECT_EQ(tally.shots, 2);
    EXPECT_EQ(tally.hits[0], 1);
}

class EnemyBodyDamage : public EnemyWorld {};

TEST_F(EnemyBodyDamage, EachPartTakesItsShareOfAShot) {
    struct Case {
        const char* part;
        float left;
    };
    // A shot of 10 is scaled by each part's multiplier: the head takes 10 * 3 = 30, the torso 10
    // and the leg 10 * 0.6 = 6, out of 100.
    for (const Case& c : {Case{"Head", 70.0f}, Case{"Torso", 90.0f}, Case{"Leg", 94.0f}}) {
        SCOPED_TRACE(c.part);
        EnemyBody& b = brute({0.0f, 0.0f, 5.0f});
        b.gameObject().child(c.part)->getComponent<BodyPart>()->ApplyDamage(10.0f);
        EXPECT_FLOAT_EQ(b.hitPoints, c.left);
        rt().destroy(b.gameObject());
        frames(1);
    }
}

TEST_F(EnemyBodyDamage, KillRewardOnceAndTheSpawnerHearsEveryDeadFrameUntilTheBodyGoes) {
    EnemyBody& b = brute({0.0f, 0.0f, 5.0f}, 30.0f);
    const sl::Ref<sl::GameObject> body = &b.gameObject();
    const sl::Ref<MinimapMarker> marker = b.marker;
    frames(1);
    // The damage goes in through the torso, whose multiplier is 1, so the amounts are unscaled: 30
    // - 20 - 20 = -10. The third shot and the blast must leave that figure alone.
    BodyPart& torso = *b.gameObject().child("Torso")->getComponent<BodyPart>();
    torso.ApplyDamage(20.0f);
    torso.ApplyDamage(20.0f);
    torso.ApplyDamage(20.0f);  // on the dead: nothing
    b.ApplyExplosionDamage(50.0f);
    EXPECT_EQ(reports, (Reports{"kill"}));
    EXPECT_FLOAT_EQ(b.hitPoints, -10.0f);
    int deadFrames = 0;
    // The loop ends when the Ref sees the body destroyed; the limit of 1000 keeps a body that
    // never goes from hanging the test.
    while (body && deadFrames < 1000) {
        frames(1);
        ++deadFrames;
        EXPECT_FALSE(marker);
    }
    // Every frame from the first dead one to the one 1.5 s (96 frames) later, in which the
    // body goes, reports.
    EXPECT_EQ(deadFrames, 97);
    EXPECT_EQ(static_cast<int>(reports.size()), 1 + 97);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "zombie"), 97);
    frames(10);
    EXPECT_EQ(static_cast<int>(reports.size()), 1 + 97);
}

TEST_F(EnemyBodyDamage, AHeadShotIsReportedOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* name;
        const char* part;
        bool sound;
        float attackerDistance;  // from the head
        float hitPoints;         // before the shot of 10 (x3 on the head)
        bool blast;              // the hit comes as an explosion
        float chance;            // slow-motion chance
        // `played` covers the sound and the part's reported() flag. `badge` covers the "headShot"
        // report and slow motion, which also depend on the chance, so a kill at chance 0 has the
        // first without the second.
        bool played;
        bool badge;
    };
    const Case cases[] = {
        {"kills, chance 1", "Head", true, 5.0f, 30.0f, false, 1.0f, true, true},
        {"kills, chance 0", "Head", true, 5.0f, 30.0f, false, 0.0f, true, false},
        {"no sound", "Head", false, 5.0f, 30.0f, false, 1.0f, false, false},
        {"does not kill", "Head", true, 5.0f, 31.0f, false, 1.0f, false, false},
        {"15 units away", "Head", true, 15.0f, 30.0f, false, 1.0f, false, false},
        {"just closer", "Head", true, 14.99f, 30.0f, false, 1.0f, true, true},
        {"a blast", "Head", true, 5.0f, 30.0f, true, 1.0f, false, false},
        {"the torso", "Torso", true, 5.0f, 10.0f, false, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        Player& p = player({0.0f, 1.7f - c.attackerDistance, 20.0f});
        // This is the position that counts. At the head's height of 1.7 and straight along z, the
        // distance to the head is exactly attackerDistance, which the pair 14.99 and 15 relies on:
        // the limit itself is already too far.
        p.gameObject().transform().setLocalPosition({0.0f, 1.7f, 20.0f - c.attackerDistance});
        EnemyBody& b = brute({0.0f, 0.0f, 20.0f}, c.hitPoints);
        BodyPart& part = *b.gameObject().child(c.part)->getComponent<BodyPart>();
        if (!c.sound) part.headShotSound.name.clear();
        part.slowMotionChance = c.chance;
        if (c.blast)
            b.ApplyExplosionDamage(30.0f);
        else
            part.ApplyDamage(10.0f);
        // The part may have no AudioSource when nothing was played, so null counts as not played.
        const auto* sound = part.getComponent<sl::AudioSource>();
        EXPECT_EQ(sound && sound->lastOneShot().name == "headshot", c.played);
        EXPECT_EQ(part.reported(), c.played);
        EXPECT_EQ(std::count(reports.begin(), reports.end(), "headShot"), c.badge ? 1 : 0);
        EXPECT_EQ(p.slowMotion(), c.badge);
        // Slow motion from a case with a badge would otherwise carry over into the next one.
        rt().setTimeScale(1.0f);
        rt().destroy(b.gameObject());
        rt().destroy(p.gameObject());
        frames(1);
    }
}

TEST_F(EnemyBodyDamage, AHeadReportsOnceEvenWhenHitAgain) {
    player({0.0f, 0.0f, 15.0f});
    EnemyBody& b = brute({0.0f, 0.0f, 20.0f}, 30.0f);
    BodyPart& head = *b.gameObject().child("Head")->getComponent<BodyPart>();
    head.slowMotionChance = 1.0f;
    head.ApplyDamage(10.0f);
    head.ApplyDamage(10.0f);
    // The first shot took 30 to 0, and the second hit a dead body. From 5, the third takes 30
    // again and kills once more, so "kill" is counted twice while the head, having reported
    // already, stays silent.
    b.hitPoints = 5.0f;  // brought back from outside
    head.ApplyDamage(10.0f);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "headShot"), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "kill"), 2);
}

}  // namespace
}  // namespace kit::enemy_test
