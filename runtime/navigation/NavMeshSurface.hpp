#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/navigation/NavMesh.hpp"

namespace sl {

// The navigation mesh of a level: built, when the component is switched on (its level group
// shown), from the static colliders in its object's hierarchy (box and mesh colliders exactly,
// spheres and capsules by their boxes; triggers and colliders on rigid bodies left out).
// Enemies find the active surface with Runtime::findComponent<NavMeshSurface>() and ask it
// for paths. A failed build leaves no mesh and writes a log line. Meshes come through the
// runtime's NavMeshCache: a level shown again takes the mesh it had.
class NavMeshSurface : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshSurface";

    // As NavMeshSettings, whose ranges a scene file is held to; the cells are half as high as
    // they are wide.
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;

    NavMeshSurface();
    ~NavMeshSurface() override;

    // Rebuilds the mesh from the colliders as they are now; false (with a log line) on failure.
    bool Rebuild();
    // Puts the mesh the surface gets when its object is switched on, from the colliders as they
    // are now, into the runtime's NavMeshCache (and its folder) without switching anything on:
    // what the build's bake does ahead of every run. False (with a log line) on failure.
    bool bake();
    // The mesh, or nullptr before a successful build.
    const NavMesh* mesh() const { return mesh_.get(); }
    // See NavMesh::findPath; false with no corners while there is no mesh.
    bool findPath(const glm::vec3& from, const glm::vec3& to,
                  std::vector<glm::vec3>& corners) const;

    // What the mesh is built with, from the fields.
    NavMeshSettings settings() const;

    static void describe(TypeTable<NavMeshSurface>& t);

protected:
    void onEnable() override;

private:
    void rebuildOperation() { (void)Rebuild(); }

    std::unique_ptr<NavMesh> mesh_;
};

}  // namespace sl
