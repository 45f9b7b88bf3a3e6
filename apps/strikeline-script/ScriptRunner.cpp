/*
 * Runs parsed script commands one by one against a live game session and ends at the first one
 * that cannot go on. runScript parses the text, opens a Session and hands the commands to
 * Executor, whose Evaluator picks an exec overload by action type; an empty result means go on, a
 * Stop ends the script. Targets pass through resolve, which walks from a selector along members,
 * with deref following stored references; reads end in valueOf and compare, writes in assign. The
 * store is saved after the commands and before a recorded demo is written. Replays go straight to
 * the Session without the Evaluator.
 */
#include "apps/strikeline-script/ScriptRunner.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <variant>

#include "apps/strikeline-script/ScriptHelp.hpp"
#include "apps/strikeline-script/Session.hpp"
#include "game/GameTypes.hpp"
#include "runtime/core/Rotation.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/CanvasLayout.hpp"

namespace sl::script {

namespace {

// An absolute allowance, needed because the game holds floats while scripts are read as doubles:
// 0.1 stored as a float is about 0.0000000015 away from the double 0.1, so a plain == would fail.
constexpr double kTolerance = 1e-4;

// Why a script stopped early.
struct Stop {
    // Becomes the outcome of the whole script, since nothing runs after a Stop.
    Outcome outcome;
    std::string message;  // without the FILE:LINE: prefix
};

// What a selector and its members reached.
using Node = std::variant<GameObject*, Component*, sl::Value>;

// Either a result or the Stop that prevented it. Callers test for Stop first and pass it up
// unchanged, so the message made at the deepest point is the one that gets printed.
template <class T>
using Step = std::variant<T, Stop>;

// For a script that asks for something that cannot be done, such as an unknown type or a value of
// the wrong kind. It ends in exit status 2, where failure below ends in 1.
Stop error(std::string message) {
    return {Outcome::Error, std::move(message)};
}
// For a game that is not in the state the script counts on, such as a missed expectation, a
// reference that is none or an index past the end of a list.
Stop failure(std::string message) {
    return {Outcome::Failed, std::move(message)};
}

// Goes through the script's own Vector so that game vectors print in the same form as written
// ones. v must point at n consecutive floats.
std::string formatVec(const float* v, int n) {
    Vector vector;
    vector.size = n;
    for (int i = 0; i < n; ++i) vector.values[i] = v[i];
    return formatVector(vector);
}

// The number of components of a vector kind; 0 for any other kind.
int vectorSize(ValueKind kind) {
    switch (kind) {
        case ValueKind::Vec2:
            return 2;
        case ValueKind::Vec3:
            return 3;
        case ValueKind::Vec4:
            return 4;
        default:
            return 0;
    }
}

// The pointer leads into v itself, so it must not be used after v is changed or gone. The
// components follow one another from x, which lets compare index them up to vectorSize; null means
// that v is no vector.
const float* vectorData(const sl::Value& v) {
    if (auto* v2 = v.as<glm::vec2>()) return &v2->x;
    if (auto* v3 = v.as<glm::vec3>()) return &v3->x;
    if (auto* v4 = v.as<glm::vec4>()) return &v4->x;
    return nullptr;
}

// A value as `print` writes it.
std::string describe(const sl::Value& v) {
    // The switch on the kind is what makes it right to dereference as<T>() without a test in the
    // cases below: T has to be the type that belongs to the case.
    switch (v.kind()) {
        case ValueKind::None:
            return std::string(kAbsentText);
        case ValueKind::Bool:
            return formatBool(*v.as<bool>());
        case ValueKind::Int:
            return formatInt(*v.as<int>());
        case ValueKind::Float:
            return formatFloat(*v.as<float>());
        case ValueKind::String:
            return formatString(*v.as<std::string>());
        case ValueKind::Vec2:
            return formatVec(&v.as<glm::vec2>()->x, 2);
        case ValueKind::Vec3:
            return formatVec(&v.as<glm::vec3>()->x, 3);
        case ValueKind::Vec4:
            return formatVec(&v.as<glm::vec4>()->x, 4);
        // A reference whose object is gone prints the same word as one that was never set, so a
        // print does not fail on it.
        case ValueKind::Object: {
            GameObject* o = v.as<Ref<GameObject>>()->get();
            return o ? formatString(o->path()) : std::string(kAbsentText);
        }
        // Written as PATH:TYPE, a form that compareReference and objectOrComponentAt read back, so
        // printed text can be used as an expected value.
        case ValueKind::Component: {
            Component* c = v.as<Ref<Component>>()->get();
            return c ? formatString(c->gameObject().path() + ":" + c->type().name)
                     : std::string(kAbsentText);
        }
        case ValueKind::List: {
            std::string s = "[";
            const auto& list = *v.as<sl::Value::List>();
            // Elements go through describe again, so a list of strings has its strings formatted
            // as single ones are, and a nested list gets brackets of its own. An empty list gives
            // [].
            for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + describe(list[i]);
            return s + "]";
        }
    }
    return "?";
}

// What `expect device STATE` reads, one row per state of kDeviceStates.
struct DeviceReading {
    std::string_view state;
    // A plain function pointer: the lambdas in the table capture nothing, which lets the table be
    // constexpr.
    sl::Value (*read)(Session&);
};

// Rows may read from different parts of the session: three come from the device, pointer-lock from
// the runtime's input. The kind of the value returned here decides how compare reads what the
// script wrote.
constexpr DeviceReading kDeviceReadings[] = {
    {"busy", [](Session& s) { return sl::Value(s.device().busyShown); }},
    {"opened", [](Session& s) { return sl::Value(s.device().lastOpenedUrl); }},
    {"quit", [](Session& s) { return sl::Value(s.device().quitRequested); }},
    {"pointer-lock", [](Session& s) { return sl::Value(s.runtime().input().pointerLocked()); }},
};

// Carries out commands for one script. It holds references to the session, its runtime and the
// output stream, so these must outlive it. Of its own fields only line_ changes between commands;
// everything else a command leaves behind lives in the session.
class Evaluator {
public:
    Evaluator(Session& session, std::string_view file, int fps, std::ostream& out)
        : s_(session), rt_(session.runtime()), file_(file), fps_(fps), out_(out) {}

    // line_ has to be set before the dispatch, because the conversion helpers put it into their
    // messages. The overload of exec is chosen at compile time for each alternative of the action,
    // so a new action type needs one here to build.
    std::optional<Stop> run(const Command& c) {
        line_ = c.line;
        return std::visit([this](const auto& a) { return exec(a); }, c.action);
    }

private:
    using R = std::optional<Stop>;

    // [Setting up]
    R exec(const Seed& a) {
        // A negative seed wraps round modulo 2^64: -1 becomes 18446744073709551615, so negative
        // seeds stay distinct from the small positive ones.
        s_.random().reseed(static_cast<std::uint64_t>(static_cast<std::int64_t>(a.seed)));
        return {};
    }
    // The comma form used here and below performs the effect first and then yields an empty R,
    // which tells the executor to go on.
    R exec(const ClockHold&) { return s_.clockHeld = true, R{}; }
    R exec(const ClockRun&) { return s_.clockHeld = false, R{}; }
    // The value is taken as ticks, unlike the advance below, which is given in milliseconds and
    // converted.
    R exec(const ClockSet& a) { return s_.clock().set(static_cast<Ticks>(a.ticks)), R{}; }
    R exec(const ClockAdvance& a) {
        // Dividing the room that is left avoids a multiplication that could itself overflow. If a
        // millisecond were 10 ticks and 25 ticks were left, 25 / 10 = 2, so an advance of 2 would
        // fit and one of 3 would be refused before the clock is touched.
        const Ticks room = std::numeric_limits<Ticks>::max() - s_.clock().now();
        if (static_cast<Ticks>(a.milliseconds) > room / kTicksPerMillisecond)
            return error(fmt::format("clock +{} runs past the end of the clock", a.milliseconds));
        s_.clock().advance(static_cast<Ticks>(a.milliseconds) * kTicksPerMillisecond);
        return {};
    }
    R exec(const Network& a) { return s_.device().network = a.reachable, R{}; }
    R exec(const StoreSet& a) {
        // The value's kind must be set by now. It picks the setter, and ExpectStore later holds
        // the script to the kind that was stored.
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
                s_.store().setFloat(a.key, static_cast<float>(v.value()));
                break;
            }
            // What is no number is stored as the text the script gave.
            default:
                s_.store().setString(a.key, a.value.text);
        }
        return {};
    }
    R exec(const StoreDeleteAll&) { return s_.store().deleteAll(), R{}; }
    R exec(const HostChannel& a) { return s_.host().channel = a.name, R{}; }
    R exec(const HostPrivacy& a) { return s_.host().privacyUrl = a.url, R{}; }
    R exec(const HostAge& a) { return s_.host().ageText = a.text, R{}; }
    R exec(const SetTimescale& a) { return rt_.setTimeScale(static_cast<float>(a.value)), R{}; }
    R exec(const SetAudioPaused& a) { return rt_.setAudioPaused(a.paused), R{}; }

