// One frame of the real main menu, side by side with a flat loop that does the same store
// reads and text writes without the runtime around them: the ratio is the runtime's overhead.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "BenchWorld.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/core/Runtime.hpp"

namespace {

using bench::kDt;

// The content's "MainMenu" scene, loaded and past its first frames.
class MenuWorld : public bench::ContentWorld {
public:
    MenuWorld() { start("MainMenu", 10); }
};

void BM_MainMenuFrame(benchmark::State& state) {
    MenuWorld world;
    for (auto _ : state) world.runtime().frame(kDt);
    state.counters["components"] = static_cast<double>(world.runtime().components().size());
}
BENCHMARK(BM_MainMenuFrame);

void showNumber(std::string& text, int value) {
    std::array<char, 16> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    const std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (text != digits) text.assign(digits);
}

// What the menu's per-frame steps do, in a flat loop: the weapon, mode-return, coin and shop
// reads of the store, the three number texts, and the store's end of frame.
void BM_MainMenuFlatLoop(benchmark::State& state) {
    namespace keys = game::keys;
    sl::MemorySettingsStore store;
    constexpr std::array<std::string_view, 8> kFlags = {keys::kPistol,
                                                        keys::kM416,
                                                        keys::kMp5,
                                                        keys::kShotGun,
                                                        keys::kSniper,
                                                        keys::kEliteMissionPanel,
                                                        keys::kRoyaleBattlePanel,
                                                        keys::kCombatFieldPanel};
    store.setInt(keys::kScore, 1200);
    store.endFrame();
    std::array<std::string, 3> texts;
    for (auto _ : state) {
        int owned = 0;
        for (std::string_view key : kFlags) owned += store.getInt(key, 0) == 1 ? 1 : 0;
        benchmark::DoNotOptimize(owned);
        showNumber(texts[0], store.getInt(keys::kScore, 0));
        showNumber(texts[1], store.getInt(keys::kGrenade, 0));
        showNumber(texts[2], store.getInt(keys::kGiveHealth, 0));
        if (store.getInt(keys::kScore, 0) <= 0) store.setInt(keys::kScore, 0);
        store.endFrame();
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_MainMenuFlatLoop);

}  // namespace
