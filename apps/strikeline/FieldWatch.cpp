/*
 * Logs chosen game values whenever they change. The constructor splits each name into a record,
 * and each check turns the current value into text and compares it with the text last logged, so a
 * value that changes and returns between two checks goes unnoticed. Names should pass valid()
 * first, because the constructor splits them without checking their form.
 */
#include "apps/strikeline/FieldWatch.hpp"

#include <fmt/format.h>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/TypeTable.hpp"
#include "runtime/platform/Log.hpp"

namespace sl::client {

namespace {

constexpr std::string_view kScene = "scene";
constexpr std::string_view kVisible = ".visible";

// Depth first: an object's own components come before its children's, and a whole child branch
// before the next sibling. The type name must match exactly.
const Component* firstOfType(const GameObject& at, std::string_view type) {
    for (const auto& c : at.components())
        if (c->type().name == type) return c.get();
    for (const auto& child : at.children())
        if (const Component* c = firstOfType(*child, type)) return c;
    return nullptr;
}

std::string textOf(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Bool:
            return *v.as<bool>() ? "true" : "false";
        case ValueKind::Int:
            return std::to_string(*v.as<int>());
        case ValueKind::Float:
            // Six significant digits, so a smaller change gives the same text and is not logged:
            // 0.1234567 and 0.1234569 both read 0.123457.
            return fmt::format("{:g}", *v.as<float>());
        case ValueKind::String:
            // The quotes keep a string holding none or true apart from a missing component or a
            // bool.
            return '"' + *v.as<std::string>() + '"';
        default:
            return "(a value of another kind)";
    }
}

}  // namespace

FieldWatch::FieldWatch(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name == kScene) {
            // The empty field marks the scene entry; check() tests for it first.
            watched_.push_back({name, {}, false, {}, false});
            continue;
        }
        if (name.starts_with('@')) {
            // Cuts the leading @ and the suffix by length: "@Door.visible" has 13 characters, and
            // 13 - 1 - 8 leaves the 4 of "Door".
            watched_.push_back(
                {name.substr(1, name.size() - 1 - kVisible.size()), "visible", true, {}, false});
            continue;
        }
        const std::size_t dot = name.find('.');
        watched_.push_back({name.substr(0, dot), name.substr(dot + 1), false, {}, false});
    }
}

bool FieldWatch::valid(std::string_view name) {
    if (name == kScene) return true;
    if (name.starts_with('@')) return name.size() > 1 + kVisible.size() && name.ends_with(kVisible);
    const std::size_t dot = name.find('.');
    // Exactly one dot with text on both sides: "Door.open" passes, while ".open", "Door." and
    // "Door.open.x" do not.
    return dot != std::string_view::npos && dot > 0 && dot + 1 < name.size() &&
           name.find('.', dot + 1) == std::string_view::npos;
}

void FieldWatch::check(const Runtime& runtime, Log& log) {
    for (Watched& w : watched_) {
        if (w.field.empty()) {
            const Scene* scene = runtime.activeScene();
            const std::string_view name = scene ? std::string_view(scene->name()) : "none";
            // The logged flag makes the first check write a line even if the value equals the
            // initial empty text.
            if (w.logged && name == w.last) continue;
            log.info(fmt::format("Watch: scene {}", name));
            w.last = name;
            w.logged = true;
            continue;
        }
        if (w.object) {
            const GameObject* o = runtime.objectAtPath(w.type);
            // A path that finds no object reads as false, the same as an inactive one.
            const std::string_view now = o && o->activeInHierarchy() ? "true" : "false";
            if (w.logged && now == w.last) continue;
            log.info(fmt::format("Watch: @{}.visible {}", w.type, now));
            w.last = now;
            w.logged = true;
            continue;
        }
        const Component* found = nullptr;
        // The active scene is searched first, so its component wins over one of the same type
        // among the survivors.
        for (const Scene* scene : {runtime.activeScene(), &runtime.survivors()}) {
            if (!scene) continue;
            for (const auto& root : scene->roots())
                if (!found) found = firstOfType(*root, w.type);
        }
        std::string now = "none";
        if (found) {
            const Field* f = found->type().findField(w.field);
            now = f ? textOf(f->get(*found)) : "(no such field)";
        }
        if (w.logged && now == w.last) continue;
        log.info(fmt::format("Watch: {}.{} {}", w.type, w.field, now));
        w.last = std::move(now);
        w.logged = true;
    }
}

}  // namespace sl::client