    // [Running]
    R exec(const Launch&) { return rt_.launch(), R{}; }
    R exec(const Load& a) {
        // Checked before the load so that a misspelt scene stops the script at this line as an
        // error.
        if (rt_.catalogue().indexOf(a.scene) < 0)
            return error(fmt::format("no scene named \"{}\" in the build", a.scene));
        rt_.loadScene(a.scene);
        return {};
    }
    R exec(const Frames& a) {
        // A count of zero runs nothing and still succeeds.
        for (std::int32_t i = 0; i < a.count; ++i) frame();
        return {};
    }
    R exec(const Wait& a) {
        // The slack keeps a time that is a whole number of frames from costing one more.
        const double n = std::ceil(a.seconds * fps_ - 1e-9);
        // Must come before the cast below, since converting a double that is out of range for the
        // integer is undefined behaviour.
        if (n > std::numeric_limits<std::int32_t>::max())
            return error(fmt::format("wait {}: more frames than frames N can run", a.seconds));
        for (auto i = static_cast<std::int32_t>(n); i > 0; --i) frame();
        return {};
    }
    // The one way both frames and wait let time pass, so both step the session at the same rate.
    void frame() { s_.frame(fps_); }

    // [Acting]
    R exec(const Call& a) {
        // The operation is kept apart from the members, so all of them are walked here. The deref
        // that follows lets a call go through a field that refers to a component or object.
        auto node = resolve(a.target, a.target.members.size());
        if (auto* stop = std::get_if<Stop>(&node)) return *stop;
        auto target = deref(std::get<Node>(node), a.target.text);
        if (auto* stop = std::get_if<Stop>(&target)) return *stop;
        // A component stands for itself alone, while an object offers its components in their
        // order. The first one with an operation of that name takes the call; if the argument does
        // not suit it, the script stops and later components are not tried.
        std::vector<Component*> candidates;
        const Node& n = std::get<Node>(target);
        if (auto* c = std::get_if<Component*>(&n)) {
            candidates.push_back(*c);
        } else if (auto* o = std::get_if<GameObject*>(&n)) {
            for (const auto& c : (*o)->components()) candidates.push_back(c.get());
        } else {
            return error(fmt::format("{} is not a component or object", a.target.text));
        }
        for (Component* c : candidates) {
            if (!c->type().hasOperation(a.operation)) continue;
            auto arg = argumentFor(c->type(), a.operation, a.argument);
            if (auto* stop = std::get_if<Stop>(&arg)) return *stop;
            // The loop is left at once after the call. An operation can change the object it runs
            // on, and the collected pointers are not looked at again afterwards.
            rt_.invoke(*c, a.operation, std::get<sl::Value>(arg));
            return {};
        }
        // Cuts the dot and the operation off the end of the reference text, which has to end in
        // them. For Door.Open with the operation Open that is 9 - 4 - 1 = 4 characters, leaving
        // Door.
        const std::string_view on = std::string_view(a.target.text)
                                        .substr(0, a.target.text.size() - a.operation.size() - 1);
        return error(fmt::format("{} has no operation \"{}\"", on, a.operation));
    }

    // The argument for one of the operation's overloads, chosen by the written value.
    Step<sl::Value> argumentFor(const TypeInfo& type, const std::string& op,
                                const std::optional<script::Value>& written) {
        // With nothing written only the overload that takes no value will do; there is no default
        // argument to fall back on.
        if (!written) {
            if (type.findOperation(op, ValueKind::None)) return sl::Value();
            return error(fmt::format("{}.{} takes an argument", type.name, op));
        }
        // The order settles ties, and Int comes before Float: a written 3 goes to the Int overload
        // when there is one and to the Float overload otherwise, while 2.5 passes over Int and
        // goes to Float.
        static constexpr ValueKind kOrder[] = {ValueKind::Int, ValueKind::Float, ValueKind::Bool,
                                               ValueKind::String};
        std::string takes;  // the kinds of its overloads, for the message
        for (ValueKind kind : kOrder) {
            if (!type.findOperation(op, kind)) continue;
            takes += std::string(takes.empty() ? "" : " or ") + sl::kindName(kind);
            // A value with a known kind is held to it, apart from an int where a float is taken.
            // One without a kind skips this test and is tried against the overloads in turn until
            // a conversion works.
            if (written->kind && !(kindOf(*written->kind) == kind ||
                                   (*written->kind == Kind::Int && kind == ValueKind::Float)))
                continue;
            // A failed conversion is dropped, not reported, because a later overload may still
            // fit. If none does, the message at the end names the kinds that were possible.
            auto v = convert(*written, kind);
            if (v) return std::move(v).value();
        }
        if (takes.empty()) return error(fmt::format("{}.{} takes no argument", type.name, op));
        return error(
            fmt::format("{}.{} takes {}, not {}", type.name, op, takes, formatValue(*written)));
    }

    // Calls the button directly, without the input queue or the canvas layout, so it does not ask
    // whether the button is shown or covered. Press is the command that goes through the pointer.
    R exec(const Click& a) {
        GameObject* o = objectAt(a.path);
        if (!o) return error(fmt::format("no object at path \"{}\"", a.path));
        auto* button = o->getComponent<Button>();
        if (!button) return error(fmt::format("\"{}\" has no Button", a.path));
        button->click();
        return {};
    }

    R exec(const Set& a) { return assign(a.target, Source{&a.value, nullptr}); }
    R exec(const SetFrom& a) {
        // The source is read completely before the target is resolved. The Source built below only
        // points at this local value, which is why from has to stay alive until assign returns.
        auto from = valueOf(a.source);
        if (auto* stop = std::get_if<Stop>(&from)) return *stop;
        return assign(a.target, Source{nullptr, &std::get<sl::Value>(from)});
    }

    // What a `set` writes: the value the script wrote, or one read from the game (`from`).
    struct Source {
        // Exactly one of the two pointers is set. Users test written and otherwise dereference
        // read without a further check.
        const script::Value* written = nullptr;
        const sl::Value* read = nullptr;
    };
    // For messages: a long value read from the game (a list) is cut short.
    static std::string sourceText(const Source& src) {
        if (src.written) return formatValue(*src.written);
        constexpr std::size_t kMost = 100;
        std::string text = describe(*src.read);
        if (text.size() > kMost) text = text.substr(0, kMost) + "...";
        return text;
    }

    // The source as what a field of that type holds.
    Step<sl::Value> valueFor(const FieldType& type, const Source& src) {
        // Written text still has to be parsed for the field's type, while a value read from the
        // game already has a kind and can only be adapted.
        if (src.written) return convertFor(type, *src.written);
        return coerce(*src.read, type);
    }
    Step<sl::Value> valueFor(ValueKind kind, const Source& src) {
        // Only the kind is filled in, which is enough for bools, strings and vectors. References
        // and lists need the rest of the FieldType and have to use the overload above.
        FieldType type;
        type.kind = kind;
        return valueFor(type, src);
    }

    // A value read from the game as what a field of `type` holds: the same kind, an int for a
    // float, an object for a component on it (and a component for its object).
    Step<sl::Value> coerce(const sl::Value& v, const FieldType& type) {
        if (type.kind == ValueKind::Object || type.kind == ValueKind::Component) {
            GameObject* object = nullptr;
            Component* component = nullptr;
            if (auto* o = v.as<Ref<GameObject>>()) object = o->get();
            if (auto* c = v.as<Ref<Component>>()) component = c->get();
            // Starting from a component sets both pointers, so the branches below can give either
            // the component or the object it sits on.
            if (component) object = &component->gameObject();
            // A none value or an empty reference is a legal source and clears the field. A value
            // that is no reference at all, such as an int, falls through to the error at the end.
            if (!object) {
                if (v.isNone() || v.as<Ref<GameObject>>() || v.as<Ref<Component>>())
                    return sl::Value();
            } else if (type.kind == ValueKind::Object) {
                return sl::Value(Ref<GameObject>(object));
            } else {
                // The component itself is preferred when the field accepts it. Without this step,
                // copying a reference to the second of two like components would end up with the
                // first.
                if (component && type.accepts && type.accepts(component))
                    return sl::Value(Ref<Component>(component));
                // Otherwise the first component on the object that the field accepts is taken. A
                // field type without an accepts test matches nothing and ends in the error.
                for (const auto& c : object->components())
                    if (type.accepts && type.accepts(c.get()))
                        return sl::Value(Ref<Component>(c.get()));
                return error(fmt::format("\"{}\" has no {}", object->path(), type.refType));
            }
        } else if (type.kind == ValueKind::List && v.kind() == ValueKind::List) {
            // Only the kind is swapped, so accepts and refType of the list's type still apply to
            // its elements.
            FieldType element = type;
            element.kind = type.element;
            sl::Value::List list;
            for (const sl::Value& e : *v.as<sl::Value::List>()) {
                // One element that does not fit stops the whole conversion, so a field is not left
                // with part of a list.
                auto converted = coerce(e, element);
                if (auto* stop = std::get_if<Stop>(&converted)) return *stop;
                list.push_back(std::move(std::get<sl::Value>(converted)));
            }
            return sl::Value(std::move(list));
        } else if (v.kind() == type.kind) {
            return v;
        } else if (type.kind == ValueKind::Float && v.kind() == ValueKind::Int) {
            // The only conversion between numbers made for values read from the game; a float does
            // not become an int. Whole numbers above 16777216 may be rounded: 16777217 turns into
            // 16777216.
            return sl::Value(static_cast<float>(*v.as<int>()));
        }
        const char* article = type.kind == ValueKind::Int ? "an" : "a";
        return error(
            fmt::format("{} {} is needed, not {}", article, sl::kindName(type.kind), describe(v)));
    }

