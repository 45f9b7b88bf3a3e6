// Object paths: what a selector and its members reach. Sections:
//   [Resolution]  selectors, members, elements, class fields, objects by path

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/Rotation.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "session/Session.hpp"
#include "session/script/Evaluator.hpp"

namespace sl::script {

// ---------------------------------------------------------------------------------------------
// [Resolution]

Step<GameObject*> Evaluator::objectOf(const Reference& ref) {
    // Follows the reference to its end, then settles on an object: a component stands for the
    // object it sits on. Drag and Press get their targets this way.
    auto node = resolve(ref, ref.members.size());
    if (auto* stop = std::get_if<Stop>(&node)) return *stop;
    // The last member may be a field holding a reference, which resolve leaves as a value. Without
    // this step it would be refused as no object.
    auto target = deref(std::get<Node>(node), ref.text);
    if (auto* stop = std::get_if<Stop>(&target)) return *stop;
    const Node& n = std::get<Node>(target);
    if (auto* c = std::get_if<Component*>(&n)) return &(*c)->gameObject();
    if (auto* obj = std::get_if<GameObject*>(&n); obj && *obj) return *obj;
    return error(fmt::format("{} is not a component or object", ref.text));
}

Step<const sl::ClassField*> Evaluator::classField(const script::ClassField& cf) {
    // The type and the field are looked up separately so that the message can say which of the two
    // is wrong. Reading and assigning class-wide fields both come through here.
    const TypeInfo* type = TypeRegistry::global().find(cf.type);
    if (!type) return error(fmt::format("no component type \"{}\"", cf.type));
    const sl::ClassField* f = type->findClassField(cf.field.name);
    if (!f) return error(fmt::format("{} has no class-wide field \"{}\"", cf.type, cf.field.name));
    return f;
}

Step<Node> Evaluator::selector(const Selector& sel) {
    if (auto* t = std::get_if<ComponentOfType>(&sel)) {
        // An unknown type is an error, as no run could satisfy it. A known type with no matching
        // component is a failure further down, since the game might have made one.
        if (!TypeRegistry::global().find(t->type))
            return error(fmt::format("no component type \"{}\"", t->type));
        int seen = 0;
        for (Component* c : rt_.components()) {
            if (c->type().name != t->type) continue;
            if (t->activeOnly && !c->gameObject().activeInHierarchy()) continue;
            // Indexes start at 0 and count only components that passed both filters. With three of
            // the type and the first on an inactive object, an activeOnly index of 0 gives the
            // second.
            if (seen++ == t->index) return Node(c);
        }
        if (t->activeOnly)
            return failure(fmt::format("no {} on an object active in the hierarchy", t->type));
        return failure(fmt::format("no live {}[{}] in the loaded scenes", t->type, t->index));
    }
    if (auto* p = std::get_if<ObjectAtPath>(&sel)) {
        GameObject* o = objectAt(p->path);
        if (!o) return error(fmt::format("no object at path \"{}\"", p->path));
        return Node(o);
    }
    if (auto* p = std::get_if<ComponentAtPath>(&sel)) {
        if (!TypeRegistry::global().find(p->type))
            return error(fmt::format("no component type \"{}\"", p->type));
        GameObject* o = objectAt(p->path);
        if (!o) return error(fmt::format("no object at path \"{}\"", p->path));
        Component* c = o->getComponent(p->type);
        // The type is known and the object is there, so the missing component is a failure, unlike
        // the two errors before it.
        if (!c) return failure(fmt::format("\"{}\" has no {}", p->path, p->type));
        return Node(c);
    }
    // The remaining alternative. A new kind of selector needs its own branch above, or std::get
    // throws here.
    const auto& cf = std::get<script::ClassField>(sel);
    auto f = classField(cf);
    if (auto* stop = std::get_if<Stop>(&f)) return *stop;
    sl::Value v = std::get<const sl::ClassField*>(f)->get(rt_.shared());
    if (cf.field.index) return element(v, *cf.field.index, cf.field.name);
    return Node(v);
}

Step<Node> Evaluator::element(const sl::Value& v, int index, const std::string& name) {
    const auto* list = v.as<sl::Value::List>();
    // Callers pass the value whatever its kind, so an index on something other than a list ends
    // here.
    if (!list) return error(fmt::format("\"{}\" is not a list", name));
    if (index >= static_cast<int>(list->size()))
        return failure(fmt::format("index {} is past the end of \"{}\" ({} elements)", index, name,
                                   list->size()));
    // The element is copied into the Node, so it stays good after the caller's local list value is
    // gone.
    return Node((*list)[index]);
}

Step<Node> Evaluator::deref(const Node& n, const std::string& text) {
    // Turns a value that holds a reference into the live object or component, and fails on a none
    // reference. Plain values and nodes that are already pointers come back unchanged, so callers
    // still have to deal with a plain value.
    if (auto* v = std::get_if<sl::Value>(&n)) {
        if (auto* o = v->as<Ref<GameObject>>()) {
            if (GameObject* live = o->get()) return Node(live);
            return failure(fmt::format("{}: the reference is none", text));
        }
        if (auto* c = v->as<Ref<Component>>()) {
            if (Component* live = c->get()) return Node(live);
            return failure(fmt::format("{}: the reference is none", text));
        }
    }
    return n;
}

// Walks the first count members, so count must not exceed their number. Reading passes them all;
// assign stops one short to get the holder of the member it sets. The result is not dereferenced,
// which lets valueOf show a none reference as a value.
Step<Node> Evaluator::resolve(const Reference& ref, std::size_t count) {
    auto start = selector(ref.selector);
    if (auto* stop = std::get_if<Stop>(&start)) return *stop;
    Node n = std::get<Node>(start);
    for (std::size_t i = 0; i < count; ++i) {
        auto next = member(n, ref.members[i], ref.text);
        if (auto* stop = std::get_if<Stop>(&next)) return *stop;
        n = std::get<Node>(next);
    }
    return n;
}

Step<Node> Evaluator::member(const Node& at, const Member& m, const std::string& text) {
    // `.exists` reads a none reference as false instead of failing.
    if (m.name == "exists" && !m.index) {
        if (auto* v = std::get_if<sl::Value>(&at)) {
            if (auto* o = v->as<Ref<GameObject>>()) return Node(sl::Value(bool(*o)));
            if (auto* c = v->as<Ref<Component>>()) return Node(sl::Value(bool(*c)));
        }
    }
    // From here on a none reference stops the walk. In door.target.name, target is read as a value
    // and followed here when name is looked up.
    auto holder = deref(at, text);
    if (auto* stop = std::get_if<Stop>(&holder)) return *stop;
    const Node& n = std::get<Node>(holder);
    if (auto* c = std::get_if<Component*>(&n)) {
        // Fields come before the built-in words and component types, so a component's own field
        // called enabled hides the built-in one.
        if (const Field* f = (*c)->type().findField(m.name)) {
            sl::Value v = f->get(**c);
            if (m.index) return element(v, *m.index, m.name);
            return Node(v);
        }
        // The built-in words take no index. A name with one goes on to the search by component
        // type.
        if (!m.index) {
            if (m.name == "enabled") return Node(sl::Value((*c)->enabled()));
            if (m.name == "exists") return Node(sl::Value(true));
            if (m.name == "gameObject") return Node(&(*c)->gameObject());
        }
        // A component type as a member name searches the object and its descendants, not just the
        // object itself.
        if (TypeRegistry::global().find(m.name)) return componentOfType((*c)->gameObject(), m);
        return error(fmt::format("{} has no field, property or component type \"{}\"",
                                 (*c)->type().name, m.name));
    }
    if (auto* o = std::get_if<GameObject*>(&n)) {
        GameObject& obj = **o;
        if (!m.index) {
            // The object's own flag, where visible also depends on its ancestors: under an
            // inactive parent, active can be true while visible is false.
            if (m.name == "active") return Node(sl::Value(obj.activeSelf()));
            if (m.name == "visible") return Node(sl::Value(obj.activeInHierarchy()));
            if (m.name == "exists") return Node(sl::Value(true));
            if (m.name == "name") return Node(sl::Value(obj.name()));
            // World space, as is the rotation below, and the same space assign writes, so a value
            // read from one object can be set on another.
            if (m.name == "position") return Node(sl::Value(obj.transform().worldPosition()));
            if (m.name == "rotation")
                return Node(sl::Value(sl::eulerDegrees(obj.transform().worldRotation())));
            if (m.name == "gameObject") return Node(&obj);
        }
        if (TypeRegistry::global().find(m.name)) return componentOfType(obj, m);
        return error(fmt::format("an object has no property or component type \"{}\"", m.name));
    }
    // References were followed and pointers handled above, so only plain values are left. Their
    // one member is the count of a list.
    const sl::Value& v = std::get<sl::Value>(n);
    if (const auto* list = v.as<sl::Value::List>(); list && m.name == "count" && !m.index)
        return Node(sl::Value(static_cast<int>(list->size())));
    return error(fmt::format("{}: \"{}\" is a plain value with no members", text, m.name));
}

Step<Node> Evaluator::componentOfType(GameObject& at, const Member& m) {
    // A copy, because componentBelow counts it down as it searches; the message below still needs
    // the number as written.
    std::int32_t index = m.index.value_or(0);
    if (Component* c = componentBelow(at, m.name, index)) return Node(c);
    if (m.index)
        return failure(fmt::format("no {}[{}] on \"{}\" or below it", m.name, *m.index, at.path()));
    return failure(fmt::format("no {} on \"{}\" or below it", m.name, at.path()));
}

Step<sl::Value> Evaluator::valueOf(const Reference& ref) {
    auto n = resolve(ref, ref.members.size());
    if (auto* stop = std::get_if<Stop>(&n)) return *stop;
    const Node& node = std::get<Node>(n);
    if (auto* v = std::get_if<sl::Value>(&node)) return *v;
    // Pointers are wrapped as references, so compare, describe and assignment deal with a single
    // type.
    if (auto* o = std::get_if<GameObject*>(&node)) return sl::Value(Ref<GameObject>(*o));
    return sl::Value(Ref<Component>(std::get<Component*>(node)));
}

GameObject* Evaluator::objectOrComponentAt(std::string_view path) const {
    // The whole text is tried first, since an object's own name may contain a colon.
    if (GameObject* o = objectAt(path)) return o;
    const std::size_t colon = path.rfind(':');
    // A slash after the last colon means the colon is part of an object's name higher up, as in
    // A:b/C, and no type suffix. The suffix itself is dropped unchecked: only the object is looked
    // up.
    if (colon == std::string_view::npos || path.find('/', colon) != std::string_view::npos)
        return nullptr;
    return objectAt(path.substr(0, colon));
}

GameObject* Evaluator::objectAt(std::string_view path) const {
    // A full path wins. Only a text without a slash is then tried as a bare name anywhere in the
    // trees.
    if (GameObject* o = rt_.objectAtPath(path)) return o;
    if (path.find('/') != std::string_view::npos) return nullptr;
    // The active scene goes first, so its objects win over survivors of the same name. It may be
    // null when no scene is loaded.
    for (const Scene* scene : {rt_.activeScene(), &rt_.survivors()}) {
        if (!scene) continue;
        for (const auto& root : scene->roots())
            if (GameObject* o = namedBelow(*root, path)) return o;
    }
    return nullptr;
}

GameObject* Evaluator::namedBelow(GameObject& at, std::string_view name) {
    // Depth first, the object before its children, so among several with one name the first in
    // that order is taken.
    if (at.name() == name) return &at;
    for (const auto& child : at.children())
        if (GameObject* o = namedBelow(*child, name)) return o;
    return nullptr;
}

// index is shared by reference through the whole recursion and drops by one per component of the
// type. With index 1, a match on the parent lowers it to 0 and the next match, on a child perhaps,
// is returned. It is spent afterwards, so pass a copy.
Component* Evaluator::componentBelow(GameObject& at, std::string_view type, std::int32_t& index) {
    for (const auto& c : at.components())
        if (c->type().name == type && index-- == 0) return c.get();
    for (const auto& child : at.children())
        if (Component* c = componentBelow(*child, type, index)) return c;
    return nullptr;
}

}  // namespace sl::script
