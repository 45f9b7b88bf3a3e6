#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/scene/Content.hpp"
#include "session/Session.hpp"

// What the fuzz targets and the soak share: the project's content, loaded once per process,
// and headless sessions of the game over it.
namespace sl::fuzz {

// The game's types registered and the project's content folder loaded. A content folder that
// fails its checks ends the program with its message: no input could be tried against it.
const Content& content();

// A fresh session over the content (its own temporary store, or `storeFile`) with `scene`
// loaded and run for one frame.
[[nodiscard]] std::unique_ptr<session::Session> openSession(
    std::string_view scene, const std::optional<std::filesystem::path>& storeFile = {});

// The input cut at every '\n' (the separators dropped, empty pieces kept).
std::vector<std::string_view> splitLines(const std::uint8_t* data, std::size_t size);

// Frames of every session the targets run: 30 per second.
inline constexpr int kFps = 30;

}  // namespace sl::fuzz
