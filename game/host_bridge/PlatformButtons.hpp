#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Text.hpp"

namespace sl {
class Runtime;
}

namespace game {

// PlatformButtons' class-wide fields, alive for the life of the runtime.
struct PlatformButtonsShared {
    std::string ageString;  // the first non-empty age notice text of this run
};

// The store-channel and compliance buttons of a screen. On its first frame it asks the host,
// through the bridge, for the privacy address, the store channel and the age notice text;
// every channel report then shows or hides its objects for that channel ("huawei", "oppo",
// "vivo" or any other name, compared exactly), and the first report of "huawei" in a run
// shows the age notice panel. Until a report arrives every object keeps its scene state.
//
// It is subscribed to the bridge's channel and age-text notifications exactly while it is
// enabled and active.
class PlatformButtons : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "PlatformButtons";

    // Editor-set, optional: an object left empty is skipped.
    sl::Ref<sl::GameObject> More;         // sends "More"; channel "oppo" only
    sl::Ref<sl::GameObject> CCTS;         // sends "CCTS"; channels "oppo" and "vivo"
    sl::Ref<sl::GameObject> PA;           // the privacy page; channels "oppo" and "vivo"
    sl::Ref<sl::GameObject> AgeImage_hw;  // the age notice picture; channel "huawei" only
    sl::Ref<sl::GameObject> CC;           // channel "huawei" only
    // Editor-set, required.
    std::vector<sl::Ref<sl::GameObject>> ADButton;     // hidden on "huawei" only
    std::vector<sl::Ref<sl::GameObject>> ADButton_hw;  // shown on "huawei" only
    sl::Ref<sl::GameObject> agePanel;                  // shown once per run on "huawei"
    sl::Ref<sl::Text> ageText;                         // shows the kept age notice text

    static PlatformButtonsShared& shared(sl::Runtime& runtime);

    // A channel report: applies the visibility table, then ShowAgeFirst().
    void ChangePlatform(const std::string& platform);
    // Shows agePanel when the age notice is still due in this run and the bridge's channel is
    // "huawei", and marks it shown.
    void ShowAgeFirst();
    // Keeps `str` as the age text unless a non-empty one is kept already; shows the kept text.
    void ChangeAgeText(const std::string& str);
    void ClickMore();  // the bridge's BtnClick("More")
    void ClickCCTS();  // the bridge's BtnClick("CCTS")
    void ClickPA();    // the bridge's PA(): the privacy page in the browser

    static void describe(sl::TypeTable<PlatformButtons>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    // Asks the bridge for ChangePA(), ChangePlatform(), then BtnClick("ChangeAgeText").
    void onFirstFrame() override;

private:
    std::string validate() const;
};

}  // namespace game