    // Converts the source and passes the bare value to apply, which is not called when the
    // conversion stops. T must be the type that belongs to kind, as bool does to Bool, since the
    // result of as<T>() is dereferenced untested.
    template <class T>
    R withValue(ValueKind kind, const Source& src, auto apply) {
        auto v = valueFor(kind, src);
        if (auto* stop = std::get_if<Stop>(&v)) return *stop;
        apply(*std::get<sl::Value>(v).template as<T>());
        return {};
    }

    // Splits the target in two: the members before the last lead to a holder, and the last one
    // names what is written on it. For X.a.b the walk covers one member, a, and b is set on what
    // it reaches.
    R assign(const Reference& target, const Source& src) {
        if (target.members.empty()) return setClassField(target, src);
        auto parent = resolve(target, target.members.size() - 1);
        if (auto* stop = std::get_if<Stop>(&parent)) return *stop;
        // Follows a reference held by the second-to-last step. The last member is not followed, so
        // assigning to a reference field changes where it points and leaves the object it pointed
        // to alone.
        auto holder = deref(std::get<Node>(parent), target.text);
        if (auto* stop = std::get_if<Stop>(&holder)) return *stop;
        const Member& m = target.members.back();
        const Node& n = std::get<Node>(holder);
        if (auto* c = std::get_if<Component*>(&n)) {
            // The component's own fields are looked up before the built-in word enabled, so a
            // field of that name wins. The read in member uses the same order, which keeps set and
            // expect on the same thing.
            if (const Field* f = (*c)->type().findField(m.name)) {
                if (m.index) return setElement(**c, *f, m, src);
                auto v = valueFor(f->type, src);
                if (auto* stop = std::get_if<Stop>(&v)) return *stop;
                // The kind is right by now, but the field's setter can still refuse the value, and
                // a refusal has to stop the script instead of passing unnoticed.
                if (!f->set(**c, std::get<sl::Value>(v)))
                    return error(fmt::format("{} does not take {}", target.text, sourceText(src)));
                return {};
            }
            if (m.name == "enabled")
                return withValue<bool>(ValueKind::Bool, src,
                                       [&](bool on) { (*c)->setEnabled(on); });
            return error(fmt::format("{} has no field \"{}\"", (*c)->type().name, m.name));
        }
        if (auto* o = std::get_if<GameObject*>(&n)) {
            GameObject& obj = **o;
            if (m.name == "active")
                return withValue<bool>(ValueKind::Bool, src, [&](bool on) { obj.setActive(on); });
            // In world space, so the object lands at the given point whatever its parent's
            // transform is. A read of position uses the same space.
            if (m.name == "position")
                return withValue<glm::vec3>(ValueKind::Vec3, src, [&](const glm::vec3& p) {
                    obj.transform().setWorldPosition(p);
                });
            // World Euler degrees in the scene files' convention (Rotation.hpp).
            if (m.name == "rotation")
                return withValue<glm::vec3>(ValueKind::Vec3, src, [&](const glm::vec3& degrees) {
                    obj.transform().setWorldRotation(sl::eulerRotation(degrees));
                });
            if (m.name == "name")
                return withValue<std::string>(ValueKind::String, src,
                                              [&](const std::string& s) { obj.setName(s); });
            return error(fmt::format("an object has no settable member \"{}\"", m.name));
        }
        // Reached when the holder is a value and not an object. A vector, for example, is set as a
        // whole and not through a member of its own.
        return error(fmt::format("{}: cannot set a member of a plain value", target.text));
    }

    // `TYPE::FIELD` or `TYPE::FIELD[i]`, with nothing after it.
    R setClassField(const Reference& target, const Source& src) {
        // std::get throws for another alternative, so a target without members has to be a class
        // field by the time it gets here.
        const auto& cf = std::get<script::ClassField>(target.selector);
        auto field = classField(cf);
        if (auto* stop = std::get_if<Stop>(&field)) return *stop;
        const sl::ClassField* f = std::get<const sl::ClassField*>(field);
        // With an index, the whole list is fetched, one element replaced and the list stored back,
        // so the field's setter sees the complete new list.
        auto v = cf.field.index ? withElement(f->get(rt_.shared()), f->type, cf.field, src)
                                : valueFor(f->type, src);
        if (auto* stop = std::get_if<Stop>(&v)) return *stop;
        if (!f->set(rt_.shared(), std::get<sl::Value>(v)))
            return error(fmt::format("{} does not take {}", target.text, sourceText(src)));
        return {};
    }

    R setElement(Component& c, const Field& f, const Member& m, const Source& src) {
        // Works on the list value that get returns and hands it back through set. If the index or
        // the new element is bad, set is not reached and the component keeps its list.
        auto list = withElement(f.get(c), f.type, m, src);
        if (auto* stop = std::get_if<Stop>(&list)) return *stop;
        if (!f.set(c, std::get<sl::Value>(list)))
            return error(fmt::format("cannot set an element of \"{}\"", f.name));
        return {};
    }

    // The list `list` of a field of `type` with element m.index replaced by the source.
    Step<sl::Value> withElement(sl::Value list, const FieldType& type, const Member& m,
                                const Source& src) {
        auto* elements = list.as<sl::Value::List>();
        if (!elements) return error(fmt::format("field \"{}\" is not a list", m.name));
        const int index = *m.index;
        // A list does not grow through an index: with 3 elements the last usable index is 2, and 3
        // fails. It counts as a failure and not an error because the length is up to the game.
        if (index >= static_cast<int>(elements->size()))
            return failure(fmt::format("index {} is past the end of \"{}\" ({} elements)", index,
                                       m.name, elements->size()));
        // The element is converted with the list's own type details, so a list of references still
        // checks which components it may hold.
        FieldType element = type;
        element.kind = type.element;
        auto v = valueFor(element, src);
        if (auto* stop = std::get_if<Stop>(&v)) return *stop;
        (*elements)[index] = std::move(std::get<sl::Value>(v));
        return list;
    }

    // A copy as a root of the active scene at a world position; its hooks run at once unless
    // it starts switched off, as its original does.
    R exec(const Instantiate& a) {
        const glm::vec3 at(static_cast<float>(a.position[0]), static_cast<float>(a.position[1]),
                           static_cast<float>(a.position[2]));
        if (a.isObject) {
            GameObject* o = objectAt(a.original);
            if (!o) return error(fmt::format("no object at path \"{}\"", a.original));
            // The world rotation is passed because the copy has no parent to inherit one from. The
            // scale is the local one: an object of local scale 2 under a parent scaled by 3
            // appears at 6, and its copy is given 2.
            rt_.instantiate(*o, at, o->transform().worldRotation(), o->transform().localScale());
            return {};
        }
        // Templates are looked up by name in the content, not in the loaded scenes, and only a
        // position is passed along with them.
        const ObjectTemplate* original = rt_.findTemplate(a.original);
        if (!original) return error(fmt::format("no template \"{}\" in the content", a.original));
        rt_.instantiate(*original, at);
        return {};
    }

