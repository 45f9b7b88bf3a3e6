// The kit's numbers are checked when content loads: a gun, the player or an enemy given a
// value no designer would give (a negative damage, a rate of 0, a speed of 3e38) is refused
// with a message naming the file, the object, the component and the field.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/KitTypes.hpp"
#include "runtime/scene/SceneFile.hpp"

namespace kit::test {
namespace {

constexpr const char* kFile = "tests/Probe.json";

// A scene of one object "Thing" with `component` (its type and fields, as scene-file JSON
// members) and a child "Eye" for the player's camera.
std::string sceneWith(const std::string& component) {
    return fmt::format(R"({{"scene": "Probe", "objects": [{{"name": "Thing",
        "components": [{{{}}}], "children": [{{"name": "Eye"}}]}}]}})",
                       component);
}

sl::Result<std::shared_ptr<const sl::SceneFile>> parse(const std::string& component,
                                                       const sl::TemplateLibrary& templates = {}) {
    registerKitTypes();
    return sl::parseSceneFile(sceneWith(component), kFile, templates);
}

TEST(KitContentValidationTest, DefaultsAndShippedKindsOfValuePass) {
    const char* sound[] = {
        R"("type": "Weapon")",
        R"("type": "Weapon", "isGreande": true, "magazine": 0, "magazineSize": 1,
           "reserveAmmo": 0)",
        R"("type": "Weapon", "pellets": 8, "spread": 6.0, "zoomFieldOfView": 0.0)",
        R"("type": "Player", "camera": "Thing/Eye")",
        R"("type": "Enemy")",
        R"("type": "EnemyAI", "hearingRange": 0.0, "fieldOfView": 360.0)",
    };
    for (const char* component : sound) {
        const auto parsed = parse(component);
        EXPECT_TRUE(parsed.ok()) << component << "\n" << parsed.error();
    }
}

TEST(KitContentValidationTest, ValuesNoDesignerWouldGiveAreRefusedNamingTheirField) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;  // as the scene file gives it
        const char* problem;
    };
    const Case cases[] = {
        {"Weapon", "damage", "-50", "damage is -50: it must be above 0 and at most 100000"},
        {"Weapon", "damage", "0", "damage is 0"},
        {"Weapon", "magazineSize", "-1", "magazineSize is -1: it must be from 1 to 10000"},
        {"Weapon", "range", "-1", "range is -1"},
        {"Weapon", "fireRate", "0", "fireRate is 0: it must be above 0"},
        {"Weapon", "reloadTime", "-1", "reloadTime is -1: it must be from 0 to 600"},
        {"Weapon", "reserveAmmo", "2147483647", "reserveAmmo is 2147483647"},
        {"Weapon", "pellets", "0", "pellets is 0"},
        {"Weapon", "magazine", "31", "magazine is 31: a magazine of magazineSize 30 holds no more"},
        {"Player", "hitPoints", "-5", "hitPoints is -5"},
        {"Player", "walkSpeed", "3e38", "walkSpeed is 3e+38"},
        {"Player", "slowMotionScale", "0", "slowMotionScale is 0"},
        {"Enemy", "health", "-5", "health is -5: it must be above 0 and at most 1000000"},
        {"EnemyAI", "chaseSpeed", "3e38", "chaseSpeed is 3e+38: it must be above 0 and at most"},
        {"EnemyAI", "attackInterval", "0", "attackInterval is 0"},
        {"EnemyAI", "attackDamage", "-100", "attackDamage is -100"},
        {"EnemyAI", "attackDamage", "3e38", "attackDamage is 3e+38"},
        {"EnemyAI", "hitChanceNear", "1.5", "hitChanceNear is 1.5: it must be from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}.{} = {}", c.component, c.field, c.value));
        const std::string camera =
            std::string(c.component) == "Player" ? R"(, "camera": "Thing/Eye")" : "";
        const auto parsed = parse(
            fmt::format(R"("type": "{}"{}, "{}": {})", c.component, camera, c.field, c.value));
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find(fmt::format(R"({}: object "Thing", component {}: {})", kFile,
                                                  c.component, c.problem)),
                  std::string::npos)
            << parsed.error();
    }
}

// A gun placed from a template with a bad override is refused with the template's name too.
TEST(KitContentValidationTest, ABadOverrideOfAPlacedTemplateNamesTheTemplate) {
    registerKitTypes();
    sl::TemplateLibrary templates;
    auto gun = sl::parseTemplateFile(
        R"({"template": "gun", "object": {"name": "Gun", "components": [{"type": "Weapon"}]}})",
        "tests/gun.json", templates);
    ASSERT_TRUE(gun.ok()) << gun.error();
    templates["gun"] = gun.value();
    const auto parsed = sl::parseSceneFile(
        R"({"scene": "Probe", "objects": [
            {"template": "gun", "overrides": {":Weapon.damage": -50}}]})",
        kFile, templates);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(
        parsed.error().find(
            R"(tests/Probe.json: object "Gun" (template gun), component Weapon: damage is -50)"),
        std::string::npos)
        << parsed.error();
}

}  // namespace
}  // namespace kit::test
