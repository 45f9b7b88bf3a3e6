#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/Transform.hpp"

namespace sl {

class Runtime;
class Scene;

// A scene object: name, tag, own active flag, parent and children, transform, components.
// Objects are owned by their parent or, for a root, by their scene; create them through the
// Runtime. Never hold a raw pointer across frames: use Ref<GameObject>.
class GameObject : public Object {
public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject() override;

    Runtime& runtime() const { return runtime_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // The own active flag.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active (and its scene finished loading).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switches the own flag; components get their hooks at once. No-op when unchanged.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // The child with that name, or nullptr.
    GameObject* child(std::string_view name) const;
    // The descendant at a relative path "A/B/C", or nullptr.
    GameObject* descendant(std::string_view path) const;
    // Moves this object under `parent` (nullptr: make it a root of its scene). With
    // `keepWorldPose` its world position, rotation and scale stay (the local pose changes);
    // otherwise the local pose stays. A parent that is this object or one of its descendants
    // is refused (nothing changes).
    void setParent(GameObject* parent, bool keepWorldPose = true);
    Scene* scene() const { return scene_; }
    // The path from its scene root, "Canvas/ShopPanel".
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class C>
    C* getComponent() const {
        for (const auto& c : components_)
            if (auto* typed = componentCast<C>(c.get()); typed && !c->destroyed_) return typed;
        return nullptr;
    }
    template <class C>
    C* getComponentInChildren(bool includeInactive = false) const;
    // The first component whose type name is exactly `typeName`.
    Component* getComponent(std::string_view typeName) const;
    // Adds a new component; if this object is active, its onCreate and onEnable run now.
    template <class C>
    C* addComponent() {
        return static_cast<C*>(addComponent(typeOf<C>()));
    }
    Component* addComponent(const TypeInfo& type);

    // Set by the animator: this object's components get onIkPass after onFrame.
    void setIkActive(bool active);

private:
    friend class Runtime;
    friend class SceneTree;

    Runtime& runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool dying_ = false;  // its destruction is taking effect: no hooks start, no moves
    bool ikActive_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// For object fields that a scene may leave empty: a none reference is skipped / reads as
// inactive.
inline void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}
inline bool activeInHierarchy(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

template <class C>
C* Component::getComponent() const {
    return object_->getComponent<C>();
}

template <class C>
C* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (C* c = getComponent<C>()) return c;
    for (const auto& child : children_)
        if (C* c = child->getComponentInChildren<C>(includeInactive)) return c;
    return nullptr;
}

}  // namespace sl
