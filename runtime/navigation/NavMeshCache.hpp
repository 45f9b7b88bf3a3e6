#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "runtime/core/Result.hpp"
#include "runtime/navigation/NavMesh.hpp"

namespace sl {

class Log;
class Runtime;

// Built navigation meshes, kept by what they were built from (the triangles and the settings),
// so that a level loaded again, in this run or in a later one, does not build its mesh again.
// In memory for the life of the runtime; in `folder` across runs when one is set (one file a
// mesh, "<digest>.navmesh", written whole under another name and then renamed, so runs side by
// side never read half a file). A file that is damaged, of another format or of other input is
// ignored and replaced, with a log line that says why (its mesh data are checked as Detour
// would lay them out before Detour sees them); a folder that can't be written costs a log line
// and nothing else.
class NavMeshCache {
public:
    // The runtime's cache (Runtime::shared): what NavMeshSurface builds through.
    static NavMeshCache& of(Runtime& runtime);

    // Where meshes are kept between runs; empty (the default): in memory only.
    std::filesystem::path folder;

    // The folder the build bakes the content's meshes into ("navmesh" in the build tree; every
    // program keeps its meshes there unless told otherwise). A level changed since the bake has
    // another digest: its mesh is built on first use and kept there beside the others.
    static std::filesystem::path bakedFolder();

    // The mesh of these triangles: from memory, from the folder, or built (and then kept).
    [[nodiscard]] Result<std::unique_ptr<NavMesh>> build(std::span<const glm::vec3> vertices,
                                                         std::span<const int> triangles,
                                                         const NavMeshSettings& settings, Log& log);

    // What a mesh is kept under: a digest of the input, the settings and the mesh format.
    static std::uint64_t keyOf(std::span<const glm::vec3> vertices, std::span<const int> triangles,
                               const NavMeshSettings& settings);

    int built() const { return built_; }            // meshes built from triangles
    int fromMemory() const { return fromMemory_; }  // meshes taken from memory
    int fromFolder() const { return fromFolder_; }  // meshes read from the folder

private:
    std::filesystem::path fileOf(std::uint64_t key) const;
    std::unique_ptr<NavMesh> read(std::uint64_t key, Log& log) const;
    void write(std::uint64_t key, const std::vector<unsigned char>& data, Log& log) const;

    std::map<std::uint64_t, std::vector<unsigned char>> kept_;
    int built_ = 0;
    int fromMemory_ = 0;
    int fromFolder_ = 0;
};

}  // namespace sl
