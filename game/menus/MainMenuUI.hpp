#pragma once

#include <string_view>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class AudioSource;
class Runtime;
class Text;
}  // namespace sl

namespace game {

class MainMenuUI;
struct MenuPanelSwitch;  // a panel handler's row: what it shows and hides, its sound and report

// The main menu's class-wide fields, alive for the life of the runtime.
struct MainMenuUIShared {
    // The menu of the loaded main menu scene, set on its first frame. It reads as none once that
    // scene is gone: reach it through liveInstance().
    sl::Ref<MainMenuUI> instance;
    int numbers1 = 1;  // the character carousel position, 1..5
};

// The controller of the main menu scene. Its handlers, bound to the menu's buttons, show and
// hide the menu's panels and report panel openings to the host; every frame it shows the
// wallet counters and owned-weapon markers and opens a mode panel a finished level asked for.
// Every scene-object field is set by the scene. The message operations (adnotavailable ...
// OneGrenade) are how the wallet, the daily chest and the video outcomes tell the player
// something: each shows exactly one message panel with the close button `Backbt`.
class MainMenuUI : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "MainMenuUI";

    sl::AudioClip BtnClickClip;            // the button click sound
    sl::Ref<sl::AudioSource> srcBtnClick;  // added to this object on the first frame

    sl::Ref<sl::GameObject> MainmenuPanel;  // the main menu's own page of buttons
    sl::Ref<sl::GameObject> ShopPanel;
    sl::Ref<sl::GameObject> InventoryPanel;
    sl::Ref<sl::GameObject> SelectTeamPanel;  // the character choice page
    sl::Ref<sl::GameObject> DaiyBonusPanel;   // the daily bonus page with the chest
    sl::Ref<sl::GameObject> MissionsPanel;    // holds the three mode panels
    sl::Ref<sl::GameObject> EliteMissionPanel;
    sl::Ref<sl::GameObject> RoyaleBattlePanel;
    sl::Ref<sl::GameObject> CombatFieldPanel;

    // The shop's sub-pages.
    sl::Ref<sl::GameObject> CoinPanel;
    sl::Ref<sl::GameObject> HealthPanel;
    sl::Ref<sl::GameObject> GrenadePanel;
    sl::Ref<sl::GameObject> BulletsPanel;

    // The weapon description pages.
    sl::Ref<sl::GameObject> Ak47InfoPanel;
    sl::Ref<sl::GameObject> MachineGunInfoPanel;
    sl::Ref<sl::GameObject> PistolInfoPanel;
    sl::Ref<sl::GameObject> M416InfoPanel;
    sl::Ref<sl::GameObject> ShotgunInfoPanel;
    sl::Ref<sl::GameObject> SniperInfoPanel;

    // Each weapon's buy button and owned marker.
    sl::Ref<sl::GameObject> PistolBuy;
    sl::Ref<sl::GameObject> MachineBuy;
    sl::Ref<sl::GameObject> M416Buy;
    sl::Ref<sl::GameObject> ShotgunBuy;
    sl::Ref<sl::GameObject> SniperBuy;
    sl::Ref<sl::GameObject> PistolEquiped;
    sl::Ref<sl::GameObject> MachineEquiped;
    sl::Ref<sl::GameObject> M416Equiped;
    sl::Ref<sl::GameObject> ShotgunEquiped;
    sl::Ref<sl::GameObject> SniperEquiped;

    // The wallet counters.
    sl::Ref<sl::Text> TotalCoins;
    sl::Ref<sl::Text> TotalHealth;
    sl::Ref<sl::Text> TotalGrenades;

    sl::Ref<sl::GameObject> iInfoPanel;  // the information page
    sl::Ref<sl::GameObject> Play;  // hidden by the mode-panel handlers; nothing shows it again
    sl::Ref<sl::GameObject> settingPanel;
    sl::Ref<sl::GameObject> customizationPanel;
    sl::Ref<sl::GameObject> Music;  // active means the menu music plays

