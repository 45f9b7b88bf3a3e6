/*
 * Generates the vertices and 16-bit indices of the basic shapes on the CPU. Flat shapes are
 * assembled from quads, while round ones are a profile curve swept about the Y axis.
 * makePrimitive() picks the generator by name. Triangles are wound counter-clockwise as seen from
 * the side their normals point to.
 */
#include "apps/strikeline/PrimitiveMesh.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace sl::client {

namespace {

constexpr float kPi = 3.14159265358979f;

// The corners must run in order round the edge, because the quad is split along a-c. Indices are
// offset by the vertices already present: a cube's second face starts at 4 and adds 4, 5, 6 and 4,
// 6, 7.
void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// Each face has its own four vertices, 24 in all, because a shared corner could carry only one
// normal and the edges would shade as if rounded.
MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

// A surface of revolution about Y: rings from the bottom (index 0) to the top, each with a
// radius and height; normals from the profile. `caps` closes the ends flat (a cylinder).
MeshData revolve(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
                 bool caps) {
    MeshData m;
    constexpr int kSegments = 24;
    const auto rings = static_cast<int>(profile.size());
    // Each ring has 25 vertices for 24 segments. The last repeats the first position, so the index
    // arithmetic below needs no wrap-around.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
            const float c = std::cos(a), si = std::sin(a);
            m.vertices.push_back(
                {{profile[r].x * c, profile[r].y, profile[r].x * si},
                 glm::normalize(glm::vec3(normals[r].x * c, normals[r].y, normals[r].x * si))});
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // i0 and i1 lie on the lower ring, j0 and j1 above them. For r = 0, s = 0 they are 0,
            // 1, 25 and 26, giving triangles 0, 25, 26 and 0, 26, 1.
            const int i0 = r * (kSegments + 1) + s, i1 = i0 + 1;
            const int j0 = i0 + kSegments + 1, j1 = j0 + 1;
            for (int i : {i0, j0, j1, i0, j1, i1})
                m.indices.push_back(static_cast<std::uint16_t>(i));
        }
    if (caps)
        for (int end : {0, rings - 1}) {
            const float y = profile[end].y, rad = profile[end].x;
            const glm::vec3 n(0.0f, end == 0 ? -1.0f : 1.0f, 0.0f);
            // Caps repeat the rim instead of reusing the side's vertices, whose normals point
            // outwards rather than along Y. The centre comes first, then the 25 rim vertices.
            const auto centre = static_cast<std::uint16_t>(m.vertices.size());
            m.vertices.push_back({{0.0f, y, 0.0f}, n});
            for (int s = 0; s <= kSegments; ++s) {
                const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
                m.vertices.push_back({{rad * std::cos(a), y, rad * std::sin(a)}, n});
            }
            for (int s = 0; s < kSegments; ++s) {
                const auto a = static_cast<std::uint16_t>(centre + 1 + s);
                const auto b = static_cast<std::uint16_t>(a + 1);
                // The two ends look in opposite directions, so the order is reversed to keep both
                // wound outwards.
                if (end == 0) {
                    for (auto i : {centre, a, b}) m.indices.push_back(i);
                } else {
                    for (auto i : {centre, b, a}) m.indices.push_back(i);
                }
            }
        }
    return m;
}

// Half a sphere's profile of `radius` centred at height `y`, from angle `from` to `to`
// (radians from the bottom pole).
void arc(std::vector<glm::vec2>& profile, std::vector<glm::vec2>& normals, float radius, float y,
         float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / steps;
        // At t = 0 this is (0, -1), the bottom pole; a quarter turn gives (1, 0), the equator.
        const glm::vec2 n(std::sin(t), -std::cos(t));
        // The sine of kPi as a float comes out slightly below zero, and the clamp keeps the radius
        // at the top pole from going negative.
        profile.push_back({std::max(0.0f, n.x * radius), y + n.y * radius});
        normals.push_back(n);
    }
}

MeshData sphere() {
    std::vector<glm::vec2> p, n;
    // 16 steps make 17 rings; the poles have zero radius, so no caps are needed.
    arc(p, n, 0.5f, 0.0f, 0.0f, kPi, 16);
    return revolve(p, n, false);
}

// Both arcs include their equator, at y = -0.5 and y = 0.5. The strip revolve() makes between
// those two rings is the straight side.
MeshData capsule() {
    std::vector<glm::vec2> p, n;
    arc(p, n, 0.5f, -0.5f, 0.0f, kPi * 0.5f, 8);
    arc(p, n, 0.5f, 0.5f, kPi * 0.5f, kPi, 8);
    return revolve(p, n, false);
}

MeshData cylinder() {
    return revolve({{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 0.0f}}, true);
}

MeshData plane() {
    MeshData m;
    addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    return m;
}

MeshData quad() {
    MeshData m;
    addQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

MeshData makePrimitive(std::string_view name) {
    if (name == "sphere") return sphere();
    if (name == "capsule") return capsule();
    if (name == "cylinder") return cylinder();
    if (name == "plane") return plane();
    if (name == "quad") return quad();
    return cube();
}

}  // namespace sl::client
