#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Runtime;
}

namespace game {

class AdsManager;

// AdsManager's class-wide field, alive for the life of the runtime.
struct AdsManagerShared {
    sl::Ref<AdsManager> instance;  // the one live AdsManager
};

// The older video entry point. It has no video service behind it: a request only clears the
// rewarded-video flags and tells the player that no video (or no network) is available.
// Keep-first: the first one created keeps its object across scene loads (it must sit on a root
// object); every later one destroys its own object.
class AdsManager : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "AdsManager";

    static AdsManagerShared& shared(sl::Runtime& runtime);

    // With network: stores 0 under the seven rewarded-video flags, then, outside "GamePlay",
    // shows the main menu's ads-not-available message. Without network: a log line, and outside
    // "GamePlay" the no-internet message; the flags keep their values. Outside "GamePlay" the
    // main menu must be loaded; otherwise the message is skipped with a log line.
    void ShowRewardedVideo();
    void ShowBanner() {}
    void HideBanner() {}
    void ShowInterstitial() {}

    static void describe(sl::TypeTable<AdsManager>& t);

protected:
    void onCreate() override;
};

}  // namespace game
