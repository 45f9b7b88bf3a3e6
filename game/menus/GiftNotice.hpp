#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/input/PointerHandlers.hpp"

namespace sl {
class Text;
}

namespace game {

// Shows the player what a press gave: Watch() notes the coins, health packs and grenades
// stored; on the next frame whatever rose since is written into `text` ("You got 100 coins,
// 1 health pack and 1 grenade") and `box` shows for `seconds` of unscaled time. Nothing risen,
// nothing shown. It sits on an object that stays shown when the page of the press closes (the
// daily chest closes its page as it grants).
class GiftNotice : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "GiftNotice";

    sl::Ref<sl::GameObject> box;
    sl::Ref<sl::Text> text;
    float seconds = 3.5f;

    void Watch();

    static void describe(sl::TypeTable<GiftNotice>& t);

protected:
    void onFrame() override;

private:
    bool watching_ = false;
    int coins_ = 0;
    int packs_ = 0;
    int grenades_ = 0;
    double hideAt_ = -1.0;  // unscaled time the box hides; < 0 not shown by this notice
};

// Beside a Button that grants goods (the daily chest), listed before it: a click that the
// button takes (enabled, interactable, shown) has `notice` watch what it gives.
class GiftNoticeOnClick : public sl::Component, public sl::PointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "GiftNoticeOnClick";

    sl::Ref<GiftNotice> notice;

    void onPointerClick(const sl::PointerEvent& event) override;

    static void describe(sl::TypeTable<GiftNoticeOnClick>& t);
};

}  // namespace game
