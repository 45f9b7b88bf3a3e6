/*
 * Gathers the static colliders below an object as one world-space triangle list and turns it into
 * a navigation mesh through the runtime's NavMeshCache. Rebuild() keeps the resulting mesh for
 * findPath(), while bake() wants only the cache entry and leaves the component's mesh as it was.
 * Both derive the build settings from the same fields, so equal colliders and fields lead to the
 * same cached mesh.
 */
#include "runtime/navigation/NavMeshSurface.hpp"

#include <fmt/format.h>

#include <glm/mat4x4.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/navigation/NavMeshCache.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/physics/Rigidbody.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

namespace {

// The triangles of the static colliders under `object`, in world space.
struct Geometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::vector<glm::vec3> localVertices;  // scratch
    std::vector<int> localTriangles;

    void add(const glm::mat4& toWorld) {
        // Taken before the new vertices are appended, because local indices count from zero: with
        // 24 vertices already stored, local index 3 becomes 27.
        const int base = static_cast<int>(vertices.size());
        for (const glm::vec3& v : localVertices)
            vertices.push_back(glm::vec3(toWorld * glm::vec4(v, 1.0f)));
        for (int i : localTriangles) triangles.push_back(base + i);
    }
    // A box of `size` around `center`, in the object's local space.
    void addBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size) {
        primitiveTriangles(MeshPrimitive::Cube, localVertices, localTriangles);
        // Scales before shifting: with center 1 and size 4, a corner at 0.5 lands at 3.
        for (glm::vec3& v : localVertices) v = center + v * size;
        add(toWorld);
    }

    // Switched-on objects only; their flags, not activeInHierarchy, which the children of a
    // group being switched on do not have yet. `asOn`: the object counts as switched on.
    void collect(const GameObject& object, bool asOn = false) {
        // Returning here leaves out the whole subtree. The children below are visited without
        // `asOn`, so it excuses only the object the walk starts from.
        if (!object.activeSelf() && !asOn) return;
        const bool moving = object.getComponent<Rigidbody>() != nullptr;
        for (const auto& comp : object.components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || moving || c->isTrigger || !c->enabled()) continue;
            const glm::mat4 toWorld = object.transform().worldMatrix();
            if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
                addBox(toWorld, box->center, box->size);
            } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
                addBox(toWorld, sphere->center, glm::vec3(2.0f * sphere->radius));
            } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
                const float d = 2.0f * capsule->radius;
                // The height counts the round ends, so it is at least the diameter: radius 0.5 and
                // height 0.6 give a box 1 high.
                addBox(toWorld, capsule->center, {d, std::max(capsule->height, d), d});
            } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(c)) {
                if (mesh->meshTriangles(localVertices, localTriangles)) add(toWorld);
            }
        }
        for (const auto& child : object.children()) collect(*child);
    }
};

}  // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::describe(TypeTable<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agentRadius);
    t.field("agentHeight", &NavMeshSurface::agentHeight);
    t.field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
    t.field("agentMaxSlope", &NavMeshSurface::agentMaxSlope);
    t.field("cellSize", &NavMeshSurface::cellSize);
    t.operation("Rebuild", &NavMeshSurface::rebuildOperation);
    t.validate([](const NavMeshSurface& s) { return s.settings().problem(); });
}

NavMeshSettings NavMeshSurface::settings() const {
    NavMeshSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    // Halving keeps the height in range whenever the width is: the smallest cellSize, 0.01, gives
    // 0.005, the smallest cellHeight.
    s.cellHeight = cellSize * 0.5f;
    return s;
}

void NavMeshSurface::onEnable() {
    // A mesh from an earlier enable is kept, so colliders changed since then count only after
    // Rebuild(). After a failed build, the next enable tries again.
    if (!mesh_) (void)Rebuild();
}

bool NavMeshSurface::Rebuild() {
    Geometry geometry;
    geometry.collect(gameObject());
    auto built =
        NavMeshCache::of(runtime()).build(geometry.vertices, geometry.triangles, settings(), log());
    if (!built) {
        // The old mesh goes too, so paths are not answered from outdated geometry. Pointers from
        // mesh() do not outlive a rebuild, whether it succeeds or fails.
        mesh_.reset();
        log().write(
            fmt::format("NavMeshSurface on \"{}\": {}", gameObject().name(), built.error()));
        return false;
    }
    mesh_ = std::move(built).value();
    return true;
}

bool NavMeshSurface::bake() {
    Geometry geometry;
    // The surface's own object may still be switched off at bake time. Counting it as on collects
    // the triangles onEnable() will see later, and so gives the same cache key.
    geometry.collect(gameObject(), true);
    auto built =
        NavMeshCache::of(runtime()).build(geometry.vertices, geometry.triangles, settings(), log());
    if (!built) {
        log().write(
            fmt::format("NavMeshSurface on \"{}\": {}", gameObject().name(), built.error()));
        return false;
    }
    return true;
}

bool NavMeshSurface::findPath(const glm::vec3& from, const glm::vec3& to,
                              std::vector<glm::vec3>& corners) const {
    if (!mesh_) {
        // Cleared so that a caller reusing the vector does not follow the corners of an earlier
        // path.
        corners.clear();
        return false;
    }
    return mesh_->findPath(from, to, corners);
}

}  // namespace sl
