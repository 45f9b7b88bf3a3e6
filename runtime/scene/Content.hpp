#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "runtime/core/ObjectTemplate.hpp"
#include "runtime/core/Result.hpp"
#include "runtime/core/Scene.hpp"

namespace sl {

// The content folder, read and checked: the build's scenes in build order, its templates (for
// Runtime::setTemplates) and the content's named texts (for Runtime::setContentSettings).
struct Content {
    SceneCatalogue catalogue;
    TemplateCatalogue templates;
    std::unordered_map<std::string, std::string> settings;
};

// Reads `dir` (the content folder): scenes/build.json ({"scenes": [NAME, ...]}, build order,
// at least one), scenes/NAME.json for every listed NAME, every templates/**/*.json, and
// settings.json if present (an object of string values). Everything is validated (see
// SceneFile.hpp); the error lists every problem of every file, one per line, files named as
// `dir` joined with their relative path. Register the game's component types first.
Result<Content> loadContent(const std::filesystem::path& dir);

// Everything loadContent checks, plus every scene file under scenes/ that the build does not
// list: what CI runs over the content folder.
Status validateContent(const std::filesystem::path& dir);

// The content folder a program uses when none is given: the project's content/, found from the
// program's own location, then from the working directory, then where the build was configured.
std::filesystem::path defaultContentDir();

}  // namespace sl
