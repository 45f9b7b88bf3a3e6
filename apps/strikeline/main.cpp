// The game's program. The window client comes later; until then it runs the game headless on
// the real content: it opens the launch scene, runs frames in real time for a while, and
// reports each scene it reaches.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "game/GameTypes.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Strikeline (headless until the window client exists)."};
    std::string contentDir;
    std::string storeFile;
    double seconds = 4.0;
    bool fast = false;
    app.add_option("--content", contentDir, "content folder (default: the project's content/)");
    app.add_option("--store", storeFile, "settings store file (default: the user's data folder)");
    // NaN passes every range check, so it is refused first.
    const CLI::Validator finite(
        [](std::string& text) {
            double value = 0.0;
            const bool ok = CLI::detail::lexical_cast(text, value) && std::isfinite(value);
            return ok ? std::string{} : std::string("not a finite number: ").append(text);
        },
        "FINITE");
    app.add_option("--seconds", seconds, "how long to run")
        ->check(finite)
        ->check(CLI::Range(0.0, 86400.0));
    app.add_flag("--fast", fast, "run frames as fast as possible instead of in real time");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    std::cout << "Strikeline: the window client is not built yet; running the game headless on "
                 "the content that exists.\n";
    game::registerGameTypes();
    const std::filesystem::path dir =
        contentDir.empty() ? sl::defaultContentDir() : std::filesystem::path(contentDir);
    auto content = sl::loadContent(dir);
    if (!content) {
        std::cerr << content.error() << '\n';
        return 2;
    }
    sl::StderrLog log;
    auto store =
        sl::SqliteSettingsStore::open(storeFile.empty() ? sl::SqliteSettingsStore::defaultPath()
                                                        : std::filesystem::path(storeFile),
                                      log);
    if (!store) {
        std::cerr << store.error() << '\n';
        return 2;
    }
    sl::Random random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    sl::SystemWallClock clock;
    sl::DesktopDevice device(log);
    sl::SilentHost host;
    sl::Runtime runtime(sl::Services{log, *store.value(), random, clock, device, host},
                        content.value().catalogue);
    runtime.setContentSettings(content.value().settings);
    runtime.setTemplates(content.value().templates);

    constexpr float kDt = 1.0f / 60.0f;
    runtime.launch();
    std::string lastScene;
    const auto frames = static_cast<long long>(seconds / kDt);
    for (long long i = 0; i < frames && !device.quitRequested(); ++i) {
        runtime.frame(kDt);
        const std::string& scene = runtime.activeScene()->name();
        if (scene != lastScene) {
            std::cout << "Scene: " << scene << '\n';
            lastScene = scene;
        }
        if (!fast) std::this_thread::sleep_for(std::chrono::duration<float>(kDt));
    }
    return 0;
}
