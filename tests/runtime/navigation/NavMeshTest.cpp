// Navigation meshes built from a level's colliders, and paths over them.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "runtime/navigation/NavMeshCache.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/platform/Log.hpp"
#include "tests/runtime/physics/PhysicsTestSupport.hpp"

namespace sl::rt_test {
namespace {

// Tests navigation meshes at three levels: a surface component that builds from box colliders and
// answers path queries, the builder fed raw triangles, and a cache that keeps built meshes in
// memory and in a folder. The fixture's helpers serve the yard tests: one assembles the yard and
// triggers the build, the other checks a returned path against the physics world, so mesh and
// colliders are compared independently. The builder tests expect bad input to come back as an
// error result with a telling message. The cache test is one sequence in which later steps rely on
// the file and log lines left by earlier ones.
class NavMeshTest : public PhysicsFixture {
protected:
    // A switched-off level group of a 20 x 20 yard and walls (centre, size); switched on at
    // the end, which builds its mesh.
    NavMeshSurface& level(std::vector<std::pair<glm::vec3, glm::vec3>> walls) {
        GameObject& group = object("Level", nullptr, false);
        auto& surface = *group.addComponent<NavMeshSurface>();
        // The box is centred at y = -0.5 and is 1 high, so its top, the walking surface, lies at y
        // = 0.
        box("Ground", {0, -0.5f, 0}, {20, 1, 20}).setParent(&group);
        for (const auto& [centre, size] : walls) box("Wall", centre, size).setParent(&group);
        // Activation must come after the ground and walls are parented, since the mesh is built at
        // this moment from what the group then holds.
        group.setActive(true);
        return surface;
    }

    // Whether a walker at the corners' height can go straight from corner to corner.
    void expectClearOfWalls(const std::vector<glm::vec3>& corners, const char* what) {
        for (std::size_t i = 1; i < corners.size(); ++i) {
            // Raising both ends by 0.5 keeps the ray off the ground's top at y = 0 while it still
            // meets walls that stand from 0 to 3.
            const glm::vec3 a = corners[i - 1] + glm::vec3(0, 0.5f, 0);
            const glm::vec3 b = corners[i] + glm::vec3(0, 0.5f, 0);
            const float length = glm::distance(a, b);
            // Two corners at nearly the same place give no usable ray direction, so the pair is
            // skipped.
            if (length < 1e-4f) continue;
            const auto hit = world().raycast({a, b - a, length});
            EXPECT_FALSE(hit) << what << ": corner " << i - 1 << " to " << i << " meets "
                              << (hit ? hit->object->name() : "");
        }
    }
};

TEST_F(NavMeshTest, PathGoesAroundAWall) {
    // The wall covers x from -4 to 4, so the straight line at x = 0 is blocked but both ends leave
    // 6 units of yard.
    NavMeshSurface& surface = level({{{0, 1.5f, 0}, {8, 3, 0.4f}}});
    ASSERT_NE(surface.mesh(), nullptr) << log.lines().back();
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(surface.findPath({0, 0, -5}, {0, 0, 5}, corners));
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the wall";
    EXPECT_NEAR(glm::distance(corners.front(), glm::vec3(0, 0, -5)), 0.0f, 0.3f);
    EXPECT_NEAR(glm::distance(corners.back(), glm::vec3(0, 0, 5)), 0.0f, 0.3f);
    float widest = 0.0f;
    // The absolute value accepts a detour round either end, as both are equally short.
    for (const glm::vec3& c : corners) widest = std::max(widest, std::abs(c.x));
    EXPECT_GE(widest, 4.0f + 0.3f) << "round an end of the wall, clear by the walker's radius";
    expectClearOfWalls(corners, "around");
}

TEST_F(NavMeshTest, PathGoesThroughADoor) {
    // A wall right across the yard with a two-unit door from x = 3 to x = 5.
    NavMeshSurface& surface =
        level({{{-3.5f, 1.5f, 0}, {13, 3, 0.4f}}, {{7.5f, 1.5f, 0}, {5, 3, 0.4f}}});
    std::vector<glm::vec3> corners;
    // Start and goal both lie at x = -5, well away from the door, so the path has to swing aside
    // to reach it.
    ASSERT_TRUE(surface.findPath({-5, 0, -5}, {-5, 0, 5}, corners));
    bool throughDoor = false;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const glm::vec3 a = corners[i - 1], b = corners[i];
        // Segments that stay on one side of the wall are skipped, which also guarantees that b.z -
        // a.z below is not zero.
        if ((a.z < 0) == (b.z < 0)) continue;
        // Linear interpolation: from (x 2, z -1) to (x 6, z 1) the fraction is 1 / 2, giving x =
        // 4, inside the door.
        const float x = a.x + (b.x - a.x) * (-a.z / (b.z - a.z));  // where it crosses z = 0
        // Each crossing overwrites the flag, so the last one decides, and a path that never
        // crosses leaves it false.
        throughDoor = x > 3.0f && x < 5.0f;
    }
    EXPECT_TRUE(throughDoor);
    expectClearOfWalls(corners, "door");
}

TEST_F(NavMeshTest, ClosedWallLeadsAsFarAsItCan) {
    // At 20 wide the wall fills the yard from edge to edge, leaving no way round.
    NavMeshSurface& surface = level({{{0, 1.5f, 0}, {20, 3, 0.4f}}});
    std::vector<glm::vec3> corners;
    // False here means the goal was not reached, yet the corners still hold a partial path, which
    // must end on the starting side.
    EXPECT_FALSE(surface.findPath({0, 0, -5}, {0, 0, 5}, corners));
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(corners.back().z, 0.0f);
    // The goal is far outside the yard, which ends at 10; unlike the blocked case this leaves no
    // partial path, and the corners from the previous call must be cleared.
    EXPECT_FALSE(surface.findPath({0, 0, -5}, {50, 0, 50}, corners)) << "off the mesh";
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavMeshTest, ALevelWithoutGroundHasNoMeshAndSaysWhy) {
    GameObject& group = object("Empty", nullptr, false);
    auto& surface = *group.addComponent<NavMeshSurface>();
    group.setActive(true);
    EXPECT_EQ(surface.mesh(), nullptr);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("NavMeshSurface on \"Empty\""), std::string::npos);
    // Starting with one corner in the list proves that a query without a mesh empties it rather
    // than leaving old data.
    std::vector<glm::vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(surface.findPath({0, 0, 0}, {1, 0, 1}, corners));
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavMeshTest, MalformedTrianglesAreAnError) {
    const std::vector<glm::vec3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // In turn: no triangles at all, a count that is not a multiple of three, and index 3 where the
    // three vertices allow only 0 to 2.
    for (const std::vector<int>& triangles :
         {std::vector<int>{}, std::vector<int>{0, 1}, std::vector<int>{0, 1, 3}}) {
        auto built = NavMesh::build(vertices, triangles, {});
        EXPECT_FALSE(built.ok());
        EXPECT_NE(built.error().find("navigation mesh could not be built"), std::string::npos);
    }
}

