#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/Result.hpp"

class dtNavMesh;
class dtNavMeshQuery;

namespace sl {

// The walker a navigation mesh is built for, and how finely. World units and degrees.
struct NavMeshSettings {
    float agentRadius = 0.4f;     // the mesh keeps this far from walls; 0 to 10
    float agentHeight = 2.0f;     // lowest ceiling passed under; above 0, up to 20
    float agentMaxClimb = 0.4f;   // highest step; 0 to 10
    float agentMaxSlope = 45.0f;  // 0 to 90
    float cellSize = 0.2f;        // horizontal resolution; 0.01 to 10
    float cellHeight = 0.1f;      // 0.005 to 10

    // "" when every value lies in its range above, else the first that does not, by name
    // ("agentHeight is 3e+38: ..."). The ranges keep every size in cells a small integer.
    std::string problem() const;
};

// A navigation mesh on Recast/Detour: the walkable surface of some static triangles, and path
// queries over it. Immutable once built; queries are not thread-safe (one main thread).
class NavMesh {
public:
    // Builds the mesh of the triangles (world space, three vertex indices each). An error when
    // the input is malformed or nothing in it is walkable.
    [[nodiscard]] static Result<std::unique_ptr<NavMesh>> build(std::span<const glm::vec3> vertices,
                                                                std::span<const int> triangles,
                                                                const NavMeshSettings& settings);
    // The mesh from the bytes data() gave for a mesh built before (NavMeshCache). The bytes
    // are outside input: unless they are a tile build() could have made (every count held
    // against their size, every index against its array) they never reach Detour, and the
    // error says what is wrong; also an error when Detour refuses them.
    [[nodiscard]] static Result<std::unique_ptr<NavMesh>> fromData(
        std::span<const unsigned char> data);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The corners of a walk from `from` to `to` along the mesh, both ends included, into
    // `corners` (cleared first; its storage is reused). Returns true when the walk reaches
    // `to`; false when either end is off the mesh (corners empty) or `to` cannot be reached
    // (corners lead to the nearest reachable point).
    bool findPath(const glm::vec3& from, const glm::vec3& to,
                  std::vector<glm::vec3>& corners) const;
    // The nearest point on the mesh within `reach` (horizontally; twice that vertically).
    std::optional<glm::vec3> nearestPoint(const glm::vec3& point, float reach = 2.0f) const;
    int polygonCount() const;
    // Paths asked for since the mesh was built, for benchmarks and tools.
    std::uint64_t pathQueries() const { return pathQueries_; }
    // The mesh as Detour's bytes, as built: what fromData() takes back.
    const std::vector<unsigned char>& data() const { return data_; }

private:
    NavMesh();
    struct Query;

    [[nodiscard]] static Result<std::unique_ptr<NavMesh>> start(std::vector<unsigned char> data);

    dtNavMesh* mesh_ = nullptr;        // owned (Detour's allocator)
    std::vector<unsigned char> data_;  // the tile's bytes before Detour patched its own copy
    std::unique_ptr<Query> query_;
    mutable std::uint64_t pathQueries_ = 0;
};

}  // namespace sl
