#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

namespace sl::client {

// A triangle mesh in model space: positions with unit normals pointing outwards. Triangles are
// meant to be drawn from both sides.
struct MeshData {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The primitives a MeshRenderer names, in the usual sizes: "cube" 1 x 1 x 1, "sphere" 1 across,
// "capsule" and "cylinder" 2 tall and 1 across (along Y), "plane" 10 x 10 facing +Y, "quad"
// 1 x 1 facing -Z; all centred on the origin. Any other name is a cube.
MeshData makePrimitive(std::string_view name);

// The primitive names, in the order of MeshPrimitive.
inline constexpr std::string_view kPrimitiveNames[] = {"cube",     "sphere", "capsule",
                                                       "cylinder", "plane",  "quad"};

}  // namespace sl::client
