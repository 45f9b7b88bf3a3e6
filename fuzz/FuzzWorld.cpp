/*
 * Loads the game content on first use, opens sessions over it and cuts raw input into lines; a
 * set-up failure exits with status 2, so callers have no error to check.
 */
#include "FuzzWorld.hpp"

#include <cstdlib>
#include <iostream>

#include "session/Boot.hpp"

namespace sl::fuzz {

const Content& content() {
    // Every later call returns this same object, so a caller that needs other scenes changes a
    // copy.
    static const Content loaded = [] {
        auto c = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
        if (!c) {
            std::cerr << c.error() << '\n';
            std::exit(2);
        }
        return std::move(c).value();
    }();
    return loaded;
}

std::unique_ptr<session::Session> openSession(
    std::string_view scene, const std::optional<std::filesystem::path>& storeFile) {
    auto session = session::Session::open(content(), storeFile, nullptr);
    if (!session) {
        std::cerr << session.error() << '\n';
        std::exit(2);
    }
    std::unique_ptr<session::Session> s = std::move(session).value();
    s->runtime().loadScene(scene);
    s->frame(kFps);
    return s;
}

std::vector<std::string_view> splitLines(const std::uint8_t* data, std::size_t size) {
    // The pieces are views into data, valid only while the caller's buffer lives.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // Reached even when start equals the size: "a\n" gives "a" and "", and empty input
            // gives one empty piece.
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace sl::fuzz
