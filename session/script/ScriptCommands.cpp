// What each command does to the session, by the language's groups. Sections:
//   [Setting up]  seed, clock, network, store, host, time scale, audio pause
//   [Running]     launch, load, frames, wait
//   [Acting]      call, click, set, instantiate, create, pointer, drag
//   [Input]       keys, look, presses and moves, queued as a player's input (each takes
//                 effect in the next frame); host call-backs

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
// [Setting up]

Evaluator::R Evaluator::exec(const Seed& a) {
    // The step through a signed 64-bit integer gives negative seeds a defined result: -1 becomes
    // the largest 64-bit value.
    s_.random().reseed(static_cast<std::uint64_t>(static_cast<std::int64_t>(a.seed)));
    return {};
}

Evaluator::R Evaluator::exec(const ClockHold&) {
    return s_.clockHeld = true, R{};
}

Evaluator::R Evaluator::exec(const ClockRun&) {
    return s_.clockHeld = false, R{};
}

Evaluator::R Evaluator::exec(const ClockSet& a) {
    // Takes raw ticks, while ClockAdvance takes milliseconds and converts them.
    return s_.clock().set(static_cast<Ticks>(a.ticks)), R{};
}

Evaluator::R Evaluator::exec(const ClockAdvance& a) {
    // Dividing the room left, not multiplying the request, keeps the check itself from
    // overflowing. If a millisecond were 10 ticks and 95 were left, 9 ms would pass and 10 would
    // be refused.
    const Ticks room = std::numeric_limits<Ticks>::max() - s_.clock().now();
    if (static_cast<Ticks>(a.milliseconds) > room / kTicksPerMillisecond)
        return error(fmt::format("clock +{} runs past the end of the clock", a.milliseconds));
    // Neither the product nor the sum can overflow, thanks to the check above.
    s_.clock().advance(static_cast<Ticks>(a.milliseconds) * kTicksPerMillisecond);
    return {};
}

Evaluator::R Evaluator::exec(const Network& a) {
    return s_.device().network = a.reachable, R{};
}

Evaluator::R Evaluator::exec(const StoreSet& a) {
    // The written value must have a kind, as it is read unchecked. That kind also decides how the
    // key is stored, and ExpectStore insists on it later: a key set to 5 does not match a written
    // 5.0.
    switch (*a.value.kind) {
        case Kind::Int: {
            auto v = toInt(a.value, file_, line_);
            if (!v) return error(v.error());
            s_.store().setInt(a.key, v.value());
            break;
        }
        case Kind::Float: {
            auto v = toFloat(a.value, file_, line_);
            if (!v) return error(v.error());
            // The store holds floats, so digits beyond a float's precision are lost here;
            // comparisons allow for this with their tolerance.
            s_.store().setFloat(a.key, static_cast<float>(v.value()));
            break;
        }
        default:
            // Every kind but int and float is stored as its text.
            s_.store().setString(a.key, a.value.text);
    }
    return {};
}

Evaluator::R Evaluator::exec(const StoreDeleteAll&) {
    return s_.store().deleteAll(), R{};
}

Evaluator::R Evaluator::exec(const HostChannel& a) {
    return s_.host().channel = a.name, R{};
}

Evaluator::R Evaluator::exec(const HostPrivacy& a) {
    return s_.host().privacyUrl = a.url, R{};
}

Evaluator::R Evaluator::exec(const HostAge& a) {
    return s_.host().ageText = a.text, R{};
}

Evaluator::R Evaluator::exec(const SetTimescale& a) {
    // Narrowed to float, which is why ExpectTimescale compares with a tolerance.
    return rt_.setTimeScale(static_cast<float>(a.value)), R{};
}

Evaluator::R Evaluator::exec(const SetAudioPaused& a) {
    return rt_.setAudioPaused(a.paused), R{};
}

// ---------------------------------------------------------------------------------------------
// [Running]

Evaluator::R Evaluator::exec(const Launch&) {
    return rt_.launch(), R{};
}