    // A test object at PATH (its parent must exist), with a component of TYPE when given.
    R exec(const Create& a) {
        // The type is looked up before anything is created, so a misspelt type does not leave a
        // bare object behind.
        const TypeInfo* type = nullptr;
        if (a.type) {
            type = TypeRegistry::global().find(*a.type);
            if (!type) return error(fmt::format("no component type \"{}\"", *a.type));
        }
        // Uses the exact path lookup and not objectAt, whose search by bare name could find an
        // object deeper in a scene and refuse a root that does not exist yet.
        if (rt_.objectAtPath(a.path))
            return error(fmt::format("an object at path \"{}\" exists already", a.path));
        const std::size_t slash = a.path.rfind('/');
        GameObject* parent = nullptr;
        if (slash != std::string::npos) {
            const std::string_view parentPath = std::string_view(a.path).substr(0, slash);
            parent = rt_.objectAtPath(parentPath);
            if (!parent) return error(fmt::format("no object at path \"{}\"", parentPath));
        }
        // For A/B the slash is at 1, so the parent is A and the name B. Without a slash the
        // position is npos, and npos + 1 wraps to 0, which makes the whole path the name of a
        // root.
        GameObject& object = rt_.createObject(a.path.substr(slash + 1), parent);
        if (type) object.addComponent(*type);
        return {};
    }

