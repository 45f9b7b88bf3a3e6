/*
 * Shows or hides a screen's buttons according to the store channel the host reports, and passes
 * button presses on to the bridge. The first frame sends the requests; the answers come back
 * through the handlers added in onEnable() and end in ChangePlatform() and ChangeAgeText(). Two
 * constant tables hold the visibility decisions, and ChangePlatform() only walks them. Whether the
 * age notice is still due and which channel is current live in the bridge's shared state, so they
 * outlast a single component.
 */
#include "game/host_bridge/PlatformButtons.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>

#include "game/host_bridge/AdMander.hpp"
#include "runtime/core/Runtime.hpp"

namespace game {

namespace {

// The channels the game tells apart; any other name, another letter case included, is a
// channel without special buttons.
enum Channel : std::size_t { kHuawei, kOppo, kVivo, kOther, kChannelCount };
constexpr std::string_view kHuaweiName = "huawei";
constexpr std::string_view kOppoName = "oppo";
constexpr std::string_view kVivoName = "vivo";

// The result is used directly as a column index into the tables below. "Huawei" and the empty
// string both give kOther, which leaves ADButton visible and hides everything else the tables
// list.
Channel channelOf(std::string_view platform) {
    if (platform == kHuaweiName) return kHuawei;
    if (platform == kOppoName) return kOppo;
    if (platform == kVivoName) return kVivo;
    return kOther;
}

using Shown = std::array<bool, kChannelCount>;  // by Channel

// The visibility table, applied top to bottom.
struct ObjectRow {
    // A pointer to member lets one constant table serve each component instance; the object itself
    // is looked up when the row is applied.
    sl::Ref<sl::GameObject> PlatformButtons::*object;
    Shown shown;
};
// Columns follow the order of Channel. For "vivo", index 2, CCTS and PA are shown while More,
// AgeImage_hw and CC are hidden. A new channel needs a column in each row, because an omitted
// entry silently becomes false.
constexpr std::array<ObjectRow, 5> kObjectRows = {{
    {&PlatformButtons::More, {false, true, false, false}},
    {&PlatformButtons::CCTS, {false, true, true, false}},
    {&PlatformButtons::PA, {false, true, true, false}},
    {&PlatformButtons::AgeImage_hw, {true, false, false, false}},
    {&PlatformButtons::CC, {true, false, false, false}},
}};
struct ListRow {
    std::vector<sl::Ref<sl::GameObject>> PlatformButtons::*objects;
    Shown shown;
};
// The two rows are opposites, so for any channel exactly one of the two lists is shown.
constexpr std::array<ListRow, 2> kListRows = {{
    {&PlatformButtons::ADButton, {false, true, true, true}},
    {&PlatformButtons::ADButton_hw, {true, false, false, false}},
}};

constexpr std::string_view kAgeTextEvent = "ChangeAgeText";
constexpr std::string_view kMoreEvent = "More";
constexpr std::string_view kCctsEvent = "CCTS";

}  // namespace

PlatformButtonsShared& PlatformButtons::shared(sl::Runtime& runtime) {
    return runtime.shared<PlatformButtonsShared>();
}

void PlatformButtons::describe(sl::TypeTable<PlatformButtons>& t) {
    t.field("More", &PlatformButtons::More);
    t.field("CCTS", &PlatformButtons::CCTS);
    t.field("PA", &PlatformButtons::PA);
    t.field("AgeImage_hw", &PlatformButtons::AgeImage_hw);
    t.field("CC", &PlatformButtons::CC);
    t.field("ADButton", &PlatformButtons::ADButton, sl::kRequired);
    t.field("ADButton_hw", &PlatformButtons::ADButton_hw, sl::kRequired);
    t.field("agePanel", &PlatformButtons::agePanel, sl::kRequired);
    t.field("ageText", &PlatformButtons::ageText, sl::kRequired);
    t.classField("ageString", &PlatformButtonsShared::ageString);
    t.operation("ChangePlatform", &PlatformButtons::ChangePlatform);
    t.operation("ShowAgeFirst", &PlatformButtons::ShowAgeFirst);
    t.operation("ChangeAgeText", &PlatformButtons::ChangeAgeText);
    t.operation("ClickMore", &PlatformButtons::ClickMore);
    t.operation("ClickCCTS", &PlatformButtons::ClickCCTS);
    t.operation("ClickPA", &PlatformButtons::ClickPA);
    t.validate([](const PlatformButtons& p) { return p.validate(); });
}

// Stops at the first unset element and returns a message such as "ADButton[2] is not set"; an
// empty result means no fault was found. An empty list passes. The name is chosen by comparing
// with ADButton alone, so a third row would need its own case.
std::string PlatformButtons::validate() const {
    for (const ListRow& row : kListRows) {
        const auto& list = this->*row.objects;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i])
                return fmt::format(
                    "{}[{}] is not set",
                    row.objects == &PlatformButtons::ADButton ? "ADButton" : "ADButton_hw", i);
    }
    return {};
}

