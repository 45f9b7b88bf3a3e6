/*
 * Runs a Runtime over a SQLite settings store, kept either at the caller's path or in a fresh
 * temporary directory. Opening builds the store before the runtime that is handed it, and teardown
 * reverses that order. Each frame moves the session's clock first, then the runtime.
 */
#include "apps/strikeline-script/Session.hpp"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "runtime/store/SqliteSettingsStore.hpp"

namespace sl::script {

Result<std::unique_ptr<Session>> Session::open(
    const Content& content, const std::optional<std::filesystem::path>& storeFile, Log* echo) {
    std::unique_ptr<Session> s(new Session(echo));
    std::filesystem::path file;
    if (storeFile) {
        file = *storeFile;
    } else {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "strikeline-script-XXXXXX");
        if (!mkdtemp(pattern.data()))
            return Error{"cannot create a temporary directory for the settings store"};
        // mkdtemp has filled in the pattern in place. Recording it before the store opens lets the
        // destructor remove the directory if a later step fails.
        s->tempDir_ = pattern;
        file = s->tempDir_ / "settings.db";
    }
    auto store = SqliteSettingsStore::open(file, s->log_);
    if (!store.ok()) return Error{store.error()};
    s->store_ = std::move(store).value();

    s->host_.privacyUrl =
        content.settings.count("privacyUrl") ? content.settings.at("privacyUrl") : std::string();
    s->runtime_ = std::make_unique<Runtime>(
        Services{s->log_, *s->store_, s->random_, s->clock_, s->device_, s->host_},
        content.catalogue);
    s->runtime_->setContentSettings(content.settings);
    s->runtime_->setTemplates(content.templates);
    return s;
}

Session::~Session() {
    runtime_.reset();
    store_.reset();
    // Empty when the caller supplied the file, which therefore stays on disk.
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

void Session::frame(int fps) {
    if (!clockHeld) {
        const auto perSecond = static_cast<Ticks>(fps);
        // Carrying the remainder stops integer division from losing time: with 1000 ticks per
        // second at 60 fps, frames advance 16, 17, 17.
        tickRemainder_ += kTicksPerSecond;
        clock_.advance(tickRemainder_ / perSecond);
        tickRemainder_ %= perSecond;
    }
    runtime_->frame(1.0f / static_cast<float>(fps));
}

}  // namespace sl::script