Evaluator::R Evaluator::exec(const Load& a) {
    // Checked before loading, so an unknown name becomes an error with its line and never reaches
    // loadScene.
    if (rt_.catalogue().indexOf(a.scene) < 0)
        return error(fmt::format("no scene named \"{}\" in the build", a.scene));
    rt_.loadScene(a.scene);
    return {};
}

Evaluator::R Evaluator::exec(const Frames& a) {
    // A count of 0 runs no frame and still succeeds.
    for (std::int32_t i = 0; i < a.count; ++i) frame();
    return {};
}

Evaluator::R Evaluator::exec(const Wait& a) {
    // The slack keeps a time that is a whole number of frames from costing one more.
    const double n = std::ceil(a.seconds * fps_ - 1e-9);
    // Tested while still a double, because casting one that is out of range to an int is
    // undefined.
    if (n > std::numeric_limits<std::int32_t>::max())
        return error(fmt::format("wait {}: more frames than frames N can run", a.seconds));
    // At 60 frames a second, 0.5 s gives exactly 30 frames and 0.51 s gives 30.6, rounded up to
    // 31. A wait of 0 runs none.
    for (auto i = static_cast<std::int32_t>(n); i > 0; --i) frame();
    return {};
}

void Evaluator::frame() {
    // Frames and Wait both advance the session through here, so each frame of a script runs at the
    // same rate.
    s_.frame(fps_);
}

// ---------------------------------------------------------------------------------------------
// [Acting]

Evaluator::R Evaluator::exec(const Call& a) {
    // All members are resolved, so a target can reach its component through other objects and
    // references.
    auto node = resolve(a.target, a.target.members.size());
    if (auto* stop = std::get_if<Stop>(&node)) return *stop;
    auto target = deref(std::get<Node>(node), a.target.text);
    if (auto* stop = std::get_if<Stop>(&target)) return *stop;
    std::vector<Component*> candidates;
    const Node& n = std::get<Node>(target);
    if (auto* c = std::get_if<Component*>(&n)) {
        // A component as target is the only candidate: its neighbours on the same object are not
        // tried.
        candidates.push_back(*c);
    } else if (auto* o = std::get_if<GameObject*>(&n)) {
        // The object's own components, in their order, and none from its children. The first that
        // has the operation gets the call.
        for (const auto& c : (*o)->components()) candidates.push_back(c.get());
    } else {
        return error(fmt::format("{} is not a component or object", a.target.text));
    }
    for (Component* c : candidates) {
        if (!c->type().hasOperation(a.operation)) continue;
        // Built only once the operation is found, as the component's type is needed for it. A bad
        // argument stops the command and doesn't move on to the next candidate.
        auto arg = argumentFor(c->type(), a.operation, a.argument);
        if (auto* stop = std::get_if<Stop>(&arg)) return *stop;
        rt_.invoke(*c, a.operation, std::get<sl::Value>(arg));
        return {};
    }
    // The target's text ends in a dot and the operation, which the message names separately. For
    // Door.open, 9 characters less 4 less 1 for the dot leaves Door.
    const std::string_view on =
        std::string_view(a.target.text).substr(0, a.target.text.size() - a.operation.size() - 1);
    return error(fmt::format("{} has no operation \"{}\"", on, a.operation));
}

Evaluator::R Evaluator::exec(const Click& a) {
    GameObject* o = objectAt(a.path);
    if (!o) return error(fmt::format("no object at path \"{}\"", a.path));
    // Calls the Button directly, now and without the input queue, so neither layout nor visibility
    // is asked. Press is the way that goes through the pointer.
    auto* button = o->getComponent<Button>();
    if (!button) return error(fmt::format("\"{}\" has no Button", a.path));
    button->click();
    return {};
}

Evaluator::R Evaluator::exec(const Set& a) {
    // A Source carries one of two pointers: a value written in the script or, in SetFrom, one read
    // from the game. The other is null.
    return assign(a.target, Source{&a.value, nullptr});
}

