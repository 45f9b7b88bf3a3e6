#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/models/MeshRenderer.hpp"
#include "runtime/physics/PhysicsLink.hpp"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace sl {

class PhysicsWorld;

// The base of every collider: a shape on its object, in the physics world while the collider
// is enabled and its object active. It is
// - attached to a rigid body when its object has an enabled Rigidbody (the body moves it),
// - a trigger when `isTrigger` is set (it reports bodies and character controllers that enter
//   it, through onTriggerEnter of its object's components; it never blocks anything),
// - static otherwise (level geometry; moving its object moves it at the next physics step).
// The shape takes the object's world scale at the moment the collider enters the world.
class Collider : public Component {
public:
    static constexpr std::string_view kTypeName = "Collider";

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // shape centre in the object's local space
    int layer = 0;           // 0..31: the layer bit this collider is on
    int collisionMask = -1;  // layers it collides with, detects or blocks (bit per layer)

    Collider();
    ~Collider() override;

    // Fields changed while the collider is in the world (its size, layer, trigger flag) take
    // effect through this; it re-enters the world with them.
    void applySettings();

    // The object's world scale applied to the shape's own sizes, for shape builders.
    glm::vec3 worldScale() const;

protected:
    // The fields every collider shares, for the describe of each kind.
    template <class T>
    static void describeCollider(TypeTable<T>& t) {
        t.field("isTrigger", &Collider::isTrigger);
        t.field("center", &Collider::center);
        t.field("layer", &Collider::layer);
        t.field("collisionMask", &Collider::collisionMask);
        t.operation("ApplySettings", &Collider::applySettings);
    }

    void onEnable() override;
    void onDisable() override;

    // A new Bullet shape in the collider's local frame (centre not applied). nullptr when the
    // collider has no usable shape (it then stays out of the world).
    virtual std::unique_ptr<btCollisionShape> makeShape() = 0;
    // Only static colliders may use shapes that cannot move (triangle meshes).
    virtual bool staticOnly() const { return false; }

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;  // set while in the world
    PhysicsLink link_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // static or trigger; none when on a body
    WorldPoseCache pose_;                        // the pose last given to object_
    // Moved since it entered the world: Bullet then keeps it as a kinematic object, among the
    // moving ones, rather than moving it between its trees of resting and moving objects.
    bool moving_ = false;
};

// A box of `size` (local units) around `center`.
class BoxCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    glm::vec3 size{1.0f};

    static void describe(TypeTable<BoxCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape() override;
};

// A sphere of `radius` around `center`; the largest axis of the object's scale applies.
class SphereCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "SphereCollider";
    float radius = 0.5f;

    static void describe(TypeTable<SphereCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape() override;
};

// An upright capsule (along local y) of total `height` and `radius` around `center`.
class CapsuleCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "CapsuleCollider";
    float radius = 0.5f;
    float height = 2.0f;  // end to end, both caps included

    static void describe(TypeTable<CapsuleCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape() override;
};

// Static level geometry as triangles: `vertices` (local) and `triangles` (three vertex indices
// each). With no vertices it takes the shape of its object's MeshRenderer primitive. Static
// only: on an object with a rigid body it stays out of the world, with a log line.
class MeshCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "MeshCollider";
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;

    MeshCollider();
    ~MeshCollider() override;

    // The triangles in use (own lists or the primitive's), in local space; false when the
    // lists are inconsistent (an index out of range, a count not a multiple of three).
    bool meshTriangles(std::vector<glm::vec3>& outVertices, std::vector<int>& outIndices) const;

    static void describe(TypeTable<MeshCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape() override;
    bool staticOnly() const override { return true; }

private:
    // What the Bullet mesh shape points into; lives as long as the shape.
    std::vector<float> meshVertices_;
    std::vector<int> meshIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;
};

// The triangles of a MeshRenderer primitive (cube, plane, quad; the round ones by their
// bounding box), in local space.
void primitiveTriangles(MeshPrimitive primitive, std::vector<glm::vec3>& vertices,
                        std::vector<int>& indices);

}  // namespace sl
