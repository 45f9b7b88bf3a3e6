#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/core/ObjectTemplate.hpp"
#include "runtime/core/Result.hpp"
#include "runtime/core/Scene.hpp"
#include "runtime/core/TypeTable.hpp"

namespace sl {

// The lines joined with line breaks: how a list of problems becomes one error message.
std::string joinLines(const std::vector<std::string>& lines);

// JSON as the content files hold it; keys keep their file order.
using Json = nlohmann::ordered_json;

// A content file nests at most this many arrays and objects: an object tree of a scene or a
// template about half as deep (each level is an object and its "children" list). A file that
// nests deeper is refused before it is parsed.
inline constexpr int kMaxJsonDepth = 256;

// A value as messages show it: at most 60 characters, cut short with "..."; a long value is
// never copied whole.
std::string shownJson(const Json& value);

// A field value as the file gives it, already checked against the field's kind. References
// are paths (null for none), resolved when the file is built. A value without references is
// also kept as the runtime's Value, made once when the file is read: every build sets it as is.
struct SceneFieldValue {
    const Field* field = nullptr;
    Json value;
    Value plain;  // for a field (not "enabled" or an object key) that holds no references
};

struct SceneComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<SceneFieldValue> fields;  // in file order; a field not given keeps its default
};

struct TemplateFile;

// An override of a placement, applied to the placed copy after the template's own values:
// "PATH:Type.field" sets a field, "PATH:Type.enabled" the component's enabled flag, and
// "PATH:active" (or tag, position, rotation, scale) a key of the object itself. PATH is
// relative to the template root ("" for the root itself, whose own keys the placement sets);
// references in the value are paths of the file that holds the placement.
struct TemplateOverride {
    std::string key;  // as written
    std::string path;
    const TypeInfo* type = nullptr;  // the first component of this type there; null: objectKey
    SceneFieldValue value;           // value.field is null for "enabled" and for object keys
    std::string objectKey;           // "active", "tag", "position", "rotation", "scale" or ""
};

struct TemplatePlacement {
    std::string templateName;
    std::shared_ptr<const TemplateFile> source;  // null only in a file that failed its checks
    std::vector<TemplateOverride> overrides;     // in file order
};

// One object of a tree. For a template placement, `placement` is set; name, tag, active and
// the transform are the placed root's (the placement's where given, else the template root's
// own), and components and children are empty: the template's stand in their place.
struct SceneObject {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};                // local
    glm::vec3 rotation{0.0f};                // local, Euler degrees (eulerRotation in Rotation.hpp)
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation as built, worked out once
    glm::vec3 scale{1.0f};
    std::vector<SceneComponent> components;
    std::vector<SceneObject> children;
    std::optional<TemplatePlacement> placement;
};

struct SceneFile {
    std::string file;                  // the file as named in messages
    std::string name;                  // its "scene"
    std::vector<SceneObject> objects;  // the roots, in file order
};

// A built object tree, templates included, is at most this many levels deep (a root is level
// 1): a placement that would build deeper is refused.
inline constexpr int kMaxObjectDepth = 128;

// A template or scene file builds at most this many objects, its placed templates' included
// (the game's largest scene builds about 2,000): templates that place each other over and
// over would otherwise grow without bound. A file that would build more is refused.
inline constexpr std::size_t kMaxBuiltObjects = 50'000;

// A template is complete on its own: it passes every check of a scene with itself as the only
// root. Its references are paths that start at its root ("Soldier/Body"). A template may place
// other templates (never itself, also not through others); their overrides' references are
// paths of the placing template.
struct TemplateFile final : ObjectTemplate {
    std::string file;
    std::string name;  // its "template"
    SceneObject root;
    int height = 1;           // levels of the tree it builds, its placed templates included
    std::size_t objects = 1;  // objects it builds, its placed templates' included

    const std::string& templateName() const override { return name; }
    bool rootActive() const override { return root.active; }
    GameObject& build(Runtime& runtime, GameObject* parent) const override;
};

// Templates by name, for placements. A null entry is a template whose file failed its checks:
// placements of it are not checked further (its own file carries the errors).
using TemplateLibrary = std::unordered_map<std::string, std::shared_ptr<const TemplateFile>>;

// Parses and validates a template file against TypeRegistry::global() (the runtime's own types
// are registered first; register the game's before). Its placements name templates of
// `templates`, which hold every template it places already parsed; a template field may name
// any template of it. The error holds every problem of the file, one per line, each naming
// `file`, the object path and, where they apply, the component type and field.
Result<std::shared_ptr<const TemplateFile>> parseTemplateFile(std::string_view json,
                                                              std::string file,
                                                              const TemplateLibrary& templates);

// The names of the templates that a template or scene file places, in file order, read from
// its JSON without checking it: what must be parsed before it.
std::vector<std::string> placedTemplates(const Json& file);

// The same for a scene file, whose placements name templates of `templates`. Problems that
// need built objects (a component reference to an object without a component of the field's
// type, each type's TypeInfo::validate) are found by building the scene into a throwaway
// runtime where no hook runs; that happens only once the file passes the other checks, and not
// while it places a template whose file failed.
Result<std::shared_ptr<const SceneFile>> parseSceneFile(std::string_view json, std::string file,
                                                        const TemplateLibrary& templates);

// Builds `scene` into the loading scene it is called with: every object (with Euler rotation
// in degrees), component (`enabled` set before any hook could run) and field, references
// resolved once every object exists; placed templates are built inline with their overrides.
// No hook runs while it builds. REQUIRES: `scene` came from parseSceneFile; anything that
// still fails is written to the runtime's log.
SceneBuilder sceneBuilder(std::shared_ptr<const SceneFile> scene);

// Parses the JSON of a content file. Errors name `file` with line and column; a key given
// twice in one JSON object is an error too.
Result<Json> parseJsonText(std::string_view text, std::string_view file);

}  // namespace sl
