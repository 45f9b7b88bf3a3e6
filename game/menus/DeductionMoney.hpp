#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Runtime;
}

namespace game {

class DeductionMoney;

// The wallet's class-wide fields, alive for the life of the runtime.
struct DeductionMoneyShared {
    sl::Ref<DeductionMoney> instance;  // the wallet of the loaded main menu, set on its first frame
};

// The wallet of the main menu: the shop purchase, the grant operations as button and call-back
// targets, the random gift and the watch-an-ad entry points. Every frame it notes which of its
// four shop pages is open and floors a negative coin count at 0; a purchase buys from the open
// page only, never for more coins than are stored. The grant operations touch nothing but the
// store (see game::wallet), so their effect does not depend on the scene.
class DeductionMoney : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "DeductionMoney";

    // The shop pages that carry the grenade, health-pack, weapon and bullet buy buttons.
    sl::Ref<sl::GameObject> GrenadesPanel;
    sl::Ref<sl::GameObject> HealthPanel;
    sl::Ref<sl::GameObject> GunPanel;
    sl::Ref<sl::GameObject> BulletsPanel;

    // Which page is open, as of this frame's step; at most one is set.
    bool isGrenade = false;
    bool isHealth = false;
    bool isGunPanel = false;
    bool isBulletPanel = false;

    int coin = 0;  // the coin count while a purchase is worked out

    static DeductionMoneyShared& shared(sl::Runtime& runtime);

    // A buy button with its price bound. Prices that match no row of the open page, too few
    // coins, or no page open buy nothing; "score" is written back in every case.
    void DeductCoin(int value);

    void GiveCoin(int coins);
    void GiveGrenade(int value2);
    void TransferHealth(int value);
    void GiveBullets(int value);

    // Asks the bridge for a rewarded video that calls RandomRewardCallBack on this object.
    void RewardedVide();
    // Grants 1000 coins, one health pack or one grenade, a third of the time each, and shows the
    // main menu's message for it.
    void RandomRewardCallBack();

    // Each records, in its rewarded-video flag, the item the player chose to watch a video for.
    void WatchAddforCoin();
    void WatchAddforHealth();
    void WatchAddforGrendae();
    void WatchAddforBullets();

    static void describe(sl::TypeTable<DeductionMoney>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;
};

}  // namespace game
