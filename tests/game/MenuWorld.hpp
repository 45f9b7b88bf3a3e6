/*
 * Builds a main menu scene in code, so that menu tests need no content files. buildMenu runs
 * whenever "MainMenu" is loaded: it creates the bridge objects and a canvas, then walks the
 * reflected fields of MainMenuUI and fills them with objects named after them. DeductionMoney is
 * wired last, from the menu's filled fields. A test calls start() from ScreenWorld before it uses
 * the accessors, because they need a runtime with the scene loaded.
 */
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "ScreenWorld.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "game/host_bridge/AdsManager.hpp"
#include "game/menus/DeductionMoney.hpp"
#include "game/menus/MainMenuUI.hpp"
#include "runtime/core/TypeTable.hpp"
#include "runtime/ui/Text.hpp"

namespace game::menu_test {

using screen_test::ScreenWorld;

// A main menu built in code: the bridge, an AdsManager, and a canvas whose root carries
// MainMenuUI and DeductionMoney. Every scene-object field of the menu gets an object named after
// the field; the four shop pages sit under ShopPanel and the character choice under
// SelectTeamPanel, as in the real scene. The objects of kStartActive start shown, the rest
// hidden. Scenes of the build: "MainMenu" (launch), "LoadingScene", "GamePlay" (both empty).
struct MenuWorld : ScreenWorld {
    // "MainMenu" has to be added first, because launch() opens the scene at build index 0.
    MenuWorld() {
        addScene("MainMenu", buildMenu);
        addScene("LoadingScene", [](sl::Runtime&, sl::Scene&) {});
        addScene("GamePlay", [](sl::Runtime&, sl::Scene&) {});
    }

    // These accessors dereference the runtime and the shared instance without a check. Fetch the
    // reference again after reopenMenu(), since a load builds new components.
    MainMenuUI& menu() { return *MainMenuUI::shared(*runtime).instance.get(); }
    DeductionMoney& wallet() { return *DeductionMoney::shared(*runtime).instance.get(); }
    AdsManager& ads() { return *AdsManager::shared(*runtime).instance.get(); }
    int numbers1() { return MainMenuUI::shared(*runtime).numbers1; }

    // Counts the parents too: "PistolBuy" starts active but is not visible while ShopPanel is
    // hidden. An unset reference counts as hidden.
    static bool visible(const sl::Ref<sl::GameObject>& object) {
        return object && object->activeInHierarchy();
    }
    // Loads the main menu again and runs its first frame.
    void reopenMenu() {
        runtime->loadScene("MainMenu");
        frames(1);
    }

    // Matched by exact field name. ShopPanel, SelectTeamPanel and MissionsPanel are absent, so
    // what they hold stays invisible until a panel is opened, even where the item itself is listed
    // here.
    static inline const std::set<std::string_view> kStartActive = {
        "MainmenuPanel", "Play",        "smoke",           "Watch3DoBjectsCamera",
        "Music",         "CoinPanel",   "PistolInfoPanel", "PistolBuy",
        "MachineBuy",    "M416Buy",     "ShotgunBuy",      "SniperBuy",
        "Character1",    "GreenHole1",  "InfoPanel1",      "MainMenuCharacter1",
        "TotalCoins",    "TotalHealth", "TotalGrenades"};
    static inline const std::set<std::string_view> kShopPages = {"CoinPanel", "HealthPanel",
                                                                 "GrenadePanel", "BulletsPanel"};
    static inline const std::set<std::string_view> kWeaponPageItems = {
        "Ak47InfoPanel",    "MachineGunInfoPanel", "PistolInfoPanel", "M416InfoPanel",
        "ShotgunInfoPanel", "SniperInfoPanel",     "PistolBuy",       "MachineBuy",
        "M416Buy",          "ShotgunBuy",          "SniperBuy",       "PistolEquiped",
        "MachineEquiped",   "M416Equiped",         "ShotgunEquiped",  "SniperEquiped"};
    static inline const std::set<std::string_view> kCharacterItems = {
        "Character1", "Character2", "Character3", "Character4", "Character5",
        "GreenHole1", "GreenHole2", "GreenHole3", "GreenHole4", "GreenHole5",
        "InfoPanel1", "InfoPanel2", "InfoPanel3"};
    static inline const std::set<std::string_view> kModePanels = {
        "EliteMissionPanel", "RoyaleBattlePanel", "CombatFieldPanel"};

    static void buildMenu(sl::Runtime& rt, sl::Scene& scene) {
        rt.createObject("AdMander", nullptr, &scene).addComponent<AdMander>();
        rt.createObject("AdsManager", nullptr, &scene).addComponent<AdsManager>();
        sl::GameObject& canvas = rt.createObject("Canvas", nullptr, &scene);
        auto* ui = canvas.addComponent<MainMenuUI>();
        auto* money = canvas.addComponent<DeductionMoney>();

        // The containers first, so that the objects inside them find their parent.
        std::map<std::string, sl::GameObject*, std::less<>> made;
        // Does not look for an existing object of that name; objectAt does that first, which keeps
        // one object per name.
        auto make = [&](const std::string& name, sl::GameObject& parent) -> sl::GameObject& {
            sl::GameObject& o = rt.createObject(name, &parent);
            o.setActive(kStartActive.contains(name));
            made[name] = &o;
            return o;
        };
        sl::GameObject& shop = make("ShopPanel", canvas);
        sl::GameObject& coins = make("CoinPanel", shop);
        sl::GameObject& selectTeam = make("SelectTeamPanel", canvas);
        sl::GameObject& missions = make("MissionsPanel", canvas);
        // Objects already made win, so a field named "CoinPanel" gets the container created above.
        // "PistolBuy" is found in kWeaponPageItems and lands under CoinPanel; a name in none of
        // the sets goes straight under the canvas.
        auto objectAt = [&](const std::string& name) -> sl::GameObject& {
            if (auto it = made.find(name); it != made.end()) return *it->second;
            if (kShopPages.contains(name)) return make(name, shop);
            if (kWeaponPageItems.contains(name)) return make(name, coins);
            if (kCharacterItems.contains(name)) return make(name, selectTeam);
            if (kModePanels.contains(name)) return make(name, missions);
            return make(name, canvas);
        };

        const sl::TypeInfo& type = sl::typeOf<MainMenuUI>();
        // A new object field in MainMenuUI gets its object here without further code. It needs an
        // entry in the sets above only to start shown or to sit under a panel.
        for (const sl::Field& field : type.fields) {
            if (field.name == "srcBtnClick") continue;
            if (field.type.kind == sl::ValueKind::Object) {
                (void)field.set(*ui, sl::Ref<sl::GameObject>(&objectAt(field.name)));
            } else if (field.type.kind == sl::ValueKind::Component) {
                // Every component field that gets this far is given a Text, so a field of another
                // component type has to be skipped like srcBtnClick.
                sl::GameObject& o = objectAt(field.name);
                (void)field.set(*ui, sl::Ref<sl::Component>(o.addComponent<sl::Text>()));
            }
        }
        ui->BtnClickClip.name = "click";
        // Must follow the loop, as the menu's fields are empty before it. Both components then
        // share the same page objects, with CoinPanel serving as GunPanel.
        money->GrenadesPanel = ui->GrenadePanel;
        money->HealthPanel = ui->HealthPanel;
        money->GunPanel = ui->CoinPanel;
        money->BulletsPanel = ui->BulletsPanel;
    }
};

}  // namespace game::menu_test