// The bridge's lists hold a handler per owner; adding again replaces it, so enabling twice
// never subscribes twice.
void PlatformButtons::onEnable() {
    AdManderShared& bridge = AdMander::shared(runtime());
    bridge.platformChangeAction.add(
        this, [this](const std::string& platform) { ChangePlatform(platform); });
    bridge.ageTextAction.add(this, [this](const std::string& text) { ChangeAgeText(text); });
}

// The handlers capture this component, so they are removed under the same owner key that added
// them.
void PlatformButtons::onDisable() {
    AdManderShared& bridge = AdMander::shared(runtime());
    bridge.platformChangeAction.remove(this);
    bridge.ageTextAction.remove(this);
}

void PlatformButtons::onFirstFrame() {
    AdMander* bridge = AdMander::Instance(runtime(), "ChangePA, ChangePlatform and ChangeAgeText");
    if (!bridge) return;
    bridge->ChangePA();
    bridge->ChangePlatform();
    bridge->BtnClick(std::string(kAgeTextEvent));
}

// Each report writes both true and false, so it fully replaces the previous one: "oppo" after
// "huawei" turns CC off and More on. agePanel is in neither table, so a change of channel does not
// close it.
void PlatformButtons::ChangePlatform(const std::string& platform) {
    const Channel channel = channelOf(platform);
    for (const ObjectRow& row : kObjectRows)
        if (sl::GameObject* object = (this->*row.object).get())
            object->setActive(row.shown[channel]);
    for (const ListRow& row : kListRows)
        for (const auto& element : this->*row.objects)
            if (sl::GameObject* object = element.get()) object->setActive(row.shown[channel]);
    // This tests the bridge's platformString, not the argument, so the bridge has to store the new
    // channel before it notifies.
    ShowAgeFirst();
}

void PlatformButtons::ShowAgeFirst() {
    AdManderShared& bridge = AdMander::shared(runtime());
    if (!bridge.showAge || bridge.platformString != kHuaweiName) return;
    if (sl::GameObject* panel = agePanel.get()) panel->setActive(true);
    // The flag is shared through the bridge, so clearing it also keeps other PlatformButtons from
    // opening their panels.
    bridge.showAge = false;
}

void PlatformButtons::ChangeAgeText(const std::string& str) {
    std::string& kept = shared(runtime()).ageString;
    // If "A" arrives and then "B", the label still shows "A". An empty first text is not kept, so
    // a later "B" can still take its place.
    if (kept.empty()) kept = str;
    if (sl::Text* text = ageText.get()) text->text = kept;
}

void PlatformButtons::ClickMore() {
    if (AdMander* bridge = AdMander::Instance(runtime(), "ClickMore"))
        bridge->BtnClick(std::string(kMoreEvent));
}

void PlatformButtons::ClickCCTS() {
    if (AdMander* bridge = AdMander::Instance(runtime(), "ClickCCTS"))
        bridge->BtnClick(std::string(kCctsEvent));
}

void PlatformButtons::ClickPA() {
    if (AdMander* bridge = AdMander::Instance(runtime(), "ClickPA")) bridge->PA();
}

}  // namespace game