    // A tap is a single queued entry; pressKey and releaseKey below are the separate halves for a
    // key that stays down over several frames.
    R exec(const Key& a) { return rt_.inputQueue().tapKey(a.code), R{}; }
    R exec(const Pointer& a) {
        (void)rt_.inputQueue().pointerMove(
            0, glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
        return {};
    }
    // The object a selector names, itself or as the object of the component it names.
    Step<GameObject*> objectOf(const Reference& ref) {
        // Walks the full reference and then follows it, so a field holding a component leads to
        // the object that component is on. A plain value such as a number ends in the error.
        auto node = resolve(ref, ref.members.size());
        if (auto* stop = std::get_if<Stop>(&node)) return *stop;
        auto target = deref(std::get<Node>(node), ref.text);
        if (auto* stop = std::get_if<Stop>(&target)) return *stop;
        const Node& n = std::get<Node>(target);
        if (auto* c = std::get_if<Component*>(&n)) return &(*c)->gameObject();
        if (auto* obj = std::get_if<GameObject*>(&n); obj && *obj) return *obj;
        return error(fmt::format("{} is not a component or object", ref.text));
    }
    R exec(const Drag& a) {
        auto o = objectOf(a.target);
        if (auto* stop = std::get_if<Stop>(&o)) return *stop;
        // The object is handed to the queue directly, so no position is looked up and nothing
        // lying on top of it can take the drag. Press differs in both points.
        rt_.inputQueue().dragStep(*std::get<GameObject*>(o),
                                  glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
        return {};
    }

    // [Input] Queued like a player's input: it takes effect in the next frame.
    R exec(const KeyHold& a) { return rt_.inputQueue().pressKey(a.code), R{}; }
    R exec(const KeyRelease& a) { return rt_.inputQueue().releaseKey(a.code), R{}; }
    R exec(const Look& a) {
        return rt_.inputQueue().look({static_cast<float>(a.dx), static_cast<float>(a.dy)}), R{};
    }
    // The pointer goes down at the centre of the object's rectangle as laid out now; whatever
    // is top-most there receives it, as under a finger.
    R exec(const Press& a) {
        auto found = objectOf(a.target);
        if (auto* stop = std::get_if<Stop>(&found)) return *stop;
        const GameObject* o = std::get<GameObject*>(found);
        // The layout is computed afresh for this command, because rectangles from an earlier frame
        // may have moved since. The scope includes hidden objects, which is what allows the two
        // different answers below.
        std::vector<CanvasRect> layout;
        layoutCanvases(rt_, layout, LayoutScope::All);
        const auto at = std::find_if(layout.begin(), layout.end(),
                                     [o](const CanvasRect& r) { return r.object == o; });
        // An object without a rectangle cannot be pressed at all, so the script is at fault. One
        // that has a rectangle but is not shown is a matter of game state and fails instead.
        if (at == layout.end())
            return error(fmt::format("{} has no rectangle on a canvas", a.target.text));
        if (!at->shown)
            return failure(fmt::format("{} is not shown: it cannot be pressed", a.target.text));
        (void)rt_.inputQueue().pointerDown(a.pointer, at->center());
        return {};
    }
    R exec(const Move& a) {
        (void)rt_.inputQueue().pointerMove(
            a.pointer, glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
        return {};
    }
    R exec(const Release& a) { return (void)rt_.inputQueue().pointerUp(a.pointer), R{}; }
    R exec(const HostReward&) {
        // A reward without a pending request means that the script's order is wrong, so it stops
        // here and is not ignored.
        if (!s_.host().reward()) return error("host reward: no rewarded-video request is pending");
        return {};
    }
    R exec(const HostSend& a) { return s_.host().send(a.callback, a.text), R{}; }
    R exec(const HostClear&) { return s_.host().clearCommands(), R{}; }
    R exec(const LogClear&) { return s_.log().clear(), R{}; }

    // [Checking]
    R expectEqual(const std::string& want, const std::string& have, bool ok) {
        if (ok) return {};
        return failure(fmt::format("expected {}, got {}", want, have));
    }
    R exec(const ExpectScene& a) {
        // Without this test a misspelt name would look like a game that is in the wrong scene.
        if (rt_.catalogue().indexOf(a.name) < 0)
            return error(fmt::format("no scene named \"{}\" in the build", a.name));
        const std::string& have = sceneName();
        return expectEqual(quoteText(a.name), quoteText(have), have == a.name);
    }
    R exec(const ExpectTimescale& a) {
        const float have = rt_.timeScale();
        return expectEqual(formatNumber(a.value), formatNumber(have),
                           std::abs(have - a.value) <= kTolerance);
    }
    R exec(const ExpectAudioPaused& a) {
        return expectEqual(formatBool(a.paused), formatBool(rt_.audioPaused()),
                           rt_.audioPaused() == a.paused);
    }
    R exec(const ExpectStore& a) {
        const sl::Value have = stored(a.key);
        // A command without a value asks that the key be absent, so a key holding something of
        // whatever kind fails it.
        if (!a.value) return expectEqual(std::string(kAbsentText), describe(have), have.isNone());
        // A key's kind is part of what was stored: an int 5 is no float 5.
        if (have.kind() != kindOf(*a.value->kind))
            return failure(
                fmt::format("expected {}, got {}", formatValue(*a.value), describe(have)));
        return compare(*a.value, have);
    }
    R exec(const ExpectStoreBetween& a) {
        return between(a.low, a.high, stored(a.key), a.key, /*storeKey=*/true);
    }
    R exec(const ExpectMemberBetween& a) {
        auto have = valueOf(a.target);
        if (auto* stop = std::get_if<Stop>(&have)) return *stop;
        return between(a.low, a.high, std::get<sl::Value>(have), a.target.text, false);
    }
    // A number in [low, high], ends included (within the tolerance of every comparison). A
    // member that holds no number is the script's fault; a stored key of another kind, or
    // none, is what the game stored.
    R between(double low, double high, const sl::Value& have, std::string_view what,
              bool storeKey) {
        const std::string want =
            fmt::format("between {} and {}", formatNumber(low), formatNumber(high));
        // Ints and floats are both widened to double, so one comparison serves them. The limits
        // are widened by the tolerance: for 1 to 2, a reading of 2.00005 passes and 2.001 fails.
        double h = 0;
        if (auto* i = have.as<int>()) {
            h = *i;
        } else if (auto* f = have.as<float>()) {
            h = *f;
        } else if (storeKey) {
            return failure(fmt::format("expected {}, got {}", want, describe(have)));
        } else {
            return error(fmt::format("{} holds no number: {}", what, describe(have)));
        }
        if (h >= low - kTolerance && h <= high + kTolerance) return {};
        return failure(fmt::format("expected {}, got {}", want, describe(have)));
    }
    R exec(const ExpectMember& a) {
        auto have = valueOf(a.target);
        if (auto* stop = std::get_if<Stop>(&have)) return *stop;
        return compare(a.value, std::get<sl::Value>(have), a.target.text);
    }
    R exec(const ExpectCount& a) {
        // An unknown type would otherwise count 0 and let an expected count of 0 pass on a
        // spelling mistake.
        if (!TypeRegistry::global().find(a.type))
            return error(fmt::format("no component type \"{}\"", a.type));
        int n = 0;
        // Matches the exact type name and asks only whether the object is active in the hierarchy.
        // A component that is itself switched off still counts.
        for (Component* c : rt_.components())
            if (c->type().name == a.type && c->gameObject().activeInHierarchy()) ++n;
        return expectEqual(std::to_string(a.count), std::to_string(n), n == a.count);
    }
    R exec(const ExpectLog& a) {
        const std::string* seen = nullptr;  // the first line that matches
        for (const std::string& line : s_.log().lines()) {
            if (a.prefix ? line.starts_with(a.text) : line == a.text) {
                seen = &line;
                break;
            }
        }
        // One test for both forms: a line found when wanted and a line missing when unwanted both
        // pass.
        if ((seen != nullptr) == a.present) return {};
        const char* want =
            a.prefix ? (a.present ? "a log line starting with" : "no log line starting with")
                     : (a.present ? "log" : "no log");
        // Without a match there is nothing to show. For an unwanted prefix the whole offending
        // line is quoted, since the script holds only its start; for an exact match the line would
        // just repeat the expected text.
        const std::string have = !seen      ? std::string("no such line")
                                 : a.prefix ? quoteText(*seen)
                                            : std::string("that line");
        return failure(fmt::format("expected {} {}, got {}", want, quoteText(a.text), have));
    }
    R exec(const ExpectHostCount& a) {
        // Counts by command name alone, whatever the arguments were. An expected count of 0 passes
        // when the command was not recorded or was cleared.
        std::int32_t n = 0;
        for (const auto& c : s_.host().commands())
            if (c.method == a.command) ++n;
        return expectEqual(fmt::format("{} {} times", a.command, a.count), std::to_string(n),
                           n == a.count);
    }
    R exec(const ExpectDevice& a) {
        for (const DeviceReading& reading : kDeviceReadings) {
            // The table is searched by name, so its rows may stand in any order. A state without a
            // row ends in the error after the loop.
            if (reading.state != a.state) continue;
            return compare(a.value, reading.read(s_));
        }
        return error(fmt::format("no device state \"{}\"", a.state));
    }
    R exec(const ExpectHost& a) {
        // A null pointer says that the script gave no argument, which is different from giving an
        // empty one.
        const std::string* arg = a.argument ? &*a.argument : nullptr;
        const bool have = s_.host().wasCalled(a.command, arg);
        if (have == a.present) return {};
        std::string want = a.present ? "host " : "no host ";
        want += a.command;
        if (arg) want += " " + quoteText(*arg);
        // What the host did hear by that name, so a wrong argument shows at once.
        std::string heard;
        for (const auto& c : s_.host().commands()) {
            if (c.method != a.command) continue;
            // For an unwanted call with an argument, only the calls whose first argument equals it
            // broke the rule, so the others are left out. For a missing call, the calls of that
            // name are all listed to show what came in its place.
            if (!a.present && arg && (c.args.empty() || c.args[0] != *arg)) continue;
            if (!heard.empty()) heard += ", ";
            heard += hostLine(c);
        }
        if (heard.empty()) heard = "no " + a.command;
        return failure(fmt::format("expected {}, got {}", want, heard));
    }
    // Used for print and for failure messages alike, so both show a command the same way: its
    // name, then its arguments in quotes.
    static std::string hostLine(const game::ScriptedHost::Command& c) {
        std::string line = c.method;
        for (const auto& arg : c.args) {
            line += ' ';
            line += quoteText(arg);
        }
        return line;
    }
    const std::string& sceneName() const {
        // A reference is returned, so with no active scene it needs something to refer to that
        // outlives the call.
        static const std::string kNone;
        return rt_.activeScene() ? rt_.activeScene()->name() : kNone;
    }
    R exec(const PrintMember& a) {
        // Reading does not follow a final reference, so one that is none prints as absent and does
        // not stop the script. A none reference in the middle of the path still does.
        auto have = valueOf(a.target);
        if (auto* stop = std::get_if<Stop>(&have)) return *stop;
        out_ << describe(std::get<sl::Value>(have)) << '\n';
        return {};
    }
    R exec(const PrintStore& a) { return out_ << describe(stored(a.key)) << '\n', R{}; }
    R exec(const PrintScene&) { return out_ << quoteText(sceneName()) << '\n', R{}; }
    R exec(const PrintLog&) {
        for (const auto& l : s_.log().lines()) out_ << l << '\n';
        return {};
    }
    R exec(const PrintHost&) {
        for (const auto& c : s_.host().commands()) out_ << hostLine(c) << '\n';
        return {};
    }

    // A stored key as a value of the kind it holds (none when absent).
    sl::Value stored(const std::string& key) const {
        const SettingsStore& st = s_.store();
        // An absent key has to be sorted out first, because the probes below would see their own
        // defaults come back and take it for a string.
        if (!st.hasKey(key)) return {};
        // A read of another kind returns the default, so two defaults tell the kind apart.
        if (st.getInt(key, 0) == st.getInt(key, 1)) return st.getInt(key, 0);
        if (st.getFloat(key, 0.0f) == st.getFloat(key, 1.0f)) return st.getFloat(key, 0.0f);
        return st.getString(key);
    }

    // [Resolution]
    static ValueKind kindOf(Kind k) {
        switch (k) {
            case Kind::Int:
                return ValueKind::Int;
            case Kind::Float:
                return ValueKind::Float;
            case Kind::Bool:
                return ValueKind::Bool;
            case Kind::String:
                return ValueKind::String;
        }
        return ValueKind::None;
    }

    // The written value as a value of `kind`, or why it is none.
    Result<sl::Value> convert(const script::Value& v, ValueKind kind) {
        // Carries a helper's error over as it is, or wraps its result in a Value of the matching
        // kind.
        auto as = [](auto r) -> Result<sl::Value> {
            if (!r) return Error{r.error()};
            return sl::Value(std::move(r).value());
        };
        switch (kind) {
            case ValueKind::Int:
                return as(toInt(v, file_, line_));
            // Kept apart from the shared wrapper because toFloat's result must be narrowed, so
            // that the Value takes the Float kind the game's fields use.
            case ValueKind::Float: {
                auto r = toFloat(v, file_, line_);
                if (!r) return Error{r.error()};
                return sl::Value(static_cast<float>(r.value()));
            }
            case ValueKind::Bool:
                return as(toBool(v, file_, line_));
            case ValueKind::String:
                return as(toString(v, file_, line_));
            case ValueKind::Vec2:
            case ValueKind::Vec3:
            case ValueKind::Vec4: {
                // The number of components is fixed by the kind, so a Vec3 asks the helper for 3.
                auto r = toVector(v, vectorSize(kind), file_, line_);
                if (!r) return Error{r.error()};
                const auto& c = r.value().values;
                if (kind == ValueKind::Vec2) return sl::Value(glm::vec2(c[0], c[1]));
                if (kind == ValueKind::Vec3) return sl::Value(glm::vec3(c[0], c[1], c[2]));
                return sl::Value(glm::vec4(c[0], c[1], c[2], c[3]));
            }
            // Lists and references end here. convertFor takes references out beforehand, so for a
            // field it is lists that have no written form as a whole; their elements can be set
            // one by one.
            default:
                return Error{fmt::format("{} cannot be written as a {}", formatValue(v),
                                         sl::kindName(kind))};
        }
    }

    // The written value as what a field of that type holds; references by object path.
    Step<sl::Value> convertFor(const FieldType& type, const script::Value& written) {
        if (type.kind == ValueKind::Object || type.kind == ValueKind::Component) {
            // Clears the reference. It must come before the lookup, or the word would be searched
            // for as an object's path.
            if (isNoneWord(written)) return sl::Value();
            std::string_view path = written.text;
            if (path.starts_with('@')) path.remove_prefix(1);
            // In PATH:TYPE the type part only helps to find the object. Which component is taken
            // is decided by the field's accepts test below, and the first that passes wins.
            GameObject* o = objectOrComponentAt(path);
            if (!o) return error(fmt::format("no object at path \"{}\"", path));
            if (type.kind == ValueKind::Object) return sl::Value(Ref<GameObject>(o));
            for (const auto& c : o->components())
                if (type.accepts && type.accepts(c.get()))
                    return sl::Value(Ref<Component>(c.get()));
            return error(fmt::format("\"{}\" has no {}", path, type.refType));
        }
        auto v = convert(written, type.kind);
        if (!v) return error(v.error());
        return std::move(v).value();
    }

    // Tells an unknown type from an unknown field on a known type, and reports both as errors
    // since neither depends on what the game has done.
    Step<const sl::ClassField*> classField(const script::ClassField& cf) {
        const TypeInfo* type = TypeRegistry::global().find(cf.type);
        if (!type) return error(fmt::format("no component type \"{}\"", cf.type));
        const sl::ClassField* f = type->findClassField(cf.field.name);
        if (!f)
            return error(fmt::format("{} has no class-wide field \"{}\"", cf.type, cf.field.name));
        return f;
    }

    Step<Node> selector(const Selector& sel) {
        if (auto* t = std::get_if<ComponentOfType>(&sel)) {
            if (!TypeRegistry::global().find(t->type))
                return error(fmt::format("no component type \"{}\"", t->type));
            // Counts only the components that passed both filters, in the runtime's order. For
            // index 1 the first match compares 0 with 1 and moves on, and the second compares 1
            // with 1 and is returned.
            int seen = 0;
            for (Component* c : rt_.components()) {
                if (c->type().name != t->type) continue;
                if (t->activeOnly && !c->gameObject().activeInHierarchy()) continue;
                if (seen++ == t->index) return Node(c);
            }
            // The type is known to exist at this point, so finding none says something about the
            // scenes, not the script, and is a failure.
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
            // The object is there and the type is real, so a missing component counts as a
            // failure, while a missing object or an unknown type is an error.
            if (!c) return failure(fmt::format("\"{}\" has no {}", p->path, p->type));
            return Node(c);
        }
        const auto& cf = std::get<script::ClassField>(sel);
        auto f = classField(cf);
        if (auto* stop = std::get_if<Stop>(&f)) return *stop;
        // The Node keeps its own copy of the value, so changing it would not reach the game.
        // Writes go through setClassField for that reason.
        sl::Value v = std::get<const sl::ClassField*>(f)->get(rt_.shared());
        if (cf.field.index) return element(v, *cf.field.index, cf.field.name);
        return Node(v);
    }

    // The reading side of withElement, with the same two answers: an index on something that is no
    // list is an error, an index past the end a failure. With 2 elements, index 2 is already past
    // it.
    Step<Node> element(const sl::Value& v, int index, const std::string& name) {
        const auto* list = v.as<sl::Value::List>();
        if (!list) return error(fmt::format("\"{}\" is not a list", name));
        if (index >= static_cast<int>(list->size()))
            return failure(fmt::format("index {} is past the end of \"{}\" ({} elements)", index,
                                       name, list->size()));
        return Node((*list)[index]);
    }

    // A value holding a reference becomes what it refers to.
    Step<Node> deref(const Node& n, const std::string& text) {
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

    // The selector followed by the first `count` members.
    Step<Node> resolve(const Reference& ref, std::size_t count) {
        auto start = selector(ref.selector);
        if (auto* stop = std::get_if<Stop>(&start)) return *stop;
        Node n = std::get<Node>(start);
        for (std::size_t i = 0; i < count; ++i) {
            // Each step starts from what the previous one reached, and member follows a reference
            // before it looks further, so a chain can run through several objects.
            auto next = member(n, ref.members[i], ref.text);
            if (auto* stop = std::get_if<Stop>(&next)) return *stop;
            n = std::get<Node>(next);
        }
        return n;
    }

    Step<Node> member(const Node& at, const Member& m, const std::string& text) {
        // `.exists` reads a none reference as false instead of failing.
        if (m.name == "exists" && !m.index) {
            if (auto* v = std::get_if<sl::Value>(&at)) {
                if (auto* o = v->as<Ref<GameObject>>()) return Node(sl::Value(bool(*o)));
                if (auto* c = v->as<Ref<Component>>()) return Node(sl::Value(bool(*c)));
            }
        }
        auto holder = deref(at, text);
        if (auto* stop = std::get_if<Stop>(&holder)) return *stop;
        const Node& n = std::get<Node>(holder);
        if (auto* c = std::get_if<Component*>(&n)) {
            // Own fields come before built-in words, and these before type names. A component with
            // a field called enabled therefore shows that field here.
            if (const Field* f = (*c)->type().findField(m.name)) {
                sl::Value v = f->get(**c);
                if (m.index) return element(v, *m.index, m.name);
                return Node(v);
            }
            // The built-in words are not lists, so with an index they are skipped and the name is
            // tried as a component type.
            if (!m.index) {
                if (m.name == "enabled") return Node(sl::Value((*c)->enabled()));
                if (m.name == "exists") return Node(sl::Value(true));
                if (m.name == "gameObject") return Node(&(*c)->gameObject());
            }
            if (TypeRegistry::global().find(m.name)) return componentOfType((*c)->gameObject(), m);
            return error(fmt::format("{} has no field, property or component type \"{}\"",
                                     (*c)->type().name, m.name));
        }
        if (auto* o = std::get_if<GameObject*>(&n)) {
            GameObject& obj = **o;
            if (!m.index) {
                // active is the object's own switch and visible takes its parents into account: a
                // child switched on under a parent that is switched off reads true for active and
                // false for visible.
                if (m.name == "active") return Node(sl::Value(obj.activeSelf()));
                if (m.name == "visible") return Node(sl::Value(obj.activeInHierarchy()));
                if (m.name == "exists") return Node(sl::Value(true));
                if (m.name == "name") return Node(sl::Value(obj.name()));
                if (m.name == "position") return Node(sl::Value(obj.transform().worldPosition()));
                // In degrees and world space, as the matching set command takes them. The angles
                // are worked out from the stored rotation, so they may come out as a different set
                // that describes the same orientation.
                if (m.name == "rotation")
                    return Node(sl::Value(sl::eulerDegrees(obj.transform().worldRotation())));
                if (m.name == "gameObject") return Node(&obj);
            }
            if (TypeRegistry::global().find(m.name)) return componentOfType(obj, m);
            return error(fmt::format("an object has no property or component type \"{}\"", m.name));
        }
        const sl::Value& v = std::get<sl::Value>(n);
        // The length of a list is the one thing that can be asked of a plain value. Elements are
        // reached by an index on the field's own name.
        if (const auto* list = v.as<sl::Value::List>(); list && m.name == "count" && !m.index)
            return Node(sl::Value(static_cast<int>(list->size())));
        return error(fmt::format("{}: \"{}\" is a plain value with no members", text, m.name));
    }

    // `.TYPE` / `.TYPE[i]` after an object or a component: on its object or below.
    Step<Node> componentOfType(GameObject& at, const Member& m) {
        // A local copy, because componentBelow counts it down while it searches; the message below
        // still needs the index as written.
        std::int32_t index = m.index.value_or(0);
        if (Component* c = componentBelow(at, m.name, index)) return Node(c);
        if (m.index)
            return failure(
                fmt::format("no {}[{}] on \"{}\" or below it", m.name, *m.index, at.path()));
        return failure(fmt::format("no {} on \"{}\" or below it", m.name, at.path()));
    }

    Step<sl::Value> valueOf(const Reference& ref) {
        auto n = resolve(ref, ref.members.size());
        if (auto* stop = std::get_if<Stop>(&n)) return *stop;
        const Node& node = std::get<Node>(n);
        // A value is returned as it stands, references included, so describe and compare get to
        // see one that is none. Objects and components are wrapped in a Ref to give every reader a
        // Value.
        if (auto* v = std::get_if<sl::Value>(&node)) return *v;
        if (auto* o = std::get_if<GameObject*>(&node)) return sl::Value(Ref<GameObject>(*o));
        return sl::Value(Ref<Component>(std::get<Component*>(node)));
    }

    // Compares what is there with what the script expects. The kind of what is there decides
    // how the written value reads; a value that cannot be of that kind is the script's fault.
    R compare(const script::Value& want, const sl::Value& have, std::string_view what = {}) {
        auto mismatch = [&] {
            return failure(fmt::format("expected {}, got {}", formatValue(want), describe(have)));
        };
        switch (have.kind()) {
            case ValueKind::Int:
            case ValueKind::Float: {
                // Ints are compared as numbers too, so expecting 2.5 of an int that is 2 gives a
                // mismatch and not an error about kinds.
                const double h = have.kind() == ValueKind::Int ? double(*have.as<int>())
                                                               : double(*have.as<float>());
                auto w = toFloat(want, file_, line_);
                // The text failed as a float, but the member is an int, so the conversion is
                // repeated as an int to get a message that names the right kind. This relies on
                // toInt failing on whatever toFloat refuses.
                if (!w && have.kind() == ValueKind::Int)
                    return error(toInt(want, file_, line_).error());
                if (!w) return error(w.error());
                return std::abs(w.value() - h) <= kTolerance ? R{} : mismatch();
            }
            case ValueKind::Bool: {
                auto w = toBool(want, file_, line_);
                if (!w) return error(w.error());
                return w.value() == *have.as<bool>() ? R{} : mismatch();
            }
            case ValueKind::String: {
                auto w = toString(want, file_, line_);
                if (!w) return error(w.error());
                return w.value() == *have.as<std::string>() ? R{} : mismatch();
            }
            case ValueKind::Vec2:
            case ValueKind::Vec3:
            case ValueKind::Vec4: {
                const int n = vectorSize(have.kind());
                auto w = toVector(want, n, file_, line_);
                if (!w) return error(w.error());
                const float* h = vectorData(have);
                // Components are judged one by one, so a vector passes when no single component is
                // off by more than the tolerance, whatever the distance adds up to.
                for (int i = 0; i < n; ++i)
                    if (std::abs(w.value().values[i] - h[i]) > kTolerance) return mismatch();
                return {};
            }
            case ValueKind::Object:
            case ValueKind::Component:
                return compareReference(want, have, mismatch);
            case ValueKind::List:
                // Callers that read the store or the device pass no name, and the message then
                // falls back to NAME.
                return error(fmt::format("{} is a list: expect its elements, as {}[i]", what,
                                         what.empty() ? "NAME" : what));
            case ValueKind::None:
                // Leaves the switch for the test after it: a value that is none matches only the
                // words for absent.
                break;
        }
        return isNoneWord(want) ? R{} : mismatch();
    }

    static bool isNoneWord(const script::Value& v) {
        // Only a bare word counts. In quotes the same text is an ordinary path, which keeps an
        // object with such a name reachable.
        return !v.kind && !v.quoted && (v.text == kAbsentText || v.text == "none");
    }

    // A reference is written as the path of its object (`@` optional) or, for a component,
    // also as `PATH:TYPE`, the way print writes it; `absent` or `none` when it is none.
    template <class Mismatch>
    R compareReference(const script::Value& want, const sl::Value& have, Mismatch mismatch) {
        // A number or a bool cannot name an object. A bare word has no kind and goes on as a path.
        if (want.kind && *want.kind != Kind::String)
            return error(fmt::format("a path or absent is needed, not {}", formatValue(want)));
        GameObject* object = nullptr;
        std::string typed;
        if (auto* o = have.as<Ref<GameObject>>()) object = o->get();
        // Only a live component fills these in. With a none reference object stays null, which is
        // how the tests below recognise it.
        if (auto* c = have.as<Ref<Component>>(); c && *c) {
            object = &(*c)->gameObject();
            typed = object->path() + ":" + (*c)->type().name;
        }
        if (isNoneWord(want)) return object ? mismatch() : R{};
        std::string_view path = want.text;
        if (path.starts_with('@')) path.remove_prefix(1);
        // For a component on Room/Door of type Hinge both Room/Door and Room/Door:Hinge match.
        // Room/Door:Other does not, but its object is found below, so it is reported as a
        // mismatch.
        if (object && (path == object->path() || path == typed)) return {};
        if (object && objectAt(path) == object) return {};  // `@NAME` of the object
        // Comes last to tell a path that leads nowhere, which is the script's error, from one that
        // leads to a different object, which is a mismatch.
        if (!objectOrComponentAt(path)) return error(fmt::format("no object at path \"{}\"", path));
        return mismatch();
    }

    // The object at PATH, or at the PATH of `PATH:TYPE`.
    GameObject* objectOrComponentAt(std::string_view path) const {
        // The whole text is tried first, so an object whose name contains a colon is still found
        // under its plain path.
        if (GameObject* o = objectAt(path)) return o;
        const std::size_t colon = path.rfind(':');
        // A colon followed by a slash belongs to a parent's name, not to a type: A:B/C is given up
        // here, while A/B:T is cut at position 3 and looks up A/B.
        if (colon == std::string_view::npos || path.find('/', colon) != std::string_view::npos)
            return nullptr;
        return objectAt(path.substr(0, colon));
    }

    // The object at PATH from a scene root; for a PATH of one name that no root has, the first
    // object of that name anywhere (active scene, then survivors; depth first), active or not.
    GameObject* objectAt(std::string_view path) const {
        if (GameObject* o = rt_.objectAtPath(path)) return o;
        // Only a single name is searched for in depth. A path with a slash has to match from a
        // root, so a wrong parent is not papered over.
        if (path.find('/') != std::string_view::npos) return nullptr;
        for (const Scene* scene : {rt_.activeScene(), &rt_.survivors()}) {
            // There may be no active scene, for instance before one is loaded; the survivors are
            // then still searched.
            if (!scene) continue;
            for (const auto& root : scene->roots())
                if (GameObject* o = namedBelow(*root, path)) return o;
        }
        return nullptr;
    }
    static GameObject* namedBelow(GameObject& at, std::string_view name) {
        // The object is tested before its children, so of two objects with the same name in one
        // branch the upper one is found.
        if (at.name() == name) return &at;
        for (const auto& child : at.children())
            if (GameObject* o = namedBelow(*child, name)) return o;
        return nullptr;
    }

    // The index-th component of `type` on `at` or below it (depth first), active or not.
    static Component* componentBelow(GameObject& at, std::string_view type, std::int32_t& index) {
        for (const auto& c : at.components())
            if (c->type().name == type && index-- == 0) return c.get();
        for (const auto& child : at.children())
            if (Component* c = componentBelow(*child, type, index)) return c;
        return nullptr;
    }

    Session& s_;
    // The runtime of s_, fetched once when the Evaluator is built, so the session must keep the
    // same runtime while a script runs.
    Runtime& rt_;
    std::string file_;
    int fps_;
    std::ostream& out_;
    // The line of the command being run, set by run and read by the conversion helpers for their
    // FILE:LINE prefix.
    int line_ = 0;
};

}  // namespace

// Keeps references to the session and both streams, so they must outlive the Executor; the file
// name is its own copy.
Executor::Executor(Session& session, std::string fileName, int fps, std::ostream& out,
                   std::ostream& err)
    : session_(session), fileName_(std::move(fileName)), fps_(fps), out_(out), err_(err) {}

Outcome Executor::run(const std::vector<Command>& commands) {
    // One Evaluator serves the whole list. The first Stop ends the run, so later commands are not
    // tried and what the earlier ones did stays in the session.
    Evaluator evaluator(session_, fileName_, fps_, out_);
    for (const Command& c : commands) {
        if (auto stop = evaluator.run(c)) {
            // Conversion helpers already prefix their messages with FILE:LINE.
            const std::string prefix = fmt::format("{}:{}: ", fileName_, c.line);
            // rfind with position 0 only looks at the start, so this asks whether the message
            // begins with the prefix. Without it a conversion error would show FILE:LINE twice.
            if (stop->message.rfind(prefix, 0) == 0)
                err_ << stop->message << '\n';
            else
                err_ << prefix << stop->message << '\n';
            return stop->outcome;
        }
    }
    return Outcome::Passed;
}

namespace {

// Whether a command only feeds input or host call-backs, lets time run or looks.
bool recordable(const Action& action) {
    // A list of what is allowed: an action type that is not named here is refused for recording
    // until it is added. Click and Drag are absent because they address an object directly and not
    // by a pointer position.
    return std::visit(
        [](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            return std::is_same_v<A, Launch> || std::is_same_v<A, Frames> ||
                   std::is_same_v<A, Wait> || std::is_same_v<A, Key> ||
                   std::is_same_v<A, Pointer> || std::is_same_v<A, KeyHold> ||
                   std::is_same_v<A, KeyRelease> || std::is_same_v<A, Look> ||
                   std::is_same_v<A, Press> || std::is_same_v<A, Move> ||
                   std::is_same_v<A, Release> || std::is_same_v<A, HostReward> ||
                   std::is_same_v<A, HostSend> || std::is_same_v<A, HostClear> ||
                   std::is_same_v<A, ExpectScene> || std::is_same_v<A, ExpectTimescale> ||
                   std::is_same_v<A, ExpectAudioPaused> || std::is_same_v<A, ExpectStore> ||
                   std::is_same_v<A, ExpectStoreBetween> || std::is_same_v<A, ExpectMember> ||
                   std::is_same_v<A, ExpectMemberBetween> || std::is_same_v<A, ExpectCount> ||
                   std::is_same_v<A, ExpectLog> || std::is_same_v<A, ExpectHost> ||
                   std::is_same_v<A, ExpectHostCount> || std::is_same_v<A, ExpectDevice> ||
                   std::is_same_v<A, PrintMember> || std::is_same_v<A, PrintStore> ||
                   std::is_same_v<A, PrintScene> || std::is_same_v<A, PrintLog> ||
                   std::is_same_v<A, PrintHost>;
        },
        action);
}

}  // namespace

Outcome runScript(std::string_view text, const std::string& fileName, const Content& content,
                  const RunOptions& options, std::ostream& out, std::ostream& err) {
    // The whole text is parsed before a session is opened, so a syntax error on the last line
    // means that none of the script has run.
    auto commands = parseScript(text, fileName);
    if (!commands) {
        err << commands.error() << '\n';
        return Outcome::Error;
    }
    if (options.recordFile) {
        // A demo holds what comes in through input and the host; commands that act on the game
        // directly would not come again in the replay.
        for (const Command& c : commands.value()) {
            // Checked for the whole script before the session opens, so a recording is refused at
            // the start and not after part of it has been played.
            if (recordable(c.action)) continue;
            err << fileName << ":" << c.line
                << ": --record: this command acts on the game directly, not through input or "
                   "the host, so a demo cannot hold it\n";
            return Outcome::Error;
        }
    }
    // Declared before the session, which is given its address: locals are destroyed in reverse
    // order, so the log is still there while the session closes.
    StderrLog echo;
    auto session = Session::open(content, options.storeFile, options.quiet ? nullptr : &echo);
    if (!session) {
        err << fileName << ": " << session.error() << '\n';
        return Outcome::Error;
    }
    // Recording starts before the first command so that a launch and the frames after it are part
    // of the demo.
    if (options.recordFile) session.value()->startRecording();
    Executor executor(*session.value(), fileName, options.fps, out, err);
    // The outcome is held and not returned at once, because the store has to be saved even when
    // the script stopped early.
    Outcome outcome = executor.run(commands.value());
    // Changes that closing the session would lose fail the script, whatever its checks said.
    if (Status saved = session.value()->saveStore(); !saved) {
        err << fileName << ": " << saved.error() << '\n';
        outcome = Outcome::Error;
    }
    // A demo is written only for a script that passed and whose store was saved, so a failed run
    // does not produce the file. A demo that cannot be built or written turns the pass into an
    // error.
    if (options.recordFile && outcome == Outcome::Passed) {
        auto demo = session.value()->recordedDemo(options.contentVersion, options.fps);
        if (!demo.ok()) {
            err << fileName << ": --record: " << demo.error() << '\n';
            return Outcome::Error;
        }
        if (auto written = demo.value().write(*options.recordFile); !written.ok()) {
            err << fileName << ": --record: " << written.error() << '\n';
            return Outcome::Error;
        }
    }
    return outcome;
}

// Replays on a fresh session and takes only quiet from the options. Problems with the file, the
// version or the session are errors, while a replay that does not reach its recorded end is a
// failure.
Outcome replayDemoFile(const std::filesystem::path& file, const Content& content,
                       const std::string& contentVersion, const RunOptions& options,
                       std::ostream& out, std::ostream& err) {
    auto demo = Demo::read(file);
    if (!demo.ok()) {
        err << demo.error() << '\n';
        return Outcome::Error;
    }
    // The versions must be equal, since recorded input only leads to the same result on the same
    // content. This is tested before a session is opened.
    if (demo.value().contentVersion != contentVersion) {
        err << file.string() << ": the demo was recorded with content version "
            << demo.value().contentVersion << ", this content is version " << contentVersion
            << '\n';
        return Outcome::Error;
    }
    if (Status fits = Session::checkDemo(demo.value()); !fits) {
        err << file.string() << ": " << fits.error() << '\n';
        return Outcome::Error;
    }
    StderrLog echo;
    // No store file is passed even if the options name one, which matches recording, where the
    // command line insists on a fresh store.
    auto session = Session::open(content, std::nullopt, options.quiet ? nullptr : &echo);
    if (!session) {
        err << file.string() << ": " << session.error() << '\n';
        return Outcome::Error;
    }
    if (auto replayed = session.value()->replay(demo.value()); !replayed.ok()) {
        err << file.string() << ": " << replayed.error() << '\n';
        return Outcome::Failed;
    }
    if (Status saved = session.value()->saveStore(); !saved) {
        err << file.string() << ": " << saved.error() << '\n';
        return Outcome::Error;
    }
    // Goes to the result stream, not the error stream, and is printed only after the replay and
    // the save have both succeeded.
    out << file.string() << ": replayed " << demo.value().frames << " frames to the recorded end\n";
    return Outcome::Passed;
}

Outcome runScriptFile(const std::filesystem::path& file, const Content& content,
                      const RunOptions& options, std::ostream& out, std::ostream& err) {
    const std::string name = file.string();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // The error_code form reports a missing file through ec instead of throwing. A folder exists
    // but is no script; opening a folder as a stream succeeds on some systems, so the kind is
    // tested beforehand.
    if (ec || !std::filesystem::is_regular_file(status)) {
        err << name << ": cannot read the script: "
            << (ec ? ec.message() : std::string("not a regular file")) << '\n';
        return Outcome::Error;
    }
    // Binary mode passes the bytes on as they are, so line endings are left for the parser to deal
    // with.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // The input stream is tested and not text: inserting an empty buffer sets the fail bit on
    // text, so testing that one would reject an empty file. As it stands, an empty script goes on
    // to the parser.
    if (!in || in.bad()) {
        err << name << ": cannot read the script\n";
        return Outcome::Error;
    }
    return runScript(text.str(), name, content, options, out, err);
}

int scriptMain(int argc, char** argv) {
    CLI::App app{"Runs session scripts headless and deterministic against the game's content."};
    std::string contentDir;
    std::string storeFile;
    int fps = 60;
    bool quiet = false;
    std::vector<std::string> scripts;
    app.add_option("--content", contentDir, "content folder (default: the project's content/)");
    app.add_option("--store", storeFile, "settings store file to use and keep");
    app.add_option("--fps", fps, "frames per second of unscaled time")->check(CLI::Range(1, 10000));
    app.add_flag("--quiet", quiet, "no log echo and no per-script lines");
    std::string recordFile;
    std::string demoFile;
    app.add_option("--record", recordFile,
                   "write the session of the one script given as a demo to this file");
    app.add_option("--demo", demoFile, "replay this demo instead of running scripts");
    app.add_option("SCRIPT", scripts, "session scripts");
    app.footer(std::string(scriptLanguageHelp()));
    // Printing is left to app.exit in both handlers. Help keeps the status that CLI11 gives it,
    // while a wrong option is mapped to Error whatever number the library uses for it.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return static_cast<int>(Outcome::Error);
    }

    // Comes before the content is loaded and the scripts run, since commands look up component
    // types by name in the global registry and would report unregistered ones as unknown.
    game::registerGameTypes();
    const std::filesystem::path dir =
        contentDir.empty() ? sl::defaultContentDir() : std::filesystem::path(contentDir);
    auto content = loadContent(dir);
    if (!content) {
        std::cerr << content.error() << '\n';
        return static_cast<int>(Outcome::Error);
    }
    // With no input both sides are true, and with scripts plus a demo both are false; either way
    // there is no single thing to run.
    if (demoFile.empty() == scripts.empty()) {
        std::cerr << "give either session scripts or --demo FILE\n";
        return static_cast<int>(Outcome::Error);
    }
    // A recording covers one session, so two scripts are refused. An existing store is refused
    // too, because a replay starts without one and could read different settings.
    if (!recordFile.empty() && (scripts.size() != 1 || !storeFile.empty())) {
        std::cerr << "--record takes exactly one script and a fresh store (no --store)\n";
        return static_cast<int>(Outcome::Error);
    }
    RunOptions options;
    // The version is needed to stamp a recording or to check a demo. A plain run skips it and so
    // cannot fail on it.
    if (!recordFile.empty() || !demoFile.empty()) {
        auto version = contentVersionOf(dir);
        if (!version.ok()) {
            std::cerr << version.error() << '\n';
            return static_cast<int>(Outcome::Error);
        }
        options.contentVersion = version.value();
        if (!recordFile.empty()) options.recordFile = recordFile;
    }
    if (!demoFile.empty()) {
        options.fps = fps;
        options.quiet = quiet;
        const Outcome o = replayDemoFile(demoFile, content.value(), options.contentVersion, options,
                                         std::cout, std::cerr);
        std::cerr << (o == Outcome::Passed ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
        // A replay returns here, before --store is looked at, so that option has no effect on it.
        return static_cast<int>(o);
    }
    if (!storeFile.empty()) {
        // The store sets aside any file that is not a settings database; a folder never is one.
        std::error_code ec;
        if (std::filesystem::is_directory(storeFile, ec)) {
            std::cerr << "--store: " << storeFile << " is a folder, not a settings file\n";
            return static_cast<int>(Outcome::Error);
        }
        options.storeFile = storeFile;
    }
    options.fps = fps;
    options.quiet = quiet;

    int passed = 0;
    int failed = 0;
    Outcome worst = Outcome::Passed;
    // The scripts share the content and the options, but runScript opens a session for each of
    // them, so game state does not pass from one to the next. A store file named by --store does
    // carry over.
    for (const std::string& script : scripts) {
        const Outcome o = runScriptFile(script, content.value(), options, std::cout, std::cerr);
        if (o == Outcome::Passed) {
            ++passed;
        } else {
            ++failed;
            // Keeps the highest outcome: Passed, Error, Failed in that order ends in Error, so one
            // broken script is not hidden by later ones.
            if (static_cast<int>(o) > static_cast<int>(worst)) worst = o;
        }
        if (!quiet)
            std::cerr << script << ": " << (o == Outcome::Passed ? "passed" : "failed") << '\n';
    }
    // Printed even with --quiet, which only drops the log echo and the lines for single scripts.
    // Errors count as failed here; the exit status tells them apart.
    std::cerr << passed << " passed, " << failed << " failed\n";
    return static_cast<int>(worst);
}

}  // namespace sl::script