TEST_F(NavMeshTest, DegenerateGeometryIsAnErrorNeverACrash) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> vertices;
        const char* error;
    };
    // The wall has x = 0 throughout, so it has no width seen from above; the roof climbs 5 over a
    // run of 1, about 79 degrees. The 0.5 triangle gets past the extent check that stops the 0.05
    // one, but yields no walkable ground.
    const Case cases[] = {
        {"a wall only", {{0, 0, 0}, {0, 3, 0}, {0, 0, 5}}, "no horizontal extent"},
        {"a steep roof only",
         {{0, 0, 0}, {1, 5, 0}, {0, 0, 5}},
         "nothing in the geometry is walkable"},
        {"smaller than a cell", {{0, 0, 0}, {0.05f, 0, 0}, {0, 0, 0.05f}}, "no horizontal extent"},
        {"too small to stand on",
         {{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}},
         "nothing in the geometry is walkable"},
        {"a continent", {{-1e6f, 0, -1e6f}, {1e6f, 0, -1e6f}, {0, 0, 1e6f}}, "too large"},
        {"not a number", {{0, 0, 0}, {std::nanf(""), 0, 0}, {0, 0, 1}}, "not finite"},
    };
    const std::vector<int> triangle{0, 1, 2};
    for (const Case& c : cases) {
        auto built = NavMesh::build(c.vertices, triangle, {});
        ASSERT_FALSE(built.ok()) << c.name;
        EXPECT_NE(built.error().find(c.error), std::string::npos)
            << c.name << ": " << built.error();
    }
}

// Sizes no level has, which would make counts of cells past an int, are refused by name.
TEST_F(NavMeshTest, SizesOutOfRangeAreAnErrorNeverAnOverflow) {
    const std::vector<glm::vec3> vertices{{-10, 0, -10}, {10, 0, -10}, {0, 0, 10}};
    const std::vector<int> triangle{0, 1, 2};
    const float huge = 3e38f;
    struct Case {
        // A pointer to member lets one loop put a bad value into a different setting for each
        // case.
        float NavMeshSettings::*field;
        float value;
        const char* error;
    };
    // 3e38 is still a finite float, just below the maximum of about 3.4e38, so a test for infinity
    // alone would let it through. The expected texts hold both the setting's name and its value.
    const Case cases[] = {
        {&NavMeshSettings::agentHeight, huge, "agentHeight is 3e+38"},
        {&NavMeshSettings::agentRadius, huge, "agentRadius is 3e+38"},
        {&NavMeshSettings::agentMaxClimb, huge, "agentMaxClimb is 3e+38"},
        {&NavMeshSettings::cellSize, 1e-30f, "cellSize is 1e-30"},
        {&NavMeshSettings::cellHeight, 1e-30f, "cellHeight is 1e-30"},
        {&NavMeshSettings::cellSize, std::nanf(""), "cellSize is nan"},
        {&NavMeshSettings::agentHeight, 0.0f, "agentHeight is 0"},
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case keep the earlier bad value out, so just one setting is
        // wrong at a time.
        NavMeshSettings settings;
        settings.*c.field = c.value;
        auto built = NavMesh::build(vertices, triangle, settings);
        ASSERT_FALSE(built.ok()) << c.error;
        EXPECT_NE(built.error().find(c.error), std::string::npos) << built.error();
    }
}

