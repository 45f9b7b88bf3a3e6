// Values: what a script writes as what the game holds, what the game holds as text. Sections:
//   [Stops]   why a command stopped
//   [Printed] a game value as print writes it
//   [Values]  written values converted for fields and operations, read values coerced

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
// [Stops]

Stop error(std::string message) {
    return {Outcome::Error, std::move(message)};
}
// For an expectation that did not hold, as against error, which is for a command that could not be
// carried out.
Stop failure(std::string message) {
    return {Outcome::Failed, std::move(message)};
}

// ---------------------------------------------------------------------------------------------
// [Printed]

namespace {

// Copies n floats lying one after another from v into the script's own vector type, so that
// formatVector can write them. n must not exceed what that type holds.
std::string formatVec(const float* v, int n) {
    Vector vector;
    vector.size = n;
    for (int i = 0; i < n; ++i) vector.values[i] = v[i];
    return formatVector(vector);
}

}  // namespace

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

// Gives the address of the first component, with the others following it in memory; vectorSize
// tells how many may be read. Any kind but a vector gives null. Use the pointer only while v
// lives.
const float* vectorData(const sl::Value& v) {
    if (auto* v2 = v.as<glm::vec2>()) return &v2->x;
    if (auto* v3 = v.as<glm::vec3>()) return &v3->x;
    if (auto* v4 = v.as<glm::vec4>()) return &v4->x;
    return nullptr;
}

// A value as `print` writes it.
std::string describe(const sl::Value& v) {
    // Each case may dereference the result of as without a check because the kind has just been
    // matched.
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
            // A reference whose object is gone prints the same text as a value of kind None.
            return o ? formatString(o->path()) : std::string(kAbsentText);
        }
        case ValueKind::Component: {
            Component* c = v.as<Ref<Component>>()->get();
            // A component is written as its object's path, a colon and its type name: type T on
            // Canvas/Menu gives Canvas/Menu:T, passed through formatString.
            return c ? formatString(c->gameObject().path() + ":" + c->type().name)
                     : std::string(kAbsentText);
        }
        case ValueKind::List: {
            std::string s = "[";
            const auto& list = *v.as<sl::Value::List>();
            // Elements are described by the same function, so nested lists work. The separator
            // goes before each element but the first, and an empty list gives "[]".
            for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + describe(list[i]);
            return s + "]";
        }
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// [Values]

Step<sl::Value> Evaluator::argumentFor(const TypeInfo& type, const std::string& op,
                                       const std::optional<script::Value>& written) {
    // Without a written argument only the overload for None will do, and it is passed an empty
    // value.
    if (!written) {
        if (type.findOperation(op, ValueKind::None)) return sl::Value();
        return error(fmt::format("{}.{} takes an argument", type.name, op));
    }
    // The order decides between overloads. A written 3 goes to the Int overload if there is one,
    // and to Float only otherwise. String comes last because it is the least specific.
    static constexpr ValueKind kOrder[] = {ValueKind::Int, ValueKind::Float, ValueKind::Bool,
                                           ValueKind::String};
    std::string takes;  // the kinds of its overloads, for the message
    for (ValueKind kind : kOrder) {
        if (!type.findOperation(op, kind)) continue;
        takes += std::string(takes.empty() ? "" : " or ") + sl::kindName(kind);
        // A value whose kind is known skips the overloads of other kinds, except that an Int may
        // serve as a Float. So 3.5 is not tried as an Int. A value without a kind is tried against
        // each overload in turn.
        if (written->kind && !(kindOf(*written->kind) == kind ||
                               (*written->kind == Kind::Int && kind == ValueKind::Float)))
            continue;
        // A failed conversion is not reported here: the next overload gets its turn, and the
        // message at the end names the kinds collected in takes.
        auto v = convert(*written, kind);
        if (v) return std::move(v).value();
    }
    if (takes.empty()) return error(fmt::format("{}.{} takes no argument", type.name, op));
    return error(
        fmt::format("{}.{} takes {}, not {}", type.name, op, takes, formatValue(*written)));
}

std::string Evaluator::sourceText(const Source& src) {
    // One of written and read must be set, since read is dereferenced without a check when written
    // is null.
    if (src.written) return formatValue(*src.written);
    constexpr std::size_t kMost = 100;
    std::string text = describe(*src.read);
    // Text of exactly 100 characters stays whole; from 101 on it is cut to 100 and "..." is added.
    if (text.size() > kMost) text = text.substr(0, kMost) + "...";
    return text;
}

// Written text goes through parsing, where a word can name an object by its path; a value read
// from the game already has a kind and is only coerced.
Step<sl::Value> Evaluator::valueFor(const FieldType& type, const Source& src) {
    if (src.written) return convertFor(type, *src.written);
    return coerce(*src.read, type);
}

Step<sl::Value> Evaluator::valueFor(ValueKind kind, const Source& src) {
    // Only the kind is filled in. A Component or List target also needs accepts or element, which
    // stay at their defaults here.
    FieldType type;
    type.kind = kind;
    return valueFor(type, src);
}

