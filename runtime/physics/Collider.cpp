/*
 * Turns collider components into Bullet shapes and into plain triangles. Switching a component on
 * or off attaches it to the physics world or detaches it, and each makeShape() builds from the
 * current fields with the world scale baked in. The triangle functions give unscaled local
 * geometry: MeshCollider::makeShape() scales it, while the navigation mesh build places it with
 * the object's matrix.
 */
#include "runtime/physics/Collider.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.hpp"
#include "runtime/models/MeshRenderer.hpp"
#include "runtime/physics/BulletMath.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

Collider::Collider() = default;

Collider::~Collider() {
    // Only a runtime torn down without hooks gets here still in the world.
    if (world_) world_->takeOut(*this);
}

void Collider::onEnable() {
    PhysicsWorld::of(runtime()).attach(*this);
}

void Collider::onDisable() {
    if (world_) world_->detach(*this);
}

void Collider::applySettings() {
    if (!world_) return;
    // The local copy keeps the world reachable for attach() even if detach() clears world_.
    PhysicsWorld* world = world_;
    world->detach(*this);
    world->attach(*this);
}

// Multiplies the local scales up to the root axis by axis, ignoring rotations between them. The
// result is never negative, so mirrored objects still get valid sizes: a parent at 2 and a child
// at (1, -3, 1) give (2, 6, 2).
glm::vec3 Collider::worldScale() const {
    glm::vec3 s(1.0f);
    for (const GameObject* o = &gameObject(); o; o = o->parent()) s *= o->transform().localScale();
    return glm::abs(s);
}

void BoxCollider::describe(TypeTable<BoxCollider>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape() {
    // Bullet takes half extents: size (2, 1, 4) at scale 1 becomes (1, 0.5, 2). The minimum keeps
    // a flat box from having no thickness.
    const glm::vec3 half = glm::max(glm::abs(size) * worldScale() * 0.5f, glm::vec3(0.001f));
    return std::make_unique<btBoxShape>(toBt(half));
}

void SphereCollider::describe(TypeTable<SphereCollider>& t) {
    describeCollider(t);
    t.field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape() {
    const glm::vec3 s = worldScale();
    // A sphere has one radius, so the largest axis decides: radius 0.5 at scale (1, 2, 1) becomes
    // 1.
    return std::make_unique<btSphereShape>(
        std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), 0.001f));
}

void CapsuleCollider::describe(TypeTable<CapsuleCollider>& t) {
    describeCollider(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape() {
    const glm::vec3 s = worldScale();
    const float r = std::max(std::abs(radius) * std::max(s.x, s.z), 0.001f);
    const float h = std::abs(height) * s.y;
    // Bullet wants the distance between the cap centres, not the full height: height 2 with radius
    // 0.5 gives 1. A capsule shorter than its caps gets 0 and acts as a sphere.
    return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// [Meshes]

void primitiveTriangles(MeshPrimitive primitive, std::vector<glm::vec3>& vertices,
                        std::vector<int>& indices) {
    vertices.clear();
    indices.clear();
    // Splits a quad along a-c into two triangles. Corners go counter-clockwise seen from the side
    // the face points to; another order would flip its normal. Faces share no vertices, so a box
    // has 24 vertices and 36 indices.
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    if (primitive == MeshPrimitive::Plane || primitive == MeshPrimitive::Quad) {
        // A plane is 10 x 10 units lying in xz; a quad is 1 x 1 standing in xy.
        if (primitive == MeshPrimitive::Plane)
            quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
        else
            quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
        return;
    }
    // The unit cube, or the bounding box of the round primitives (a capsule and a cylinder
    // are two units tall).
    const float h =
        primitive == MeshPrimitive::Capsule || primitive == MeshPrimitive::Cylinder ? 1.0f : 0.5f;
    const float e = 0.5f;
    quad({-e, -h, -e}, {e, -h, -e}, {e, -h, e}, {-e, -h, e});  // bottom
    quad({-e, h, -e}, {-e, h, e}, {e, h, e}, {e, h, -e});      // top
    quad({-e, -h, -e}, {-e, h, -e}, {e, h, -e}, {e, -h, -e});  // back
    quad({-e, -h, e}, {e, -h, e}, {e, h, e}, {-e, h, e});      // front
    quad({-e, -h, -e}, {-e, -h, e}, {-e, h, e}, {-e, h, -e});  // left
    quad({e, -h, -e}, {e, h, -e}, {e, h, e}, {e, -h, e});      // right
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::describe(TypeTable<MeshCollider>& t) {
    describeCollider(t);
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
}

bool MeshCollider::meshTriangles(std::vector<glm::vec3>& outVertices,
                                 std::vector<int>& outIndices) const {
    // Without vertices of its own the collider borrows the renderer's primitive, so round ones
    // come out as their bounding boxes.
    if (vertices.empty()) {
        const auto* renderer = gameObject().getComponent<MeshRenderer>();
        if (!renderer) return false;
        primitiveTriangles(renderer->primitive, outVertices, outIndices);
        return !outIndices.empty();
    }
    // Lists that aren't whole triangles or that point outside the vertices are refused before the
    // outputs are touched, since later users index with them unchecked.
    if (triangles.empty() || triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) return false;
    outVertices = vertices;
    outIndices = triangles;
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape() {
    std::vector<glm::vec3> verts;
    // The indices go straight into the member because Bullet will read them from there.
    if (!meshTriangles(verts, meshIndices_)) {
        log().write(
            fmt::format("MeshCollider on \"{}\" has no usable triangles: it is left out "
                        "of physics",
                        gameObject().name()));
        return nullptr;
    }
    const glm::vec3 scale = worldScale();
    meshVertices_.clear();
    for (const glm::vec3& v : verts) {
        const glm::vec3 s = v * scale;
        meshVertices_.insert(meshVertices_.end(), {s.x, s.y, s.z});
    }
    // Bullet copies neither array, only their addresses and strides. meshVertices_, meshIndices_
    // and meshData_ must therefore outlive the shape and stay unchanged while it is in use.
    meshData_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(meshIndices_.size() / 3), meshIndices_.data(), 3 * sizeof(int),
        static_cast<int>(verts.size()), meshVertices_.data(), 3 * sizeof(float));
    // The constructor builds the bounding tree from the vertices as they are now, so a new scale
    // or new triangles need a new shape.
    return std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true);
}

}  // namespace sl