Evaluator::R Evaluator::exec(const SetFrom& a) {
    auto from = valueOf(a.source);
    if (auto* stop = std::get_if<Stop>(&from)) return *stop;
    // Points into the local from, which lives until assign has returned.
    return assign(a.target, Source{nullptr, &std::get<sl::Value>(from)});
}

template <class T>
Evaluator::R Evaluator::withValue(ValueKind kind, const Source& src, auto apply) {
    // T must be the type that kind stands for, such as bool for ValueKind::Bool, because the
    // result of as is dereferenced without a test. apply runs only after the conversion has
    // succeeded.
    auto v = valueFor(kind, src);
    if (auto* stop = std::get_if<Stop>(&v)) return *stop;
    apply(*std::get<sl::Value>(v).template as<T>());
    return {};
}

Evaluator::R Evaluator::assign(const Reference& target, const Source& src) {
    // A target without members is a class-wide field. Leaving here also keeps the size() - 1 below
    // from wrapping round.
    if (target.members.empty()) return setClassField(target, src);
    // Stops one short of the end: the last member is what gets set, so only its holder is
    // resolved.
    auto parent = resolve(target, target.members.size() - 1);
    if (auto* stop = std::get_if<Stop>(&parent)) return *stop;
    // Follows a reference held by the parent, so door.target.position moves the object that target
    // refers to. The last member is not followed: setting door.target itself replaces the
    // reference.
    auto holder = deref(std::get<Node>(parent), target.text);
    if (auto* stop = std::get_if<Stop>(&holder)) return *stop;
    const Member& m = target.members.back();
    const Node& n = std::get<Node>(holder);
    if (auto* c = std::get_if<Component*>(&n)) {
        // Fields come first, in the same order as when reading, so a name means the same thing on
        // both sides.
        if (const Field* f = (*c)->type().findField(m.name)) {
            if (m.index) return setElement(**c, *f, m, src);
            // The field's declared type guides the conversion, and the field may still refuse the
            // result, which the next test reports.
            auto v = valueFor(f->type, src);
            if (auto* stop = std::get_if<Stop>(&v)) return *stop;
            if (!f->set(**c, std::get<sl::Value>(v)))
                return error(fmt::format("{} does not take {}", target.text, sourceText(src)));
            return {};
        }
        if (m.name == "enabled")
            return withValue<bool>(ValueKind::Bool, src, [&](bool on) { (*c)->setEnabled(on); });
        return error(fmt::format("{} has no field \"{}\"", (*c)->type().name, m.name));
    }
    if (auto* o = std::get_if<GameObject*>(&n)) {
        GameObject& obj = **o;
        if (m.name == "active")
            return withValue<bool>(ValueKind::Bool, src, [&](bool on) { obj.setActive(on); });
        if (m.name == "position")
            return withValue<glm::vec3>(ValueKind::Vec3, src, [&](const glm::vec3& p) {
                obj.transform().setWorldPosition(p);
            });
        // World Euler degrees in the scene files' convention (Rotation.hpp).
        if (m.name == "rotation")
            return withValue<glm::vec3>(ValueKind::Vec3, src, [&](const glm::vec3& degrees) {
                obj.transform().setWorldRotation(sl::eulerRotation(degrees));
            });
        // From here on, searches by name find the object under its new name only.
        if (m.name == "name")
            return withValue<std::string>(ValueKind::String, src,
                                          [&](const std::string& s) { obj.setName(s); });
        return error(fmt::format("an object has no settable member \"{}\"", m.name));
    }
    return error(fmt::format("{}: cannot set a member of a plain value", target.text));
}