Step<sl::Value> Evaluator::coerce(const sl::Value& v, const FieldType& type) {
    if (type.kind == ValueKind::Object || type.kind == ValueKind::Component) {
        GameObject* object = nullptr;
        Component* component = nullptr;
        if (auto* o = v.as<Ref<GameObject>>()) object = o->get();
        if (auto* c = v.as<Ref<Component>>()) component = c->get();
        // From here on a component also stands for the object it sits on, so either kind of
        // reference can be turned into the other.
        if (component) object = &component->gameObject();
        if (!object) {
            // An empty value and a reference to something gone both become an empty reference. Any
            // other kind, such as a number, falls through to the error at the end.
            if (v.isNone() || v.as<Ref<GameObject>>() || v.as<Ref<Component>>()) return sl::Value();
        } else if (type.kind == ValueKind::Object) {
            return sl::Value(Ref<GameObject>(object));
        } else {
            // The component that was read is preferred if it fits. Searching the object first
            // could return a different one of the same type.
            if (component && type.accepts && type.accepts(component))
                return sl::Value(Ref<Component>(component));
            for (const auto& c : object->components())
                if (type.accepts && type.accepts(c.get()))
                    return sl::Value(Ref<Component>(c.get()));
            return error(fmt::format("\"{}\" has no {}", object->path(), type.refType));
        }
    } else if (type.kind == ValueKind::List && v.kind() == ValueKind::List) {
        // The copy keeps accepts and refType, so the elements of a list of references are checked
        // by the same rule as a single reference.
        FieldType element = type;
        element.kind = type.element;
        sl::Value::List list;
        for (const sl::Value& e : *v.as<sl::Value::List>()) {
            auto converted = coerce(e, element);
            // One element that does not fit fails the whole list; no partial list is returned.
            if (auto* stop = std::get_if<Stop>(&converted)) return *stop;
            list.push_back(std::move(std::get<sl::Value>(converted)));
        }
        return sl::Value(std::move(list));
    } else if (v.kind() == type.kind) {
        return v;
    } else if (type.kind == ValueKind::Float && v.kind() == ValueKind::Int) {
        // Numbers are only widened: 3 becomes 3.0 for a Float field, but a Float read from the
        // game is refused for an Int field.
        return sl::Value(static_cast<float>(*v.as<int>()));
    }
    const char* article = type.kind == ValueKind::Int ? "an" : "a";
    return error(
        fmt::format("{} {} is needed, not {}", article, sl::kindName(type.kind), describe(v)));
}

ValueKind Evaluator::kindOf(Kind k) {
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

Result<sl::Value> Evaluator::convert(const script::Value& v, ValueKind kind) {
    // Turns a result of whatever type the helper returns into a result holding a game value,
    // passing the error text on unchanged.
    auto as = [](auto r) -> Result<sl::Value> {
        if (!r) return Error{r.error()};
        return sl::Value(std::move(r).value());
    };
    switch (kind) {
        case ValueKind::Int:
            return as(toInt(v, file_, line_));
        case ValueKind::Float: {
            auto r = toFloat(v, file_, line_);
            if (!r) return Error{r.error()};
            // The cast is needed because the game's value holds a float; as would wrap whatever
            // number type toFloat returns.
            return sl::Value(static_cast<float>(r.value()));
        }
        case ValueKind::Bool:
            return as(toBool(v, file_, line_));
        case ValueKind::String:
            return as(toString(v, file_, line_));
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4: {
            // The size asked for matches the kind, which is what makes the indexing below valid:
            // two components for Vec2, up to four for Vec4.
            auto r = toVector(v, vectorSize(kind), file_, line_);
            if (!r) return Error{r.error()};
            const auto& c = r.value().values;
            if (kind == ValueKind::Vec2) return sl::Value(glm::vec2(c[0], c[1]));
            if (kind == ValueKind::Vec3) return sl::Value(glm::vec3(c[0], c[1], c[2]));
            return sl::Value(glm::vec4(c[0], c[1], c[2], c[3]));
        }
        default:
            return Error{
                fmt::format("{} cannot be written as a {}", formatValue(v), sl::kindName(kind))};
    }
}

Step<sl::Value> Evaluator::convertFor(const FieldType& type, const script::Value& written) {
    if (type.kind == ValueKind::Object || type.kind == ValueKind::Component) {
        // The word for none clears a reference instead of being looked up as a path.
        if (isNoneWord(written)) return sl::Value();
        std::string_view path = written.text;
        // The leading @ is optional: "@Canvas/Menu" and "Canvas/Menu" name the same object. The
        // messages below show the path without it.
        if (path.starts_with('@')) path.remove_prefix(1);
        GameObject* o = objectOrComponentAt(path);
        if (!o) return error(fmt::format("no object at path \"{}\"", path));
        if (type.kind == ValueKind::Object) return sl::Value(Ref<GameObject>(o));
        // The first component that the field accepts wins, in the object's own order.
        for (const auto& c : o->components())
            if (type.accepts && type.accepts(c.get())) return sl::Value(Ref<Component>(c.get()));
        return error(fmt::format("\"{}\" has no {}", path, type.refType));
    }
    auto v = convert(written, type.kind);
    // The conversion's message is kept as it is, and the stop counts as an Error, not as a failed
    // expectation.
    if (!v) return error(v.error());
    return std::move(v).value();
}

}  // namespace sl::script
