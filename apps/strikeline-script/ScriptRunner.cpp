#include "apps/strikeline-script/ScriptRunner.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "apps/strikeline-script/Session.hpp"
#include "game/GameTypes.hpp"
#include "runtime/ui/Canvas.hpp"

namespace sl::script {

namespace {

constexpr double kTolerance = 1e-4;

// Why a script stopped early.
struct Stop {
    Outcome outcome;
    std::string message;  // without the FILE:LINE: prefix
};

// What a selector and its members reached.
using Node = std::variant<GameObject*, Component*, sl::Value>;

template <class T>
using Step = std::variant<T, Stop>;

Stop error(std::string message) {
    return {Outcome::Error, std::move(message)};
}
Stop failure(std::string message) {
    return {Outcome::Failed, std::move(message)};
}

std::string formatVec(const float* v, int n) {
    std::string s = "(";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + formatNumber(v[i]);
    return s + ")";
}

// A value as `print` writes it.
std::string describe(const sl::Value& v) {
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
        case ValueKind::Object: {
            GameObject* o = v.as<Ref<GameObject>>()->get();
            return o ? formatString(o->path()) : std::string(kAbsentText);
        }
        case ValueKind::Component: {
            Component* c = v.as<Ref<Component>>()->get();
            return c ? formatString(c->gameObject().path() + ":" + c->type().name)
                     : std::string(kAbsentText);
        }
        case ValueKind::List: {
            std::string s = "[";
            const auto& list = *v.as<sl::Value::List>();
            for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + describe(list[i]);
            return s + "]";
        }
    }
    return "?";
}

class Evaluator {
public:
    Evaluator(Session& session, std::string_view file, int fps, std::ostream& out)
        : s_(session), rt_(session.runtime()), file_(file), fps_(fps), out_(out) {}

    std::optional<Stop> run(const Command& c) {
        line_ = c.line;
        return std::visit([this](const auto& a) { return exec(a); }, c.action);
    }

private:
    using R = std::optional<Stop>;

    // [Setting up]
    R exec(const Seed& a) {
        s_.random().reseed(static_cast<std::uint64_t>(static_cast<std::int64_t>(a.seed)));
        return {};
    }
    R exec(const ClockHold&) { return s_.clockHeld = true, R{}; }
    R exec(const ClockRun&) { return s_.clockHeld = false, R{}; }
    R exec(const ClockSet& a) { return s_.clock().set(static_cast<Ticks>(a.ticks)), R{}; }
    R exec(const ClockAdvance& a) {
        s_.clock().advance(static_cast<Ticks>(a.milliseconds) * kTicksPerMillisecond);
        return {};
    }
    R exec(const Network& a) { return s_.device().network = a.reachable, R{}; }
    R exec(const StoreSet& a) {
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
            default:
                s_.store().setString(a.key, a.value.text);
        }
        return {};
    }
    R exec(const StoreDeleteAll&) { return s_.store().deleteAll(), R{}; }
    R exec(const HostChannel& a) { return s_.host().channel = a.name, R{}; }
    R exec(const HostPrivacy& a) { return s_.host().privacyUrl = a.url, R{}; }
    R exec(const HostAge& a) { return s_.host().ageText = a.text, R{}; }

    // [Running]
    R exec(const Launch&) { return rt_.launch(), R{}; }
    R exec(const Load& a) {
        if (rt_.catalogue().indexOf(a.scene) < 0)
            return error(fmt::format("no scene named \"{}\" in the build", a.scene));
        rt_.loadScene(a.scene);
        return {};
    }
    R exec(const Frames& a) {
        for (int i = 0; i < a.count; ++i) frame();
        return {};
    }
    R exec(const Wait& a) {
        const auto n = static_cast<long long>(std::ceil(a.seconds * fps_ - 1e-9));
        for (long long i = 0; i < n; ++i) frame();
        return {};
    }
    void frame() { s_.frame(1.0f / static_cast<float>(fps_)); }

