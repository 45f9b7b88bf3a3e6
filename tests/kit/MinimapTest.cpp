/*
 * Checks where a minimap draws its dots and which markers it counts. Each test places a player,
 * some markers and a map, runs frames so the map refreshes, then reads shown and, for positions,
 * dots(). After a change to a marker or to the player's rotation, the map is read again once a
 * further frame has run.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "kit/minimap/Minimap.hpp"
#include "runtime/ui/RectTransform.hpp"
#include "tests/kit/EnemyWorld.hpp"

namespace kit::enemy_test {
namespace {

class MinimapTest : public EnemyWorld {
protected:
    // 200 pixels across for 20 world units from centre to edge: 5 pixels a unit.
    Minimap& minimap() {
        sl::GameObject& o = rt().createObject("Minimap");
        // Half the width, 100 pixels, sets the scale; half the height over 20 units would give 6
        // pixels a unit and miss the expected positions.
        o.addComponent<sl::RectTransform>()->size = {200.0f, 240.0f};
        auto* m = o.addComponent<Minimap>();
        m->worldRadius = 20.0f;
        return *m;
    }
    MinimapMarker& marker(glm::vec3 at) {
        sl::GameObject& o = rt().createObject("Marked");
        o.transform().setLocalPosition(at);
        return *o.addComponent<MinimapMarker>();
    }
};

TEST_F(MinimapTest, DotsAroundThePlayerTurnWithItsView) {
    struct Case {
        const char* name;
        float yaw;  // the player's, degrees; 0 faces +Z
        bool rotateWithView;
        glm::vec2 want;  // the marker 10 units east (+X) and 4 north (+Z) of the player
    };
    // The offset (10, 4) times 5 is (50, 20). Facing east, ahead is +X and right is -Z, so 10
    // units ahead become y 50 and 4 units to the left become x -20.
    const Case cases[] = {
        {"facing north", 0.0f, true, {50.0f, 20.0f}},
        {"facing east", 90.0f, true, {-20.0f, 50.0f}},
        {"facing south", 180.0f, true, {-50.0f, -20.0f}},
        {"facing east, north up", 90.0f, false, {50.0f, 20.0f}},
    };
    Player& p = player({2.0f, 0.0f, 3.0f});
    marker({12.0f, 5.0f, 7.0f});
    marker({2.0f, 0.0f, 24.0f});  // 21 units away: beyond the edge
    Minimap& m = minimap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.gameObject().transform().setLocalRotation(
            glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        m.rotateWithView = c.rotateWithView;
        m.player = &p.gameObject();
        frames(1);
        ASSERT_EQ(m.dots().size(), 1u);
        EXPECT_EQ(m.shown, 1);
        EXPECT_NEAR(m.dots()[0].position.x, c.want.x, 1e-3f);
        EXPECT_NEAR(m.dots()[0].position.y, c.want.y, 1e-3f);
    }
}

TEST_F(MinimapTest, ARemovedOrSwitchedOffMarkerShowsNoMore) {
    player();
    MinimapMarker& a = marker({1.0f, 0.0f, 0.0f});
    MinimapMarker& b = marker({0.0f, 0.0f, 1.0f});
    // The test does not set m.player here, yet both markers are expected to show.
    Minimap& m = minimap();
    frames(1);
    EXPECT_EQ(m.shown, 2);
    b.gameObject().setActive(false);
    frames(1);
    EXPECT_EQ(m.shown, 1);
    // Destroys the marker component alone, not its object.
    rt().destroy(a);
    frames(2);
    EXPECT_EQ(m.shown, 0);
    b.gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(m.shown, 1);
}

}  // namespace
}  // namespace kit::enemy_test
