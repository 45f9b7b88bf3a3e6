// Counts that come from the store grow by saturating: in the kit's yard, a stored 2147483647
// plus bought bullets, a pick-up or a magazine stays 2147483647 instead of wrapping negative.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "ScreenWorld.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponHolder.hpp"
#include "runtime/core/GameObject.hpp"
#include "session/Boot.hpp"
#include "session/bot/BotBody.hpp"
#include "session/bot/BotSkill.hpp"

namespace game::screen_test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// The content's "KitYard" scene after its first frame, over an in-memory store.
struct YardWorld {
    static constexpr float kFrame = 1.0f / 60.0f;
    sl::CaptureLog log;
    sl::MemorySettingsStore store;
    sl::Random random{0};
    sl::ManualWallClock clock{kNewYear2026};
    sl::RecordingDevice device{log};
    game::ScriptedHost host;
    sl::SceneCatalogue scenes;
    std::unique_ptr<sl::Runtime> runtime;

    YardWorld() {
        const sl::Content content = shippedContent();
        const auto* yard = content.catalogue.at(content.catalogue.indexOf("KitYard"));
        if (!yard) {
            ADD_FAILURE() << "the content has no \"KitYard\"";
            return;
        }
        scenes.add("KitYard", yard->build);
        runtime = sl::session::bootGame(sl::Services{log, store, random, clock, device, host},
                                        content, scenes);
        runtime->launch();
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) runtime->frame(kFrame);
    }
    sl::GameObject& player() const { return *runtime->objectAtPath("Player"); }
    kit::WeaponHolder& holder() const { return *player().getComponent<kit::WeaponHolder>(); }
    kit::Weapon& m416() const {
        return *runtime->objectAtPath("Player/Camera/M416")->getComponent<kit::Weapon>();
    }
    // The M416 in hand, its reserve taken from a stored "GiveBullets" at the limit (the
    // bought-bullets rule), kept once "NewBullets" is cleared.
    void m416WithStoredReserve() {
        m416().owned = true;
        holder().SelectWeapon(m416().weaponNumber);
        store.setInt("GiveBullets", kMax);
        store.setInt("NewBullets", 1);
        frames(1);
        store.setInt("NewBullets", 0);
        EXPECT_EQ(m416().reserveAmmo, kMax);
    }
    // Stands the player on the yard's ammunition pick-up (it gives the M416 30 rounds and a
    // grenade) and lets its trigger fire.
    void walkOntoAmmunition() {
        player().transform().setWorldPosition({0.0f, 0.0f, 12.0f});
        frames(3);
    }
};

TEST(CountsAtTheLimit, EveryAdditionToAStoredCountSaturates) {
    struct Case {
        const char* name;
        std::function<void(YardWorld&)> act;
        std::function<int(YardWorld&)> count;
    };
    const Case cases[] = {
        {"bought bullets merge into a stored reserve",
         [](YardWorld& w) {
             w.store.setInt("GiveBullets", kMax);
             w.store.setInt("GiveBullets1", 1);
             w.frames(1);
         },
         [](YardWorld& w) { return w.store.getInt("GiveBullets"); }},
        {"an ammunition pick-up adds to the reserve",
         [](YardWorld& w) {
             w.m416WithStoredReserve();
             w.walkOntoAmmunition();
         },
         [](YardWorld& w) { return w.m416().reserveAmmo; }},
        {"an ammunition pick-up adds a stored grenade",
         [](YardWorld& w) {
             w.store.setInt("grenade", kMax);
             w.walkOntoAmmunition();
         },
         [](YardWorld& w) { return w.store.getInt("grenade"); }},
        {"picking a gun up again adds its ammunition",
         [](YardWorld& w) {
             w.m416WithStoredReserve();
             w.player().transform().setWorldPosition({-3.0f, 0.0f, -2.5f});
             w.frames(1);
             w.holder().PickUp();
             w.frames(1);
         },
         [](YardWorld& w) { return w.m416().reserveAmmo; }},
        {"the bot counts the magazine with the reserve",
         [](YardWorld& w) { w.m416WithStoredReserve(); },
         [](YardWorld& w) {
             bot::BotBody body(*w.runtime, *bot::BotSkill::named("expert"), 1);
             EXPECT_TRUE(body.beginFrame());
             EXPECT_GT(body.magazine(), 0);
             const int rounds = body.rounds();
             body.endFrame();
             return rounds;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YardWorld w;
        ASSERT_TRUE(w.runtime);
        c.act(w);
        EXPECT_EQ(c.count(w), kMax);
    }
}

}  // namespace
}  // namespace game::screen_test