    // [Acting]
    R exec(const Call& a) {
        auto node = resolve(a.target, a.target.members.size());
        if (auto* stop = std::get_if<Stop>(&node)) return *stop;
        auto target = deref(std::get<Node>(node), a.target.text);
        if (auto* stop = std::get_if<Stop>(&target)) return *stop;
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
            rt_.invoke(*c, a.operation, std::get<sl::Value>(arg));
            return {};
        }
        return error(fmt::format("{} has no operation \"{}\"", a.target.text, a.operation));
    }

    // The argument for one of the operation's overloads, chosen by the written value.
    Step<sl::Value> argumentFor(const TypeInfo& type, const std::string& op,
                                const std::optional<script::Value>& written) {
        if (!written) {
            if (type.findOperation(op, ValueKind::None)) return sl::Value();
            return error(fmt::format("{}.{} takes an argument", type.name, op));
        }
        static constexpr ValueKind kOrder[] = {ValueKind::Int, ValueKind::Float, ValueKind::Bool,
                                               ValueKind::String};
        std::string tried;
        for (ValueKind kind : kOrder) {
            if (!type.findOperation(op, kind)) continue;
            if (written->kind && !(kindOf(*written->kind) == kind ||
                                   (*written->kind == Kind::Int && kind == ValueKind::Float)))
                continue;
            auto v = convert(*written, kind);
            if (v) return *v;
            tried += std::string(tried.empty() ? "" : ", ") + sl::kindName(kind);
        }
        if (tried.empty())
            return error(fmt::format("{}.{} takes no argument of that kind", type.name, op));
        return error(fmt::format("{} does not read as {} for {}.{}", formatValue(*written), tried,
                                 type.name, op));
    }

    R exec(const Click& a) {
        GameObject* o = rt_.objectAtPath(a.path);
        if (!o) return error(fmt::format("no object at path \"{}\"", a.path));
        auto* button = o->getComponent<Button>();
        if (!button) return error(fmt::format("\"{}\" has no Button", a.path));
        button->click();
        return {};
    }

    R exec(const Set& a) {
        if (auto* cf = std::get_if<script::ClassField>(&a.target.selector)) {
            auto field = classField(*cf);
            if (auto* stop = std::get_if<Stop>(&field)) return *stop;
            const sl::ClassField* f = std::get<const sl::ClassField*>(field);
            auto v = convertFor(f->type, a.value);
            if (auto* stop = std::get_if<Stop>(&v)) return *stop;
            if (!f->set(rt_.shared(), std::get<sl::Value>(v)))
                return error(fmt::format("cannot set {}", a.target.text));
            return {};
        }
        if (a.target.members.empty())
            return error(fmt::format("{}: name a member to set", a.target.text));
        auto parent = resolve(a.target, a.target.members.size() - 1);
        if (auto* stop = std::get_if<Stop>(&parent)) return *stop;
        auto holder = deref(std::get<Node>(parent), a.target.text);
        if (auto* stop = std::get_if<Stop>(&holder)) return *stop;
        const Member& m = a.target.members.back();
        const Node& n = std::get<Node>(holder);
        if (auto* c = std::get_if<Component*>(&n)) {
            if (const Field* f = (*c)->type().findField(m.name)) {
                if (m.index) return setElement(**c, *f, *m.index, a.value);
                auto v = convertFor(f->type, a.value);
                if (auto* stop = std::get_if<Stop>(&v)) return *stop;
                if (!f->set(**c, std::get<sl::Value>(v)))
                    return error(
                        fmt::format("{} does not take {}", a.target.text, formatValue(a.value)));
                return {};
            }
            if (m.name == "enabled") {
                auto v = toBool(a.value, file_, line_);
                if (!v) return error(v.error());
                (*c)->setEnabled(v.value());
                return {};
            }
            return error(fmt::format("{} has no field \"{}\"", (*c)->type().name, m.name));
        }
        if (auto* o = std::get_if<GameObject*>(&n)) {
            if (m.name == "active") {
                auto v = toBool(a.value, file_, line_);
                if (!v) return error(v.error());
                (*o)->setActive(v.value());
                return {};
            }
            if (m.name == "position") {
                auto v = toVector(a.value, file_, line_);
                if (!v) return error(v.error());
                (*o)->setWorldPosition(glm::vec3(v.value().x, v.value().y, v.value().z));
                return {};
            }
            if (m.name == "name") {
                auto v = toString(a.value, file_, line_);
                if (!v) return error(v.error());
                (*o)->setName(v.value());
                return {};
            }
            return error(fmt::format("an object has no settable member \"{}\"", m.name));
        }
        return error(fmt::format("{}: cannot set a member of a plain value", a.target.text));
    }

    R setElement(Component& c, const Field& f, int index, const script::Value& written) {
        sl::Value list = f.get(c);
        auto* elements = list.as<sl::Value::List>();
        if (!elements) return error(fmt::format("field \"{}\" is not a list", f.name));
        if (index >= static_cast<int>(elements->size()))
            return failure(fmt::format("index {} is past the end of \"{}\" ({} elements)", index,
                                       f.name, elements->size()));
        FieldType element = f.type;
        element.kind = f.type.element;
        auto v = convertFor(element, written);
        if (auto* stop = std::get_if<Stop>(&v)) return *stop;
        (*elements)[index] = std::get<sl::Value>(v);
        if (!f.set(c, list)) return error(fmt::format("cannot set an element of \"{}\"", f.name));
        return {};
    }

    R exec(const Key& a) { return rt_.queueKeyDown(a.code), R{}; }
    R exec(const Pointer& a) {
        rt_.setPointer(glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
        return {};
    }
    R exec(const Drag& a) {
        auto node = resolve(a.target, a.target.members.size());
        if (auto* stop = std::get_if<Stop>(&node)) return *stop;
        auto target = deref(std::get<Node>(node), a.target.text);
        if (auto* stop = std::get_if<Stop>(&target)) return *stop;
        const Node& n = std::get<Node>(target);
        GameObject* o = nullptr;
        if (auto* c = std::get_if<Component*>(&n)) o = &(*c)->gameObject();
        if (auto* obj = std::get_if<GameObject*>(&n)) o = *obj;
        if (!o) return error(fmt::format("{} is not a component or object", a.target.text));
        rt_.queueDrag(*o, glm::vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
        return {};
    }
    R exec(const HostReward&) {
        if (!s_.host().reward())
            return failure("host reward: no rewarded-video request is pending");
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
        if (rt_.catalogue().indexOf(a.name) < 0)
            return error(fmt::format("no scene named \"{}\" in the build", a.name));
        const std::string have = rt_.activeScene() ? rt_.activeScene()->name() : "";
        return expectEqual(formatString(a.name), formatString(have), have == a.name);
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
        if (!a.value) return expectEqual(std::string(kAbsentText), describe(have), have.isNone());
        return compare(*a.value, have);
    }
    R exec(const ExpectMember& a) {
        auto have = valueOf(a.target);
        if (auto* stop = std::get_if<Stop>(&have)) return *stop;
        return compare(a.value, std::get<sl::Value>(have));
    }
    R exec(const ExpectCount& a) {
        if (!TypeRegistry::global().find(a.type))
            return error(fmt::format("no component type \"{}\"", a.type));
        int n = 0;
        for (Component* c : rt_.components())
            if (c->type().name == a.type && c->gameObject().activeInHierarchy()) ++n;
        return expectEqual(std::to_string(a.count), std::to_string(n), n == a.count);
    }
    R exec(const ExpectLog& a) {
        const bool have = s_.log().contains(a.text);
        if (have == a.present) return {};
        return failure(
            fmt::format("expected {}log line {}", a.present ? "" : "no ", quoteText(a.text)));
    }
    R exec(const ExpectHost& a) {
        const bool have = s_.host().wasCalled(a.command, a.argument ? &*a.argument : nullptr);
        if (have == a.present) return {};
        return failure(fmt::format("expected {}host command {}{}", a.present ? "" : "no ",
                                   quoteText(a.command),
                                   a.argument ? " " + quoteText(*a.argument) : ""));
    }
    R exec(const PrintMember& a) {
        auto have = valueOf(a.target);
        if (auto* stop = std::get_if<Stop>(&have)) return *stop;
        out_ << describe(std::get<sl::Value>(have)) << '\n';
        return {};
    }
    R exec(const PrintStore& a) { return out_ << describe(stored(a.key)) << '\n', R{}; }
    R exec(const PrintScene&) {
        out_ << formatString(rt_.activeScene() ? rt_.activeScene()->name() : "") << '\n';
        return {};
    }
    R exec(const PrintLog&) {
        for (const auto& l : s_.log().lines()) out_ << l << '\n';
        return {};
    }
    R exec(const PrintHost&) {
        for (const auto& c : s_.host().commands()) {
            out_ << c.method;
            for (const auto& arg : c.args) out_ << ' ' << quoteText(arg);
            out_ << '\n';
        }
        return {};
    }

    // A stored key as a value of the kind it holds (none when absent).
    sl::Value stored(const std::string& key) const {
        const SettingsStore& st = s_.store();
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

    std::optional<sl::Value> convert(const script::Value& v, ValueKind kind) {
        switch (kind) {
            case ValueKind::Int:
                if (auto r = toInt(v, file_, line_)) return sl::Value(r.value());
                return std::nullopt;
            case ValueKind::Float:
                if (auto r = toFloat(v, file_, line_))
                    return sl::Value(static_cast<float>(r.value()));
                return std::nullopt;
            case ValueKind::Bool:
                if (auto r = toBool(v, file_, line_)) return sl::Value(r.value());
                return std::nullopt;
            case ValueKind::String:
                if (auto r = toString(v, file_, line_)) return sl::Value(r.value());
                return std::nullopt;
            case ValueKind::Vec3:
                if (auto r = toVector(v, file_, line_))
                    return sl::Value(glm::vec3(r.value().x, r.value().y, r.value().z));
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    // The written value as what a field of that type holds; references by object path.
    Step<sl::Value> convertFor(const FieldType& type, const script::Value& written) {
        if (type.kind == ValueKind::Object || type.kind == ValueKind::Component) {
            if (!written.quoted && (written.text == kAbsentText || written.text == "none"))
                return sl::Value();
            std::string path = written.text;
            if (!path.empty() && path[0] == '@') path.erase(0, 1);
            GameObject* o = rt_.objectAtPath(path);
            if (!o) return error(fmt::format("no object at path \"{}\"", path));
            if (type.kind == ValueKind::Object) return sl::Value(Ref<GameObject>(o));
            for (const auto& c : o->components())
                if (type.accepts && type.accepts(c.get()))
                    return sl::Value(Ref<Component>(c.get()));
            return error(fmt::format("\"{}\" has no {}", path, type.refType));
        }
        if (auto v = convert(written, type.kind)) return *v;
        return error(
            fmt::format("{} does not read as {}", formatValue(written), sl::kindName(type.kind)));
    }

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
            int seen = 0;
            for (Component* c : rt_.components())
                if (c->type().name == t->type && seen++ == t->index) return Node(c);
            return failure(fmt::format("no live {}[{}] in the loaded scenes", t->type, t->index));
        }
        if (auto* p = std::get_if<ObjectAtPath>(&sel)) {
            GameObject* o = rt_.objectAtPath(p->path);
            if (!o) return error(fmt::format("no object at path \"{}\"", p->path));
            return Node(o);
        }
        if (auto* p = std::get_if<ComponentAtPath>(&sel)) {
            if (!TypeRegistry::global().find(p->type))
                return error(fmt::format("no component type \"{}\"", p->type));
            GameObject* o = rt_.objectAtPath(p->path);
            if (!o) return error(fmt::format("no object at path \"{}\"", p->path));
            Component* c = o->getComponent(p->type);
            if (!c) return failure(fmt::format("\"{}\" has no {}", p->path, p->type));
            return Node(c);
        }
        const auto& cf = std::get<script::ClassField>(sel);
        auto f = classField(cf);
        if (auto* stop = std::get_if<Stop>(&f)) return *stop;
        sl::Value v = std::get<const sl::ClassField*>(f)->get(rt_.shared());
        if (cf.field.index) return element(v, *cf.field.index, cf.field.name);
        return Node(v);
    }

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
            if (const Field* f = (*c)->type().findField(m.name)) {
                sl::Value v = f->get(**c);
                if (m.index) return element(v, *m.index, m.name);
                return Node(v);
            }
            if (m.index)
                return error(fmt::format("{} has no field \"{}\"", (*c)->type().name, m.name));
            if (m.name == "enabled") return Node(sl::Value((*c)->enabled()));
            if (m.name == "exists") return Node(sl::Value(true));
            return error(
                fmt::format("{} has no field or property \"{}\"", (*c)->type().name, m.name));
        }
        if (auto* o = std::get_if<GameObject*>(&n)) {
            GameObject& obj = **o;
            if (m.index) return error(fmt::format("an object has no list \"{}\"", m.name));
            if (m.name == "active") return Node(sl::Value(obj.activeSelf()));
            if (m.name == "visible") return Node(sl::Value(obj.activeInHierarchy()));
            if (m.name == "exists") return Node(sl::Value(true));
            if (m.name == "name") return Node(sl::Value(obj.name()));
            if (m.name == "position") return Node(sl::Value(obj.worldPosition()));
            return error(fmt::format("an object has no property \"{}\"", m.name));
        }
        return error(fmt::format("{}: \"{}\" is a plain value with no members", text, m.name));
    }

    Step<sl::Value> valueOf(const Reference& ref) {
        auto n = resolve(ref, ref.members.size());
        if (auto* stop = std::get_if<Stop>(&n)) return *stop;
        const Node& node = std::get<Node>(n);
        if (auto* v = std::get_if<sl::Value>(&node)) return *v;
        if (auto* o = std::get_if<GameObject*>(&node)) return sl::Value(Ref<GameObject>(*o));
        return sl::Value(Ref<Component>(std::get<Component*>(node)));
    }

    // Compares what is there with what the script expects, by the kind that is there.
    R compare(const script::Value& want, const sl::Value& have) {
        const std::string written = formatValue(want);
        const std::string actual = describe(have);
        auto mismatch = [&] {
            return failure(fmt::format("expected {}, got {}", written, actual));
        };
        auto numeric = [&](double h) -> R {
            if (want.kind && *want.kind != Kind::Int && *want.kind != Kind::Float)
                return mismatch();
            auto w = toFloat(want, file_, line_);
            if (!w || std::abs(w.value() - h) > kTolerance) return mismatch();
            return {};
        };
        switch (have.kind()) {
            case ValueKind::Int:
                return numeric(*have.as<int>());
            case ValueKind::Float:
                return numeric(*have.as<float>());
            case ValueKind::Bool: {
                if (want.kind && *want.kind != Kind::Bool) return mismatch();
                auto w = toBool(want, file_, line_);
                if (!w || w.value() != *have.as<bool>()) return mismatch();
                return {};
            }
            case ValueKind::String: {
                if (want.kind && *want.kind != Kind::String) return mismatch();
                if (want.text != *have.as<std::string>()) return mismatch();
                return {};
            }
            case ValueKind::Vec3: {
                auto w = toVector(want, file_, line_);
                const glm::vec3 h = *have.as<glm::vec3>();
                if (!w || std::abs(w.value().x - h.x) > kTolerance ||
                    std::abs(w.value().y - h.y) > kTolerance ||
                    std::abs(w.value().z - h.z) > kTolerance)
                    return mismatch();
                return {};
            }
            case ValueKind::None:
                if (!want.quoted && want.text == kAbsentText) return {};
                return mismatch();
            case ValueKind::Object:
            case ValueKind::Component: {
                if (!want.quoted && want.text == kAbsentText && actual == kAbsentText) return {};
                std::string path = want.text;
                if (!path.empty() && path[0] == '@') path.erase(0, 1);
                if (actual == formatString(path)) return {};
                if (auto* o = have.as<Ref<GameObject>>(); o && *o && (*o)->path() == path)
                    return {};
                return mismatch();
            }
            default:
                return mismatch();
        }
    }

    Session& s_;
    Runtime& rt_;
    std::string file_;
    int fps_;
    std::ostream& out_;
    int line_ = 0;
};

}  // namespace

