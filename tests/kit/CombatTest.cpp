/*
 * Checks how damage finds its receiver when a shot or an explosion reaches a collider. A shot
 * climbs from the collider's object through its parents to the first receiver, while a blast
 * gathers the colliders in its radius and hits each body among them once. The fixture builds a
 * body whose head has a receiver of its own, so the counters on body and head show which of the
 * two was chosen.
 */
#include <vector>

#include "KitWorld.hpp"
#include "kit/combat/Damage.hpp"
#include "kit/combat/DamageTarget.hpp"
#include "kit/weapons/Explosion.hpp"
#include "runtime/core/TypeTable.hpp"

namespace kit::test {
namespace {

// A body part: takes shots (as a head would), not blasts.
class PartProbe : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "KitTestPartProbe";
    int shots = 0;
    void ApplyDamage(float) { ++shots; }
    // Shot damage is the one operation registered here, so a blast finds no blast operation on a
    // probe.
    static void describe(sl::TypeTable<PartProbe>& t) {
        t.operation("ApplyDamage", &PartProbe::ApplyDamage);
    }
};

class CombatTest : public KitWorld {
protected:
    // A target at `at` with two child colliders, the upper one a body part.
    DamageTarget& body(const glm::vec3& at, PartProbe** head = nullptr) {
        // The receiver sits on the root and the colliders on its children, so a hit on the torso
        // has to climb one level to be felt.
        sl::GameObject& root = rt().createObject("Body");
        root.transform().setLocalPosition(at);
        auto* target = root.addComponent<DamageTarget>();
        sl::GameObject& torso = rt().createObject("Torso", &root);
        torso.addComponent<sl::BoxCollider>();
        sl::GameObject& top = rt().createObject("Head", &root);
        top.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
        top.addComponent<sl::SphereCollider>();
        PartProbe* part = top.addComponent<PartProbe>();
        if (head) *head = part;
        return *target;
    }
    Explosion& blast(const glm::vec3& at, float radius, float damage) {
        sl::GameObject& o = rt().createObject("Blast");
        // Inactive while it is set up: the blast goes off on activation, so a radius or damage set
        // later would come too late.
        o.setActive(false);
        o.transform().setLocalPosition(at);
        auto* e = o.addComponent<Explosion>();
        e->radius = radius;
        e->damage = damage;
        o.setActive(true);  // it goes off as it is created
        return *e;
    }
};

TEST_F(CombatTest, AShotReachesTheNearestReceiverUpFromTheColliderHit) {
    start();
    PartProbe* head = nullptr;
    DamageTarget& target = body({0, 0, 0}, &head);
    EXPECT_TRUE(applyShotDamage(*head->gameObject().parent()->child("Torso"), 10.0f));
    EXPECT_EQ(target.hits, 1) << "the torso has no receiver: its body takes it";
    EXPECT_TRUE(applyShotDamage(head->gameObject(), 10.0f));
    EXPECT_EQ(head->shots, 1) << "the head takes it before its body";
    EXPECT_EQ(target.hits, 1);
    // With no receiver on the wall or above it, the call reports false.
    sl::GameObject& wall = rt().createObject("Wall");
    EXPECT_FALSE(applyShotDamage(wall, 10.0f));
}

TEST_F(CombatTest, ABlastHitsEachBodyOnceAsABlastFallingOffWithDistance) {
    start();
    PartProbe* head = nullptr;
    DamageTarget& near = body({0, 0, 1}, &head);
    DamageTarget& far = body({0, 0, 4}, nullptr);
    DamageTarget& outside = body({0, 0, 20}, nullptr);
    frames(1);
    const Explosion& e = blast({0, 0, 0}, 5.0f, 100.0f);
    EXPECT_EQ(e.receivers(), 2);
    EXPECT_EQ(near.explosionHits, 1) << "torso and head reached: the body takes it once";
    EXPECT_EQ(near.hits, 0);
    EXPECT_EQ(head->shots, 0) << "a blast is never a head shot";
    // The fall-off is linear in the distance to the body: 100 * (1 - 1/5) = 80 here and 100 * (1 -
    // 4/5) = 20 for the far one. Taken from the head, 1.41 away, it would be about 72.
    EXPECT_NEAR(near.damageTaken, 80.0f, 1e-3f);
    EXPECT_NEAR(far.damageTaken, 20.0f, 1e-3f);
    EXPECT_EQ(outside.explosionHits, 0);
}

TEST_F(CombatTest, ABlastFallsBackToShotDamageForReceiversWithoutBlasts) {
    start();
    sl::GameObject& o = rt().createObject("Plain");
    o.transform().setLocalPosition({0, 0, 2});
    o.addComponent<sl::BoxCollider>();
    PartProbe* probe = o.addComponent<PartProbe>();
    frames(1);
    (void)blast({0, 0, 0}, 5.0f, 100.0f);
    EXPECT_EQ(probe->shots, 1);
}

}  // namespace
}  // namespace kit::test