Evaluator::R Evaluator::setClassField(const Reference& target, const Source& src) {
    // A target without members must have a class field as its selector; std::get throws on any
    // other kind.
    const auto& cf = std::get<script::ClassField>(target.selector);
    auto field = classField(cf);
    if (auto* stop = std::get_if<Stop>(&field)) return *stop;
    const sl::ClassField* f = std::get<const sl::ClassField*>(field);
    // With an index the whole list is read, one element is replaced and the whole list is written
    // back, since a field is set only as a whole.
    auto v = cf.field.index ? withElement(f->get(rt_.shared()), f->type, cf.field, src)
                            : valueFor(f->type, src);
    if (auto* stop = std::get_if<Stop>(&v)) return *stop;
    if (!f->set(rt_.shared(), std::get<sl::Value>(v)))
        return error(fmt::format("{} does not take {}", target.text, sourceText(src)));
    return {};
}

Evaluator::R Evaluator::setElement(Component& c, const Field& f, const Member& m,
                                   const Source& src) {
    // The same read, replace and write back as for a class-wide field, but on one component.
    auto list = withElement(f.get(c), f.type, m, src);
    if (auto* stop = std::get_if<Stop>(&list)) return *stop;
    if (!f.set(c, std::get<sl::Value>(list)))
        return error(fmt::format("cannot set an element of \"{}\"", f.name));
    return {};
}

// The list arrives by value, so the change is made to a copy. The field itself changes only if the
// caller's set accepts the result, and a failure on the way leaves it as it was.
Step<sl::Value> Evaluator::withElement(sl::Value list, const FieldType& type, const Member& m,
                                       const Source& src) {
    auto* elements = list.as<sl::Value::List>();
    if (!elements) return error(fmt::format("field \"{}\" is not a list", m.name));
    // m must have an index: callers come here only after testing for one.
    const int index = *m.index;
    if (index >= static_cast<int>(elements->size()))
        return failure(fmt::format("index {} is past the end of \"{}\" ({} elements)", index,
                                   m.name, elements->size()));
    // Copies the list's type and changes only the kind to that of its elements, so valueFor
    // converts a single element and still sees the rest of the field's declaration.
    FieldType element = type;
    element.kind = type.element;
    auto v = valueFor(element, src);
    if (auto* stop = std::get_if<Stop>(&v)) return *stop;
    (*elements)[index] = std::move(std::get<sl::Value>(v));
    return list;
}

Evaluator::R Evaluator::exec(const Instantiate& a) {
    const glm::vec3 at(static_cast<float>(a.position[0]), static_cast<float>(a.position[1]),
                       static_cast<float>(a.position[2]));
    if (a.isObject) {
        // objectAt also takes a bare name, so the original need not be given by its full path.
        GameObject* o = objectAt(a.original);
        if (!o) return error(fmt::format("no object at path \"{}\"", a.original));
        // The copy keeps the original's world rotation and local scale; only the position is the
        // script's. The template branch below passes a position alone.
        rt_.instantiate(*o, at, o->transform().worldRotation(), o->transform().localScale());
        return {};
    }
    const ObjectTemplate* original = rt_.findTemplate(a.original);
    if (!original) return error(fmt::format("no template \"{}\" in the content", a.original));
    rt_.instantiate(*original, at);
    return {};
}

Evaluator::R Evaluator::exec(const Create& a) {
    // Stays null when no type was written, and the object is then made without an added component.
    // All checks come before createObject, so a refused command leaves no object behind.
    const TypeInfo* type = nullptr;
    if (a.type) {
        type = TypeRegistry::global().find(*a.type);
        if (!type) return error(fmt::format("no component type \"{}\"", *a.type));
    }
    // Uses the exact path and not objectAt, whose search by bare name would let a Door deep in
    // some tree prevent a new Door at the root.
    if (rt_.objectAtPath(a.path))
        return error(fmt::format("an object at path \"{}\" exists already", a.path));
    const std::size_t slash = a.path.rfind('/');
    GameObject* parent = nullptr;
    if (slash != std::string::npos) {
        // Everything before the last slash is the parent, which must exist already: UI/Panel/Ok
        // needs UI/Panel, and missing levels are not created.
        const std::string_view parentPath = std::string_view(a.path).substr(0, slash);
        parent = rt_.objectAtPath(parentPath);
        if (!parent) return error(fmt::format("no object at path \"{}\"", parentPath));
    }
    // Without a slash, npos + 1 wraps to 0, so substr gives the whole path as the name and parent
    // is still null.
    GameObject& object = rt_.createObject(a.path.substr(slash + 1), parent);
    if (type) object.addComponent(*type);
    return {};
}

