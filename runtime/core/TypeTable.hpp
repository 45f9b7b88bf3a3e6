#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/core/Assets.hpp"
#include "runtime/core/EnumNames.hpp"
#include "runtime/core/Shared.hpp"
#include "runtime/core/Value.hpp"

namespace sl {

class Component;
class GameObject;

// Field flags.
inline constexpr unsigned kRequired = 1u;  // the scene must set it (an empty reference is an error)

// What a field holds, for scene files, tools and copies.
struct FieldType {
    ValueKind kind = ValueKind::None;             // ValueKind::List for lists
    ValueKind element = ValueKind::None;          // for lists: the kind of each element
    bool asset = false;                           // a string naming an asset (clip, picture)
    bool templateName = false;                    // a string naming a template of the content
    std::span<const std::string_view> choices;    // an enum: the names it takes (a string)
    std::string_view refType;                     // for component references: the type name
    bool (*accepts)(const Component*) = nullptr;  // for component references: type test
};

struct Field {
    std::string name;
    FieldType type;
    unsigned flags = 0;
    std::function<Value(const Component&)> get;
    // Returns false when the value has the wrong kind; the field is then unchanged.
    std::function<bool(Component&, const Value&)> set;
};

// A public operation: nothing or one int, float, bool or string (argKind None, Int, Float,
// Bool or String). One name may be registered once per argument kind.
struct Operation {
    std::string name;
    ValueKind argKind = ValueKind::None;
    std::function<void(Component&, const Value&)> invoke;  // REQUIRES: arg of argKind
};

// A class-wide field: state of the class that lives as long as the runtime (SharedStore).
struct ClassField {
    std::string name;
    FieldType type;
    std::function<Value(SharedStore&)> get;
    std::function<bool(SharedStore&, const Value&)> set;
};

// The per-frame hooks a component type overrides; the frame walks only the components whose
// type has that step. A type described without a TypeTable keeps every step (the safe side).
inline constexpr unsigned kStepFirstFrame = 1u;  // onFirstFrame
inline constexpr unsigned kStepFrame = 2u;       // onFrame
inline constexpr unsigned kStepPhysics = 4u;     // onPhysicsStep
inline constexpr unsigned kStepIk = 8u;          // onIkPass
inline constexpr unsigned kEveryStep = kStepFirstFrame | kStepFrame | kStepPhysics | kStepIk;

// What is known of the C++ classes a type's components are: for the class of each cast slot,
// 0 not asked yet, 1 a component of the type is one, 2 it is not. A type's `create` always
// makes one C++ class, so one answer holds for every component of the type; asked once, a
// cast is then a load and a compare (see componentCast in Component.hpp).
struct CastMemo {
    static constexpr std::size_t kSlots = 128;  // classes asked about; more fall back to RTTI
    std::array<std::atomic<std::uint8_t>, kSlots> answers{};
};

namespace detail {
// The cast slot of a class asked about with componentCast, handed out in order of first use.
std::size_t nextCastSlot();
template <class C>
std::size_t castSlotOf() {
    static const std::size_t slot = nextCastSlot();
    return slot;
}
}  // namespace detail

// Everything that can reach a component type by name: its fields, operations and class-wide
// fields. Nothing else is reachable by name.
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<Field> fields;
    std::vector<Operation> operations;
    std::vector<ClassField> classFields;
    // Checks a component after its scene has set every field: "" when sound, else the problem
    // (e.g. a button bound to an operation its target lacks). May be empty.
    std::function<std::string(const Component&)> validate;
    unsigned steps = kEveryStep;  // the kStep* hooks the type overrides
    // Shared by copies of the description, which make the same class.
    std::shared_ptr<CastMemo> casts = std::make_shared<CastMemo>();

    const Field* findField(std::string_view fieldName) const;
    const Operation* findOperation(std::string_view opName, ValueKind argKind) const;
    bool hasOperation(std::string_view opName) const;
    const ClassField* findClassField(std::string_view fieldName) const;
};

// The process-wide catalogue of component types. It holds descriptions only (immutable once
// registered); the state of a type lives in each runtime.
class TypeRegistry {
public:
    static TypeRegistry& global();
    const TypeInfo* find(std::string_view name) const;
    const std::vector<const TypeInfo*>& all() const { return ordered_; }
    // REQUIRES: a name not registered before. Returns the stored description.
    const TypeInfo& add(TypeInfo info);

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::vector<const TypeInfo*> ordered_;
};

