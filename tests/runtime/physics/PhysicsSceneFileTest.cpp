// Scene files place colliders, bodies, controllers and navigation surfaces like any component.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/scene/SceneFile.hpp"
#include "tests/runtime/physics/PhysicsTestSupport.hpp"

namespace sl::rt_test {
namespace {

class PhysicsSceneFileTest : public PhysicsFixture {};

// Level starts inactive, so the ground, the ramp and the navigation surface come in only when the
// test activates it. Ground is centred at y = -0.5 and is 1 high, which puts its top at y = 0.
constexpr const char* kYard = R"({"scene": "Yard", "objects": [
  {"name": "Level", "active": false, "components": [{"type": "NavMeshSurface", "agentRadius": 0.5}],
   "children": [
     {"name": "Ground", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
     {"name": "Ramp", "position": [5, 0, 5],
      "components": [{"type": "MeshRenderer", "primitive": "cube"}, {"type": "MeshCollider"}]}]},
  {"name": "Crate", "position": [0, 4, 0],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1], "layer": 3},
                  {"type": "Rigidbody", "mass": 2, "drag": 0.5}]},
  {"name": "Zone", "position": [-5, 1, 0],
   "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]},
  {"name": "Guard", "position": [-5, 0.05, 5],
   "components": [{"type": "CharacterController", "center": [0, 1, 0], "stepOffset": 0.4}]}]})";

TEST_F(PhysicsSceneFileTest, YardFromASceneFileSimulates) {
    auto parsed = parseSceneFile(kYard, "tests/Yard.json", {});
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    scenes.add("Yard", sceneBuilder(parsed.value()));
    start().launch();
    frames(1, kStep);
    GameObject* level = rt().objectAtPath("Level");
    ASSERT_NE(level, nullptr);
    // Until now the crate had no floor under it; the ground has to be active before the 150 steps
    // or the crate falls past it.
    level->setActive(true);
    steps(150);
    // The crate is 1 high and lands on ground at y = 0, so its centre comes to rest at 0.5.
    EXPECT_NEAR(rt().findObject("Crate")->transform().worldPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(rt().findObject("Guard")->getComponent<CharacterController>()->stepOffset, 0.4f);
    // The ray starts at y = 5 over the ramp, whose cube tops out at 0.5, so the hit is 4.5 away;
    // the bare ground would give 5.
    const auto hit = world().raycast({{5, 5, 5}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Ramp") << "the mesh collider takes its renderer's cube";
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    auto* surface = rt().findComponent<NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    // The straight line between the two ends crosses (5, 0, 5), where the ramp stands. Both ends
    // keep clear of the ground's edge: 8 against 10 less the agent radius of 0.5.
    std::vector<glm::vec3> corners;
    EXPECT_TRUE(surface->findPath({-8, 0, -8}, {8, 0, 8}, corners));
}

TEST_F(PhysicsSceneFileTest, WrongFieldKindsAreRejectedByName) {
    const auto parsed = parseSceneFile(R"({"scene": "Bad", "objects": [
      {"name": "Crate", "components": [{"type": "Rigidbody", "mass": "heavy"}]}]})",
                                       "tests/Bad.json", {});
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("Rigidbody"), std::string::npos) << parsed.error();
    EXPECT_NE(parsed.error().find("mass"), std::string::npos) << parsed.error();
}

TEST_F(PhysicsSceneFileTest, NavigationSizesOutOfRangeAreRefusedByName) {
    // The values stay text so that they reach the JSON as written. 3e38 still fits a float, whose
    // largest value is about 3.4e38, so a range check has to refuse it, not an overflow; 1e-30 is
    // above zero and is refused like 0.
    const std::pair<const char*, const char*> cases[] = {
        {"agentHeight", "3e38"}, {"agentHeight", "0"},      {"agentRadius", "3e38"},
        {"agentRadius", "-0.1"}, {"agentMaxClimb", "3e38"}, {"agentMaxSlope", "91"},
        {"cellSize", "1e-30"},   {"cellSize", "0"},         {"cellSize", "1e30"},
    };
    for (const auto& [field, value] : cases) {
        // Doubled braces come out of fmt::format as single ones; the value goes in without quotes,
        // so the parser sees a number.
        const std::string text = fmt::format(
            R"({{"scene": "Nav", "objects": [{{"name": "Level",
                "components": [{{"type": "NavMeshSurface", "{}": {}}}]}}]}})",
            field, value);
        const auto parsed = parseSceneFile(text, "tests/Nav.json", {});
        ASSERT_FALSE(parsed.ok()) << field << " " << value;
        EXPECT_NE(parsed.error().find(fmt::format(
                      "tests/Nav.json: object \"Level\", component NavMeshSurface: {} is", field)),
                  std::string::npos)
            << parsed.error();
    }
}

}  // namespace
}  // namespace sl::rt_test