Evaluator::R Evaluator::exec(const Key& a) {
    return rt_.inputQueue().tapKey(a.code), R{};
}

// Moves pointer 0; Move does the same for a pointer the script names. Whatever pointerMove returns
// is dropped, so this command can't fail.
Evaluator::R Evaluator::exec(const Pointer& a) {
    (void)rt_.inputQueue().pointerMove(0,
                                       glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
    return {};
}

Evaluator::R Evaluator::exec(const Drag& a) {
    // The target may be a component or a reference held in a field; either way the step goes to
    // the object behind it.
    auto o = objectOf(a.target);
    if (auto* stop = std::get_if<Stop>(&o)) return *stop;
    rt_.inputQueue().dragStep(*std::get<GameObject*>(o),
                              glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
    return {};
}

// ---------------------------------------------------------------------------------------------
// [Input]

Evaluator::R Evaluator::exec(const KeyHold& a) {
    return rt_.inputQueue().pressKey(a.code), R{};
}

Evaluator::R Evaluator::exec(const KeyRelease& a) {
    return rt_.inputQueue().releaseKey(a.code), R{};
}

Evaluator::R Evaluator::exec(const Look& a) {
    return rt_.inputQueue().look({static_cast<float>(a.dx), static_cast<float>(a.dy)}), R{};
}

Evaluator::R Evaluator::exec(const Press& a) {
    auto found = objectOf(a.target);
    if (auto* stop = std::get_if<Stop>(&found)) return *stop;
    const GameObject* o = std::get<GameObject*>(found);
    // Laid out afresh for each press, so the position reflects the canvases as they are now and
    // not as an earlier frame left them.
    std::vector<CanvasRect> layout;
    // The scope takes in rectangles that aren't shown, so the two tests below can tell an object
    // without a rectangle, an error, from one that is merely hidden, a failure.
    layoutCanvases(rt_, layout, LayoutScope::All);
    // Matched by the object's identity, not its name, so objects with equal names aren't mixed up.
    const auto at = std::find_if(layout.begin(), layout.end(),
                                 [o](const CanvasRect& r) { return r.object == o; });
    if (at == layout.end())
        return error(fmt::format("{} has no rectangle on a canvas", a.target.text));
    if (!at->shown)
        return failure(fmt::format("{} is not shown: it cannot be pressed", a.target.text));
    (void)rt_.inputQueue().pointerDown(a.pointer, at->center());
    return {};
}

Evaluator::R Evaluator::exec(const Move& a) {
    (void)rt_.inputQueue().pointerMove(a.pointer,
                                       glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
    return {};
}

Evaluator::R Evaluator::exec(const Release& a) {
    // Takes the same pointer number as the Press it ends. The result is dropped, so no failure is
    // reported here.
    return (void)rt_.inputQueue().pointerUp(a.pointer), R{};
}

Evaluator::R Evaluator::exec(const HostReward&) {
    // With no request pending there is nothing to reward, and the script stops with an error
    // instead of going on as if it had been granted.
    if (!s_.host().reward()) return error("host reward: no rewarded-video request is pending");
    return {};
}

Evaluator::R Evaluator::exec(const HostSend& a) {
    return s_.host().send(a.callback, a.text), R{};
}

Evaluator::R Evaluator::exec(const HostClear&) {
    // ExpectHost, ExpectHostCount and PrintHost all read this list, so clearing it lets a script
    // check only what the host hears from here on.
    return s_.host().clearCommands(), R{};
}

Evaluator::R Evaluator::exec(const LogClear&) {
    // Does for ExpectLog and PrintLog what HostClear does for the host's commands: lines written
    // earlier no longer count.
    return s_.log().clear(), R{};
}

}  // namespace sl::script
