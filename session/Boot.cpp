/*
 * Loads the game's content and builds runtimes over it. Types are registered before the content is
 * read, and settings and templates are set on a new runtime before the mode rules are registered.
 */
#include "session/Boot.hpp"

#include <utility>

#include "game/GameTypes.hpp"
#include "game/play/PlayHooks.hpp"

namespace sl::session {

Result<Content> loadGameContent(const std::filesystem::path& folder) {
    game::registerGameTypes();
    return loadContent(folder);
}

std::string contentSetting(const Content& content, std::string_view key) {
    const auto found = content.settings.find(std::string(key));
    return found == content.settings.end() ? std::string() : found->second;
}

// Passes a copy of the catalogue, so `content` stays whole and can boot further runtimes.
std::unique_ptr<Runtime> bootGame(const Services& services, const Content& content) {
    return bootGame(services, content, content.catalogue);
}

std::unique_ptr<Runtime> bootGame(const Services& services, const Content& content,
                                  SceneCatalogue scenes) {
    auto runtime = std::make_unique<Runtime>(services, std::move(scenes));
    runtime->setContentSettings(content.settings);
    runtime->setTemplates(content.templates);
    game::registerModeRules(*runtime);
    return runtime;
}

}  // namespace sl::session
