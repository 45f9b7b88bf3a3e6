#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace sl {

class GameObject;
class Runtime;

// A reusable object tree of the content, from which the runtime builds copies
// (Runtime::instantiate). Immutable once loaded; shared by every runtime that uses it.
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;

    virtual const std::string& templateName() const = 0;
    // The own active flag of the template's root.
    virtual bool rootActive() const = 0;
    // Builds a copy under `parent` (a root of the active scene when null) with every object,
    // component and field, its root switched off so that no hook runs; the caller places the
    // root and switches it on. Problems that only building shows are written to the log.
    virtual GameObject& build(Runtime& runtime, GameObject* parent) const = 0;
};

// The content's templates by name.
using TemplateCatalogue = std::unordered_map<std::string, std::shared_ptr<const ObjectTemplate>>;

}  // namespace sl
