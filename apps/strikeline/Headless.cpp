/*
 * Boots the game without a window, starts the chosen level and steps it at a fixed rate until the
 * time runs out or the device asks to quit. Scene names go to standard output; a store that cannot
 * be opened or a level that cannot start ends the run with status 2.
 */
#include "apps/strikeline/Headless.hpp"

#include <chrono>
#include <iostream>
#include <thread>

#include "apps/strikeline/DesktopHost.hpp"
#include "apps/strikeline/StartLevel.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"
#include "session/Boot.hpp"

namespace sl::client {

int runHeadless(const ClientOptions& options, const Content& content, Log& log) {
    auto store = SqliteSettingsStore::openOrMemory(
        options.store ? *options.store : SqliteSettingsStore::defaultPath(), log);
    if (!store) {
        std::cerr << store.error() << '\n';
        return 2;
    }
    Random random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    SystemWallClock clock;
    DesktopDevice device(log);
    // Without a window no video can be watched, so none is ever available.
    DesktopHost host({options.channel,
                      options.privacyUrl.value_or(session::contentSetting(content, "privacyUrl")),
                      options.ageText, true},
                     log);
    // The services are locals declared earlier, so they are destroyed after the game that uses
    // them.
    const auto game =
        session::bootGame(Services{log, *store.value(), random, clock, device, host}, content);
    Runtime& runtime = *game;

    constexpr float kDt = 1.0f / 60.0f;
    if (const Status started = startGame(runtime, options.level); !started) {
        std::cerr << "strikeline: " << started.error() << '\n';
        return 2;
    }
    std::string lastScene;
    // Counts game time, not real time: ten seconds are about 600 frames however long they take.
    const auto frames = static_cast<long long>(options.seconds / kDt);
    for (long long i = 0; i < frames && !device.quitRequested(); ++i) {
        runtime.frame(kDt);
        host.update(kDt);
        const std::string& scene = runtime.activeScene()->name();
        if (scene != lastScene) {
            std::cout << "Scene: " << scene << '\n';
            lastScene = scene;
        }
        // The sleep is a whole step on top of the frame's own work; `fast` skips it and leaves the
        // steps themselves unchanged.
        if (!options.fast) std::this_thread::sleep_for(std::chrono::duration<float>(kDt));
    }
    return 0;
}

}  // namespace sl::client
