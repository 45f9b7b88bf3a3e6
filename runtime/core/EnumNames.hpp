#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace sl {

// The names an enum takes in scene files, scripts and tools, indexed by its values 0..N-1.
// Specialise it beside the enum:
//     enum class WrapMode { Once, Loop, PingPong };
//     template <>
//     struct EnumNames<WrapMode> {
//         static constexpr std::array<std::string_view, 3> names{"once", "loop", "pingpong"};
//     };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names.size();
};

// The name of `value`; "" for a value outside the table.
template <NamedEnum E>
constexpr std::string_view enumName(E value) {
    const auto index = static_cast<std::size_t>(value);
    return index < EnumNames<E>::names.size() ? EnumNames<E>::names[index] : std::string_view();
}

// The value named exactly `name`, or nullopt.
template <NamedEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
        if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace sl
