/*
 * Wraps one variant behind a kind tag and typed access. A constructor picks the alternative from
 * the argument's type, kind() derives the tag from the variant's index, and as<T>() gives a
 * pointer into the stored value, or null when another type is held.
 */
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/Object.hpp"

namespace sl {

class GameObject;
class Component;

enum class ValueKind { None, Bool, Int, Float, String, Vec2, Vec3, Vec4, Object, Component, List };

const char* kindName(ValueKind kind);

// A dynamically typed value: what operation tables, scene files and tools pass around.
class Value {
public:
    using List = std::vector<Value>;

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    // Without this overload a string literal would become a bool, since pointer to bool beats a
    // conversion through std::string.
    Value(const char* v) : data_(std::string(v)) {}
    Value(glm::vec2 v) : data_(v) {}
    Value(glm::vec3 v) : data_(v) {}
    Value(glm::vec4 v) : data_(v) {}
    Value(Ref<GameObject> v) : data_(std::move(v)) {}
    Value(Ref<Component> v) : data_(std::move(v)) {}
    Value(List v) : data_(std::move(v)) {}

    // ValueKind must list its names in the variant's order: Value(2.5f) holds index 3, which reads
    // as Float.
    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool isNone() const { return kind() == ValueKind::None; }

    template <class T>
    const T* as() const {
        return std::get_if<T>(&data_);
    }
    template <class T>
    T* as() {
        return std::get_if<T>(&data_);
    }

private:
    std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4,
                 Ref<GameObject>, Ref<Component>, List>
        data_;
};

}  // namespace sl
