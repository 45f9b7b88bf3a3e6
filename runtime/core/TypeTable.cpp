/*
 * Finds component types and their members by name, and keeps the catalogue that owns the type
 * descriptions. A description enters through add() and is then reached through find() or in
 * registration order. Member searches walk the vectors from the front and return a pointer into
 * them, or null when nothing matches, so a result holds only while those vectors stay unchanged.
 */
#include "runtime/core/TypeTable.hpp"

#include <cstdio>
#include <cstdlib>

namespace sl {

std::size_t detail::nextCastSlot() {
    // Relaxed order is enough: a caller needs only a number that no other caller got, and no other
    // data is published through the counter.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "none";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
        case ValueKind::Vec2:
            return "vec2";
        case ValueKind::Vec3:
            return "vec3";
        case ValueKind::Vec4:
            return "vec4";
        case ValueKind::Object:
            return "object";
        case ValueKind::Component:
            return "component";
        case ValueKind::List:
            return "list";
    }
    return "?";
}

const Field* TypeInfo::findField(std::string_view fieldName) const {
    for (const Field& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const Operation* TypeInfo::findOperation(std::string_view opName, ValueKind argKind) const {
    // Name and argument kind must both match, so asking for an Int operation does not find a Float
    // one of the same name.
    for (const Operation& op : operations)
        if (op.name == opName && op.argKind == argKind) return &op;
    return nullptr;
}

bool TypeInfo::hasOperation(std::string_view opName) const {
    for (const Operation& op : operations)
        if (op.name == opName) return true;
    return false;
}

const ClassField* TypeInfo::findClassField(std::string_view fieldName) const {
    for (const ClassField& f : classFields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo& TypeRegistry::add(TypeInfo info) {
    if (byName_.contains(info.name)) {
        // A programmer error that would leave two descriptions under one name: stop at once.
        std::fprintf(stderr, "two component types share the name \"%s\": rename one\n",
                     info.name.c_str());
        std::abort();
    }
    // The heap object keeps its address when the map rehashes, so the pointers in ordered_ and the
    // returned reference stay good.
    auto stored = std::make_unique<TypeInfo>(std::move(info));
    const TypeInfo& ref = *stored;
    ordered_.push_back(&ref);
    // Moving `stored` hands over the pointer, not the object, so ref.name can still be read for
    // the key.
    byName_.emplace(ref.name, std::move(stored));
    return ref;
}

}  // namespace sl