// A kept mesh answers as the one built; a damaged file is built again and replaced; a folder
// that can't be written costs a log line and nothing else.
TEST(NavMeshCacheTest, MeshesAreKeptInMemoryAndAcrossRuns) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sl-navcache-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in place, so it needs a writable string, and
    // the path is taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
    const std::filesystem::path folder = pattern;
    // A 20 x 20 floor with a wall across its middle, open at both ends.
    const std::vector<glm::vec3> vertices{
        {-10, 0, -10}, {10, 0, -10},  {10, 0, 10},    {-10, 0, 10},  {-6, 0, -0.2f}, {6, 0, -0.2f},
        {6, 0, 0.2f},  {-6, 0, 0.2f}, {-6, 3, -0.2f}, {6, 3, -0.2f}, {6, 3, 0.2f},   {-6, 3, 0.2f}};
    // Twelve triangles: two for the floor, two for the wall's top and eight for its sides. Floor
    // and top are wound so that their normals point up, as 0, 2, 1 does.
    const std::vector<int> triangles{0, 2,  1, 0, 3,  2,  8, 10, 9, 8, 11, 10, 4, 9, 5, 4, 8,  9,
                                     6, 11, 7, 6, 10, 11, 5, 10, 6, 5, 9,  10, 7, 8, 4, 7, 11, 8};
    const NavMeshSettings settings;
    CaptureLog log;
    std::vector<glm::vec3> expected, corners;

    NavMeshCache first;
    first.folder = folder;
    auto built = first.build(vertices, triangles, settings, log);
    ASSERT_TRUE(built.ok()) << built.error();
    ASSERT_TRUE(built.value()->findPath({0, 0, -5}, {0, 0, 5}, expected));
    ASSERT_GE(expected.size(), 3u) << "round the wall";
    // Identical input to the same cache object must be answered from memory, so the build count
    // stays at 1.
    auto again = first.build(vertices, triangles, settings, log);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(first.built(), 1);
    EXPECT_EQ(first.fromMemory(), 1);

    // The file name is the key of vertices, triangles and settings as 16 zero-padded hex digits; a
    // key of 255 would give 00000000000000ff.
    const std::filesystem::path file =
        folder / fmt::format("{:016x}.navmesh", NavMeshCache::keyOf(vertices, triangles, settings));
    ASSERT_TRUE(std::filesystem::exists(file));
    // A new cache object starts with nothing in memory, so it can avoid a build only by reading
    // the folder.
    NavMeshCache later;  // a later run
    later.folder = folder;
    auto read = later.build(vertices, triangles, settings, log);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(later.fromFolder(), 1);
    EXPECT_EQ(later.built(), 0);
    ASSERT_TRUE(read.value()->findPath({0, 0, -5}, {0, 0, 5}, corners));
    EXPECT_EQ(corners, expected);

    {  // one byte of the mesh changed
        // Opening for both reading and writing keeps the existing contents; only the fifth byte
        // from the end is replaced and the size stays the same. The block's end closes the stream,
        // so the change is on disk before the next cache reads it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-5, std::ios::end);
        f.put('\x5a');
    }
    NavMeshCache damaged;
    damaged.folder = folder;
    ASSERT_TRUE(damaged.build(vertices, triangles, settings, log).ok());
    EXPECT_EQ(damaged.built(), 1);
    NavMeshCache mended;
    mended.folder = folder;
    ASSERT_TRUE(mended.build(vertices, triangles, settings, log).ok());
    EXPECT_EQ(mended.fromFolder(), 1) << "the damaged file was replaced";
    // Exactly one line shows that the ordinary builds and reads logged nothing; this has to be
    // checked before the blocked cache adds its own line.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("NavMeshCache: " + file.string() +
                             " is not used (damaged); the mesh is built again"));

    NavMeshCache blocked;
    // A path beneath a regular file cannot become a folder, whatever the user's permissions, so
    // keeping the mesh is sure to fail while the build itself succeeds.
    blocked.folder = file / "not-a-folder";
    ASSERT_TRUE(blocked.build(vertices, triangles, settings, log).ok());
    EXPECT_EQ(blocked.built(), 1);
    EXPECT_TRUE(log.contains("NavMeshCache: could not keep a mesh in " + blocked.folder.string()));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sl::rt_test
