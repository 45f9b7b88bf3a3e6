// Host call-backs with arbitrary text, delivered into a live main menu. The input is a list of
// messages, one per line: the first byte picks the call-back (its value modulo 4:
// RewardCallBack, PlatformChangeCallBack, PAChangeCallBack, AgeTextCallBack), the rest is its
// text. The menu has asked for a rewarded video before the first message, so a reward text
// can name a pending target. Each message is delivered in a frame of its own.

#include <array>
#include <cstddef>
#include <cstdint>

#include "FuzzWorld.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "game/menus/DeductionMoney.hpp"

namespace {

constexpr std::array<std::string_view, 4> kCallBacks = {"RewardCallBack", "PlatformChangeCallBack",
                                                        "PAChangeCallBack", "AgeTextCallBack"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto session = sl::fuzz::openSession("MainMenu");
    sl::Runtime& rt = session->runtime();
    if (game::DeductionMoney* wallet = game::DeductionMoney::shared(rt).instance.get()) {
        if (game::AdMander* bridge = game::AdMander::Instance(rt, "fuzz"))
            bridge->ShowReward("RandomRewardCallBack", std::string(game::DeductionMoney::kTypeName),
                               wallet->gameObject());
    }
    for (std::string_view line : sl::fuzz::splitLines(data, size)) {
        if (line.empty()) continue;
        const auto pick = static_cast<unsigned char>(line.front()) % kCallBacks.size();
        session->host().send(kCallBacks[pick], line.substr(1));
        session->frame(sl::fuzz::kFps);
    }
    session->frame(sl::fuzz::kFps);
    return 0;
}