Executor::Executor(Session& session, std::string fileName, int fps, std::ostream& out,
                   std::ostream& err)
    : session_(session), fileName_(std::move(fileName)), fps_(fps), out_(out), err_(err) {}

Outcome Executor::run(const std::vector<Command>& commands) {
    Evaluator evaluator(session_, fileName_, fps_, out_);
    for (const Command& c : commands) {
        if (auto stop = evaluator.run(c)) {
            // Conversion helpers already prefix their messages with FILE:LINE.
            const std::string prefix = fmt::format("{}:{}: ", fileName_, c.line);
            if (stop->message.rfind(prefix, 0) == 0)
                err_ << stop->message << '\n';
            else
                err_ << prefix << stop->message << '\n';
            return stop->outcome;
        }
    }
    return Outcome::Passed;
}

Outcome runScript(std::string_view text, const std::string& fileName, const Content& content,
                  const RunOptions& options, std::ostream& out, std::ostream& err) {
    auto commands = parseScript(text, fileName);
    if (!commands) {
        err << commands.error() << '\n';
        return Outcome::Error;
    }
    StderrLog echo;
    auto session = Session::open(content, options.storeFile, options.quiet ? nullptr : &echo);
    if (!session) {
        err << fileName << ": " << session.error() << '\n';
        return Outcome::Error;
    }
    Executor executor(*session.value(), fileName, options.fps, out, err);
    return executor.run(commands.value());
}

