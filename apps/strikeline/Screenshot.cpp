/*
 * Reads the back buffer into memory, flips it and hands it to the PNG writer, and separately picks
 * a free file name for the result. The two public functions share no state: nextScreenshotPath
 * only looks at the environment and the disk, and writeScreenshot creates the folder. A folder
 * setting that is missing or names no directory leads to the next choice, not to an error.
 */
#include "apps/strikeline/Screenshot.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "apps/strikeline/Gl.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"

namespace sl::client {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The pictures folder named in ~/.config/user-dirs.dirs, with $HOME expanded; empty if none.
fs::path userDirsPictures(const fs::path& home) {
    const std::string configHome = env("XDG_CONFIG_HOME");
    const fs::path config = configHome.empty() ? home / ".config" : fs::path(configHome);
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // An empty line fails the prefix test first, so back() is not called on an empty string.
        // Commented-out entries start with # and fail it too.
        if (!line.starts_with(key) || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With home /h, "$HOME/Pictures" keeps "/Pictures" after the five characters of $HOME and
        // becomes "/h/Pictures".
        if (value.starts_with("$HOME")) value = home.string() + value.substr(5);
        return value;
    }
    return {};
}

// The first candidate that exists as a directory wins. The error_code overloads turn an unreadable
// path into "no" instead of an exception.
fs::path picturesFolder() {
    std::error_code ec;
    const std::string direct = env("XDG_PICTURES_DIR");
    if (!direct.empty() && fs::is_directory(direct, ec)) return direct;
    const std::string home = env("HOME");
    if (home.empty()) return {};
    const fs::path named = userDirsPictures(home);
    if (!named.empty() && fs::is_directory(named, ec)) return named;
    const fs::path pictures = fs::path(home) / "Pictures";
    if (fs::is_directory(pictures, ec)) return pictures;
    return {};
}

}  // namespace

Status writeScreenshot(const fs::path& file, int width, int height) {
    if (width <= 0 || height <= 0) return Error{"nothing drawn to write"};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    // Rows must be packed without padding to match the buffer. With GL's default alignment of 4, a
    // width of 5 would take 16 bytes a row instead of 15 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // GL rows run bottom to top; the PNG's top to bottom.
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    for (int row = 0; row < height; ++row)
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - row) * stride, stride,
                    flipped.data() + static_cast<std::size_t>(row) * stride);
    if (!stbi_write_png(file.c_str(), width, height, 3, flipped.data(), static_cast<int>(stride)))
        return Error{"cannot write " + file.string()};
    return Status::success();
}

fs::path nextScreenshotPath() {
    fs::path folder = picturesFolder();
    if (folder.empty()) folder = SqliteSettingsStore::defaultPath().parent_path() / "screenshots";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    fs::path file = folder / (std::string("strikeline-") + stamp + ".png");
    // A second shot within the same second gets "-2", the next "-3". If exists() itself fails it
    // returns false, which ends the loop.
    for (int n = 2; fs::exists(file, ec); ++n)
        file = folder / (std::string("strikeline-") + stamp + "-" + std::to_string(n) + ".png");
    return file;
}

}  // namespace sl::client