    // The character choice: carousel characters, their markers, their information panels
    // (the third shared by characters 3-5) and the figures on the main menu page.
    sl::Ref<sl::GameObject> InfoPanel1;
    sl::Ref<sl::GameObject> InfoPanel2;
    sl::Ref<sl::GameObject> InfoPanel3;
    sl::Ref<sl::GameObject> GreenHole1;
    sl::Ref<sl::GameObject> GreenHole2;
    sl::Ref<sl::GameObject> GreenHole3;
    sl::Ref<sl::GameObject> GreenHole4;
    sl::Ref<sl::GameObject> GreenHole5;
    sl::Ref<sl::GameObject> Character1;
    sl::Ref<sl::GameObject> Character2;
    sl::Ref<sl::GameObject> Character3;
    sl::Ref<sl::GameObject> Character4;
    sl::Ref<sl::GameObject> Character5;
    sl::Ref<sl::GameObject> MainMenuCharacter1;
    sl::Ref<sl::GameObject> MainMenuCharacter2;
    sl::Ref<sl::GameObject> MainMenuCharacter3;
    sl::Ref<sl::GameObject> MainMenuCharacter4;
    sl::Ref<sl::GameObject> MainMenuCharacter5;

    // The camera of the menu's 3D figures; hidden while a full-screen page covers the menu.
    sl::Ref<sl::GameObject> Watch3DoBjectsCamera;

    // The five message panels and their shared close button.
    sl::Ref<sl::GameObject> ADSNotAvailable;
    sl::Ref<sl::GameObject> InternetNotConnected;
    sl::Ref<sl::GameObject> ThousandCoinsGets;
    sl::Ref<sl::GameObject> OneHealthGets;
    sl::Ref<sl::GameObject> OneGrenadeGets;
    sl::Ref<sl::GameObject> Backbt;

    sl::Ref<sl::GameObject> smoke;  // background effect, shown only on the bare main menu
    sl::Ref<sl::GameObject> ExitPanel;

    // The class-wide fields of this runtime.
    static MainMenuUIShared& shared(sl::Runtime& runtime);

    // Plays BtnClickClip from the start on srcBtnClick.
    void PlaySound();

    // Main menu pages. The mode handlers and the pages of the inventory, character choice and
    // daily bonus report the panel name to the host after switching.
    void EliteMissionPan();
    void RoyaleBattlePan();
    void CombatFieldPan();
    void InventoryPan();
    void SelectTeamPan();
    void DailyBonusPan();
    void BacktoMainMenuPan();
    void SettingOn();
    void SetingBack();  // closes the settings and the customisation page
    void SoundOn();
    void SoundOff();
    void iInfoPanOn();
    void iInfoPanOff();
    void ExitPan();
    void ExitNo();
    void ExitYes();  // logs "Exit" and quits the application

    // Each plays the click sound first. btn_Play requests the loading scene, which starts the
    // level chosen last (the stored "level"); the links open the content settings
    // "moreGamesUrl" and "rateUrl", and an empty or unusable address is refused by the device
    // with a log line.
    void btn_Play();
    void btn_More_Fun();
    void btn_rate_Now();

    // The shop and its pages.
    void ShopPan();
    void ShopBacktoMainMenuPan();
    void CoinPan();
    void HealthPan();
    void GrenadePan();
    void BulletsPan();
    void Ak47Pan();
    void MachineGunPan();
    void PistolPan();
    void M416Pan();
    void ShotgunPan();
    void Sniper();

    // The character carousel: positions 1..5, clamped at the end each handler moves towards.
    void ForwareCharacterCheck(int value);
    void BackwardCharacterCheck(int value);
    void CharacterSelect();  // puts the character in front on the main menu, then goes back
    void CustomizationOn();
    void CustomizationSave();

    // The message panels.
    void adnotavailable();
    void InternetnotAVAIL();
    void Thousndcoin();
    void OneHEALTH();
    void OneGrenade();
    void backOffromPanel();  // the handler of Backbt

    static void describe(sl::TypeTable<MainMenuUI>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    // Plays the row's click sound, shows and hides its objects, then sends its host report.
    void switchPanels(const MenuPanelSwitch& row);
    void showMessage(const sl::Ref<sl::GameObject>& panel);
    void showWeaponPage(const sl::Ref<sl::GameObject>& page);
    void showCarouselPosition();
};

}  // namespace game
