#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace sl::sim {

// What the player buys in the shop between levels.
enum class ShopPlan {
    Nothing,   // keeps every coin
    Guns,      // the cheapest gun not owned yet, as long as the coins reach
    Supplies,  // health packs and grenades (2 for 5000 coins), keeping 2 of each
};

// How the simulated player and the host treat videos and the shop.
struct SimPolicy {
    std::string_view name;
    std::string_view summary;  // one line for --help and the docs
    bool watchVideos = true;   // the bot accepts the in-level video offers
    bool hostPays = true;      // the host reports every requested video as watched
    ShopPlan shop = ShopPlan::Guns;
    // A level lost on every attempt is skipped with the HUD's skip button (a paid video);
    // without it the campaign ends at that level.
    bool skipLostLevels = true;

    // Every named policy; the first is the default.
    static std::span<const SimPolicy> all();
    static std::optional<SimPolicy> named(std::string_view name);
};

}  // namespace sl::sim
