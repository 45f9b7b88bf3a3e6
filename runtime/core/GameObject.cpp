/*
 * Implements the object's lookups by name and path over its own children and components, and hands
 * changes of activity, parent or components to the scene tree, which keeps the hierarchy
 * consistent.
 */
#include "runtime/core/GameObject.hpp"

#include <algorithm>

#include "runtime/core/Runtime.hpp"

namespace sl {

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Set before the refresh, which works from the new flag.
    activeSelf_ = active;
    if (active && dying_) runtime_.tree().reportStaysInactive(*this);
    runtime_.tree().refreshHierarchy(*this);
}

void GameObject::setIkActive(bool active) {
    runtime_.tree().setIkActive(*this, active);
}

GameObject* GameObject::child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// For "A/B" the first turn finds child A and leaves "B"; the second finds B and leaves nothing. An
// empty path gives this object itself.
GameObject* GameObject::descendant(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        at = at->child(path.substr(0, slash));
        if (!at) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    runtime_.tree().setParent(*this, parent, keepWorldPose);
}

std::string GameObject::path() const {
    std::string p = name_;
    // Walks up and prepends: "ShopPanel" becomes "Canvas/ShopPanel".
    for (const GameObject* at = parent_; at; at = at->parent_) p = at->name_ + "/" + p;
    return p;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    // Destroyed components stay listed until their removal, so they are skipped.
    for (const auto& c : components_)
        if (!c->destroyed_ && c->type_->name == typeName) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    return runtime_.tree().addComponent(*this, type);
}

}  // namespace sl
