// How a game is opened: its content read with every game type known, and a runtime built over
// that content and the services the program injects (store, clock, random, log, device, host).
// Every program, fuzz target, benchmark and test world opens its game through these; nothing
// else builds a runtime over the game's content.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/Result.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/scene/Content.hpp"

namespace sl::session {

// The content folder's scenes, templates and settings, read after every game type is
// registered (scene files name the game's types). The error lists every problem found.
[[nodiscard]] Result<Content> loadGameContent(const std::filesystem::path& folder);

// The content setting `key` ("privacyUrl", ...), empty when the content has none.
[[nodiscard]] std::string contentSetting(const Content& content, std::string_view key);

// A runtime over `services` with the content's scenes, templates and settings. Nothing runs
// until the caller launches it or loads a scene.
[[nodiscard]] std::unique_ptr<Runtime> bootGame(const Services& services, const Content& content);

// The same with `scenes` in place of the content's own: a test or benchmark world of a few
// scenes that still has the content's templates and settings.
[[nodiscard]] std::unique_ptr<Runtime> bootGame(const Services& services, const Content& content,
                                                SceneCatalogue scenes);

}  // namespace sl::session
