/*
 * Turns a button's textual binding into a message to a scene object. boundArgument() parses the
 * argument text, bindingProblem() uses it to check the binding without running anything, and
 * click() uses it again at each press before sending the message. Both tell unreadable text
 * (nullopt) from a binding without an argument (an empty Value).
 */
#include "runtime/ui/Button.hpp"

#include <fmt/format.h>

#include <charconv>

#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

std::optional<Value> Button::boundArgument() const {
    const char* first = argument.data();
    const char* last = first + argument.size();
    if (argumentKind.empty()) return Value();
    if (argumentKind == "string") return Value(argument);
    if (argumentKind == "bool") {
        if (argument == "true") return Value(true);
        if (argument == "false") return Value(false);
        return std::nullopt;
    }
    if (argumentKind == "int") {
        int v = 0;
        // The whole text must be consumed: "12px" stops at "p", so end differs from last and the
        // result is nullopt. Empty text, a leading space or "+", and a number too big for int fail
        // through ec.
        auto [end, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || end != last) return std::nullopt;
        return Value(v);
    }
    if (argumentKind == "float") {
        float v = 0.0f;
        auto [end, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || end != last) return std::nullopt;
        return Value(v);
    }
    return std::nullopt;
}

std::string Button::bindingProblem() const {
    const bool hasTarget = target || !targetName.empty();
    if (!hasTarget && operation.empty()) return {};
    if (target && !targetName.empty()) return "both target and targetName are set: keep one";
    if (!hasTarget) return fmt::format("operation \"{}\" is bound without a target", operation);
    if (operation.empty()) return "a target is bound without an operation";
    const std::optional<Value> arg = boundArgument();
    if (!arg)
        return fmt::format("argument \"{}\" does not read as argumentKind \"{}\"", argument,
                           argumentKind);
    if (!target) {
        // A target by name is looked up at press time, so there is no object to inspect here; one
        // registered type with the operation is enough.
        for (const TypeInfo* type : TypeRegistry::global().all())
            if (type->findOperation(operation, arg->kind())) return {};
        return fmt::format("no component type has the operation {}({})", operation, argumentKind);
    }
    for (const auto& c : target->components())
        if (c->type().findOperation(operation, arg->kind())) return {};
    return fmt::format("no component of \"{}\" has the operation {}({})", target->path(), operation,
                       argumentKind.empty() ? "" : argumentKind);
}

bool Button::click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    // A non-empty targetName wins over target.
    GameObject* t = targetName.empty() ? target.get() : runtime().findObject(targetName);
    const std::optional<Value> arg = boundArgument();
    if (!t || operation.empty() || !arg) return false;
    if (!runtime().sendMessage(*t, operation, *arg, false)) {
        log().write(fmt::format("Button \"{}\": no component of \"{}\" has {}({})",
                                gameObject().name(), t->name(), operation, argumentKind));
        return false;
    }
    return true;
}

}  // namespace sl