Outcome runScriptFile(const std::filesystem::path& file, const Content& content,
                      const RunOptions& options, std::ostream& out, std::ostream& err) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << name << ": cannot read the script\n";
        return Outcome::Error;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runScript(text.str(), name, content, options, out, err);
}

std::filesystem::path defaultContentDir() {
    namespace fs = std::filesystem;
    auto hasContent = [](const fs::path& dir) {
        std::error_code ec;
        return fs::exists(dir / "content" / "scenes" / "build.json", ec);
    };
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (hasContent(dir)) return dir / "content";
            if (dir == dir.root_path()) break;
        }
    const fs::path cwd = fs::current_path(ec);
    if (!ec && hasContent(cwd)) return cwd / "content";
    return fs::path(STRIKELINE_CONTENT_DIR);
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
    app.add_option("SCRIPT", scripts, "session scripts")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return static_cast<int>(Outcome::Error);
    }

    game::registerGameTypes();
    const std::filesystem::path dir =
        contentDir.empty() ? defaultContentDir() : std::filesystem::path(contentDir);
    auto content = loadContent(dir);
    if (!content) {
        std::cerr << content.error() << '\n';
        return static_cast<int>(Outcome::Error);
    }
    RunOptions options;
    if (!storeFile.empty()) options.storeFile = storeFile;
    options.fps = fps;
    options.quiet = quiet;

    int passed = 0;
    int failed = 0;
    Outcome worst = Outcome::Passed;
    for (const std::string& script : scripts) {
        const Outcome o = runScriptFile(script, content.value(), options, std::cout, std::cerr);
        if (o == Outcome::Passed) {
            ++passed;
        } else {
            ++failed;
            if (static_cast<int>(o) > static_cast<int>(worst)) worst = o;
        }
        if (!quiet)
            std::cerr << script << ": " << (o == Outcome::Passed ? "passed" : "failed") << '\n';
    }
    std::cerr << passed << " passed, " << failed << " failed\n";
    return static_cast<int>(worst);
}

}  // namespace sl::script