namespace detail {

// Which per-frame hooks T overrides below Component. Naming a hook through a class derived
// from T gives a pointer to member of the class that declares it: Component's own means not
// overridden. Hooks must be overridden as protected or public. A final class keeps every step.
template <class T>
struct StepProbe : T {
    template <class M>
    static constexpr bool overridden(M) {
        return !std::is_same_v<M, void (Component::*)()>;
    }
    static constexpr unsigned value =
        (overridden(&StepProbe::onFirstFrame) ? kStepFirstFrame : 0u) |
        (overridden(&StepProbe::onFrame) ? kStepFrame : 0u) |
        (overridden(&StepProbe::onPhysicsStep) ? kStepPhysics : 0u) |
        (overridden(&StepProbe::onIkPass) ? kStepIk : 0u);
};
template <class T>
constexpr unsigned stepsOf() {
    if constexpr (std::is_final_v<T>)
        return kEveryStep;
    else
        return StepProbe<T>::value;
}

inline FieldType plainType(ValueKind kind) {
    FieldType t;
    t.kind = kind;
    return t;
}

template <class M>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static FieldType type() { return plainType(ValueKind::Bool); }
    static Value get(bool v) { return v; }
    static bool set(bool& m, const Value& v) {
        if (auto p = v.as<bool>()) return m = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<int> {
    static FieldType type() { return plainType(ValueKind::Int); }
    static Value get(int v) { return v; }
    static bool set(int& m, const Value& v) {
        if (auto p = v.as<int>()) return m = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<float> {
    static FieldType type() { return plainType(ValueKind::Float); }
    static Value get(float v) { return v; }
    static bool set(float& m, const Value& v) {
        if (auto p = v.as<float>()) return m = *p, true;
        if (auto p = v.as<int>()) return m = static_cast<float>(*p), true;
        return false;
    }
};
template <>
struct FieldTraits<std::string> {
    static FieldType type() { return plainType(ValueKind::String); }
    static Value get(const std::string& v) { return v; }
    static bool set(std::string& m, const Value& v) {
        if (auto p = v.as<std::string>()) return m = *p, true;
        return false;
    }
};
template <class A>
requires std::same_as<A, AudioClip> || std::same_as<A, Sprite>
struct FieldTraits<A> {
    static FieldType type() {
        FieldType t = plainType(ValueKind::String);
        t.asset = true;
        return t;
    }
    static Value get(const A& v) { return v.name; }
    static bool set(A& m, const Value& v) {
        if (auto p = v.as<std::string>()) return m.name = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<TemplateRef> {
    static FieldType type() {
        FieldType t = plainType(ValueKind::String);
        t.templateName = true;
        return t;
    }
    static Value get(const TemplateRef& v) { return v.name; }
    static bool set(TemplateRef& m, const Value& v) {
        if (auto p = v.as<std::string>()) return m.name = *p, true;
        return false;
    }
};
// An enum reads and writes as one of its names; any other text is refused.
template <class E>
requires NamedEnum<E>
struct FieldTraits<E> {
    static FieldType type() {
        FieldType t = plainType(ValueKind::String);
        t.choices = EnumNames<E>::names;
        return t;
    }
    static Value get(E v) { return std::string(enumName(v)); }
    static bool set(E& m, const Value& v) {
        const auto* p = v.as<std::string>();
        const std::optional<E> e = p ? enumFromName<E>(*p) : std::nullopt;
        if (!e) return false;
        m = *e;
        return true;
    }
};
template <class G, ValueKind K>
struct VecTraits {
    static FieldType type() { return plainType(K); }
    static Value get(const G& v) { return v; }
    static bool set(G& m, const Value& v) {
        if (auto p = v.as<G>()) return m = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<glm::vec2> : VecTraits<glm::vec2, ValueKind::Vec2> {};
template <>
struct FieldTraits<glm::vec3> : VecTraits<glm::vec3, ValueKind::Vec3> {};
template <>
struct FieldTraits<glm::vec4> : VecTraits<glm::vec4, ValueKind::Vec4> {};
template <>
struct FieldTraits<Ref<GameObject>> {
    static FieldType type() { return plainType(ValueKind::Object); }
    static Value get(const Ref<GameObject>& v) { return v; }
    static bool set(Ref<GameObject>& m, const Value& v) {
        if (v.isNone()) return m.reset(), true;
        if (auto p = v.as<Ref<GameObject>>()) return m = *p, true;
        return false;
    }
};
template <class C>
struct FieldTraits<Ref<C>> {
    static bool accepts(const Component* c) { return dynamic_cast<const C*>(c) != nullptr; }
    static FieldType type() {
        FieldType t = plainType(ValueKind::Component);
        t.refType = C::kTypeName;
        t.accepts = &accepts;
        return t;
    }
    static Value get(const Ref<C>& v) { return Ref<Component>(v.get()); }
    static bool set(Ref<C>& m, const Value& v) {
        if (v.isNone()) return m.reset(), true;
        auto p = v.as<Ref<Component>>();
        if (!p) return false;
        if (!p->get()) return m.reset(), true;
        C* c = dynamic_cast<C*>(p->get());
        if (!c) return false;
        m = Ref<C>(c);
        return true;
    }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static FieldType type() {
        FieldType t = FieldTraits<E>::type();
        t.element = t.kind;
        t.kind = ValueKind::List;
        return t;
    }
    static Value get(const std::vector<E>& v) {
        Value::List list;
        list.reserve(v.size());
        for (const auto& e : v) list.push_back(FieldTraits<E>::get(e));
        return list;
    }
    static bool set(std::vector<E>& m, const Value& v) {
        auto p = v.as<Value::List>();
        if (!p) return false;
        std::vector<E> out(p->size());
        for (std::size_t i = 0; i < p->size(); ++i)
            if (!FieldTraits<E>::set(out[i], (*p)[i])) return false;
        m = std::move(out);
        return true;
    }
};

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<int> {
    static constexpr ValueKind kind = ValueKind::Int;
    static int from(const Value& v) { return *v.as<int>(); }
};
template <>
struct ArgTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static float from(const Value& v) { return *v.as<float>(); }
};
template <>
struct ArgTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static bool from(const Value& v) { return *v.as<bool>(); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
    static const std::string& from(const Value& v) { return *v.as<std::string>(); }
};

}  // namespace detail

// The builder a component type's `describe` fills in:
//     static void describe(TypeTable<Blinker>& t) {
//         t.field("period", &Blinker::period);
//         t.field("lamp", &Blinker::lamp, kRequired);
//         t.operation("Toggle", &Blinker::Toggle);
//     }
// Members of a base class of T may be registered too.
template <class T>
class TypeTable {
public:
    // One row of a table of fields that share a kind: t.fields<Ref<GameObject>>({{"A", &T::a}}).
    template <class M>
    struct FieldRow {
        std::string_view name;
        M T::*member;
    };
    // One row of a table of operations that take nothing.
    struct OperationRow {
        std::string_view name;
        void (T::*fn)();
    };

    explicit TypeTable(TypeInfo& info) : info_(info) { info_.steps = detail::stepsOf<T>(); }

    // The name the type is registered under (for a family, the row's).
    const std::string& typeName() const { return info_.name; }

    template <class C, class M>
    requires std::is_base_of_v<C, T> TypeTable& field(std::string name, M C::*member,
                                                      unsigned flags = 0) {
        using Traits = detail::FieldTraits<M>;
        info_.fields.push_back(Field{
            std::move(name), Traits::type(), flags,
            [member](const Component& c) { return Traits::get(static_cast<const T&>(c).*member); },
            [member](Component& c, const Value& v) {
                return Traits::set(static_cast<T&>(c).*member, v);
            }});
        return *this;
    }

    // Every row as field(row.name, row.member, flags), in table order.
    template <class M, std::size_t N>
    TypeTable& fields(const FieldRow<M> (&rows)[N], unsigned flags = 0) {
        for (const FieldRow<M>& row : rows) field(std::string(row.name), row.member, flags);
        return *this;
    }

    // A field read and written through functions, for a value that is no plain member (a part
    // of one, or one kept in another form):
    //     t.field<float>("x", [](const T& c) { return c.at[0]; }, [](T& c, float v) { c.at[0] = v;
    //     });
    // `set` receives the value only when it has the field's kind.
    template <class M, class Get, class Set>
    requires std::is_invocable_r_v<M, Get, const T&> && std::is_invocable_v<Set, T&, M> TypeTable&
    field(std::string name, Get get, Set set, unsigned flags = 0) {
        using Traits = detail::FieldTraits<M>;
        info_.fields.push_back(
            Field{std::move(name), Traits::type(), flags,
                  [get](const Component& c) { return Traits::get(get(static_cast<const T&>(c))); },
                  [get, set](Component& c, const Value& v) {
                      M m = get(static_cast<const T&>(c));
                      if (!Traits::set(m, v)) return false;
                      set(static_cast<T&>(c), std::move(m));
                      return true;
                  }});
        return *this;
    }

    template <std::size_t N>
    TypeTable& operations(const OperationRow (&rows)[N]) {
        for (const OperationRow& row : rows) operation(std::string(row.name), row.fn);
        return *this;
    }

    // An operation given as a function of the component: `fn(T&)`, or `fn(T&, A)` with A one
    // of int, float, bool, std::string given explicitly: t.operation<int>("Add", lambda).
    template <class A = void, class F>
    requires(!std::is_member_function_pointer_v<F>) TypeTable& operation(std::string name, F fn) {
        if constexpr (std::is_void_v<A>) {
            static_assert(std::is_invocable_v<F, T&>, "an operation without argument takes T&");
            info_.operations.push_back(
                Operation{std::move(name), ValueKind::None,
                          [fn](Component& c, const Value&) { fn(static_cast<T&>(c)); }});
        } else {
            static_assert(std::is_invocable_v<F, T&, const A&>,
                          "an operation with an argument takes T& and the argument");
            info_.operations.push_back(Operation{
                std::move(name), detail::ArgTraits<A>::kind, [fn](Component& c, const Value& v) {
                    fn(static_cast<T&>(c), detail::ArgTraits<A>::from(v));
                }});
        }
        return *this;
    }

    template <class C>
    requires std::is_base_of_v<C, T> TypeTable& operation(std::string name, void (C::*fn)()) {
        info_.operations.push_back(
            Operation{std::move(name), ValueKind::None,
                      [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class C, class A>
    requires std::is_base_of_v<C, T> TypeTable& operation(std::string name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.operations.push_back(Operation{
            std::move(name), detail::ArgTraits<Arg>::kind, [fn](Component& c, const Value& v) {
                (static_cast<T&>(c).*fn)(detail::ArgTraits<Arg>::from(v));
            }});
        return *this;
    }

    // A class-wide field kept in the runtime's SharedStore, in the struct S.
    template <class S, class M>
    TypeTable& classField(std::string name, M S::*member) {
        using Traits = detail::FieldTraits<M>;
        info_.classFields.push_back(
            ClassField{std::move(name), Traits::type(),
                       [member](SharedStore& s) { return Traits::get(s.get<S>().*member); },
                       [member](SharedStore& s, const Value& v) {
                           return Traits::set(s.get<S>().*member, v);
                       }});
        return *this;
    }

    // A check run by scene validation once every field is set; returns "" or the problem.
    TypeTable& validate(std::function<std::string(const T&)> check) {
        info_.validate = [check = std::move(check)](const Component& c) {
            return check(static_cast<const T&>(c));
        };
        return *this;
    }

private:
    TypeInfo& info_;
};

// The registered descriptions of a family: one C++ class under one type name per row of a
// static table, registering them on first use, in table order. T provides
//     static constexpr std::array<Row, N> kRows;             // or any static range of rows
//     static std::string typeName(const Row& row);           // each name registered once
//     static void describe(TypeTable<T>& t, const Row& row); // the row's fields and operations
//     explicit T(const Row& row);                            // how each component is made
// The rows live as long as the program. A family member has no kTypeName: add it by its
// TypeInfo (GameObject::addComponent(const TypeInfo&)).
template <class T>
const std::vector<const TypeInfo*>& typesOf() {
    static const std::vector<const TypeInfo*> infos = [] {
        std::vector<const TypeInfo*> out;
        for (const auto& row : T::kRows) {
            TypeInfo t;
            t.name = T::typeName(row);
            const auto* r = &row;
            t.create = [r] { return std::make_unique<T>(*r); };
            TypeTable<T> table(t);
            T::describe(table, row);
            out.push_back(&TypeRegistry::global().add(std::move(t)));
        }
        return out;
    }();
    return infos;
}

// The registered description of T, registering it on first use through T::describe.
// T needs `static constexpr std::string_view kTypeName` (its class name) and
// `static void describe(TypeTable<T>&)`.
template <class T>
const TypeInfo& typeOf() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        TypeInfo t;
        t.name = std::string(T::kTypeName);
        if constexpr (!std::is_abstract_v<T>) t.create = [] { return std::make_unique<T>(); };
        TypeTable<T> table(t);
        T::describe(table);
        return TypeRegistry::global().add(std::move(t));
    }();
    return info;
}

}  // namespace sl
