/*
 * Checks the arithmetic behind the drawn scene without opening a window: the view matrix made from
 * a camera's world transform, and the meshes made for named primitives. The camera cases send
 * world points through seen and mostly look at signs, since the sign tells which side a point is
 * on. The mesh cases measure the vertices for size and normals, then check that the indices form
 * whole triangles within the vertex list.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/transform.hpp>
#include <string>

#include "apps/strikeline/PrimitiveMesh.hpp"
#include "apps/strikeline/SceneRenderer.hpp"

namespace sl::client {
namespace {

// Where a world point lands in the camera's view: x right, y up, and in front when z < 0.
glm::vec3 seen(const glm::mat4& cameraWorld, glm::vec3 point) {
    // w is 1 so that the camera's position counts; with 0 only its rotation would.
    return glm::vec3(cameraView(cameraWorld) * glm::vec4(point, 1.0f));
}

TEST(CameraView, LooksAlongPlusZWithPlusXToTheRightAndPlusYUp) {
    const glm::mat4 atOrigin(1.0f);
    EXPECT_LT(seen(atOrigin, {0, 0, 5}).z, 0.0f) << "+Z is in front";
    EXPECT_GT(seen(atOrigin, {0, 0, -5}).z, 0.0f) << "-Z is behind";
    EXPECT_GT(seen(atOrigin, {1, 0, 5}).x, 0.0f) << "+X is to the right";
    EXPECT_GT(seen(atOrigin, {0, 1, 5}).y, 0.0f) << "+Y is up";

    // Turned half round about Y and moved back: the main menu's camera at (0, 1.5, -5)
    // unturned sees the figures at the origin in front of it.
    const glm::mat4 menu = glm::translate(glm::vec3(0.0f, 1.5f, -5.0f));
    // The point is 5 ahead of the camera along +Z, and ahead is negative in view space, hence -5.
    EXPECT_NEAR(seen(menu, {0, 1.5f, 0}).z, -5.0f, 1e-5f);
    // The right-hand factor applies first: the camera turns in place, then moves to z = 5. The
    // other order would swing it round to z = -5.
    const glm::mat4 turned =
        glm::translate(glm::vec3(0.0f, 0.0f, 5.0f)) *
        glm::mat4_cast(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    EXPECT_LT(seen(turned, {0, 0, 0}).z, 0.0f);
    EXPECT_GT(seen(turned, {-1, 0, 0}).x, 0.0f) << "turned round, world -X is on the right";
}

TEST(PrimitiveMesh, EachPrimitiveHasItsSizeAndOutwardUnitNormals) {
    struct Case {
        const char* name;
        glm::vec3 min, max;
    };
    // The last row has a name that matches no primitive and expects the size of the cube.
    const Case cases[] = {
        {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {"cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {"plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {"quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
        {"no such primitive", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const MeshData m = makePrimitive(c.name);
        ASSERT_FALSE(m.indices.empty()) << c.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshData::Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
            // Outward: away from the centre (flat faces: not towards it).
            const bool flat = std::string(c.name) == "plane" || std::string(c.name) == "quad";
            if (!flat && glm::length(v.position) > 1e-4f) {
                EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f) << c.name;
            }
        }
        for (std::uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.min[k], 1e-4f) << c.name << " axis " << k;
            EXPECT_NEAR(hi[k], c.max[k], 1e-4f) << c.name << " axis " << k;
        }
    }
}

}  // namespace
}  // namespace sl::client
