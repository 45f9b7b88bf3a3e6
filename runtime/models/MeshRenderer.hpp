#pragma once

#include <array>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/SharedMaterials.hpp"

namespace sl {

enum class MeshPrimitive { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
template <>
struct EnumNames<MeshPrimitive> {
    static constexpr std::array<std::string_view, 6> names{"cube",     "sphere", "capsule",
                                                           "cylinder", "plane",  "quad"};
};

// A mesh made from a primitive, in one colour. Lower render queues draw first: the queue of
// its first shared material when it has one (SharedMaterials), else its own renderQueue.
class MeshRenderer : public Component {
public:
    static constexpr std::string_view kTypeName = "MeshRenderer";
    MeshPrimitive primitive = MeshPrimitive::Cube;
    glm::vec4 color{1.0f};
    int renderQueue = SharedMaterials::kDefaultQueue;
    std::vector<std::string> sharedMaterials;  // material names, shared with other renderers

    int drawQueue() const {
        if (sharedMaterials.empty()) return renderQueue;
        return runtime().shared<SharedMaterials>().renderQueue(sharedMaterials.front());
    }

    static void describe(TypeTable<MeshRenderer>& t) {
        t.field("primitive", &MeshRenderer::primitive);
        t.field("color", &MeshRenderer::color);
        t.field("renderQueue", &MeshRenderer::renderQueue);
        t.field("sharedMaterials", &MeshRenderer::sharedMaterials);
    }
};

}  // namespace sl
