#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/GameTypes.hpp"
#include "game/menus/DeductionMoney.hpp"
#include "game/menus/LevelSelection.hpp"
#include "game/menus/MainMenuUI.hpp"
#include "game/menus/SavingNotice.hpp"
#include "game/menus/ShopPrices.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/HitTest.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/RectTransform.hpp"
#include "runtime/ui/Text.hpp"

namespace game {
namespace {

// The real "MainMenu" scene file: it must load, and its buttons must reach every handler a
// player can press, with the arguments the rules bind.
class MainMenuSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerGameTypes(); }

    void SetUp() override {
        // With the content's templates, which the scene places.
        auto content = sl::loadContent(STRIKELINE_CONTENT_DIR);
        ASSERT_TRUE(content.ok()) << content.error();
        const sl::SceneCatalogue& scenes = content.value().catalogue;
        const auto* menu = scenes.at(scenes.indexOf("MainMenu"));
        ASSERT_NE(menu, nullptr);
        world.addScene("MainMenu", menu->build);
        world.start();
        for (sl::Component* c : world.runtime->components())
            if (auto* button = dynamic_cast<sl::Button*>(c)) buttons.push_back(button);
    }

    // The first component of type T, active or not.
    template <class T>
    T* find() const {
        for (sl::Component* c : world.runtime->components())
            if (auto* typed = dynamic_cast<T*>(c)) return typed;
        return nullptr;
    }

    // The buttons whose binding reaches `type`.`op` on an object carrying that type (for a
    // binding by name, an object of that name in this scene carrying it).
    std::vector<const sl::Button*> boundTo(std::string_view type, std::string_view op) const {
        std::vector<const sl::Button*> out;
        for (const sl::Button* b : buttons) {
            if (b->operation != op) continue;
            const sl::GameObject* target = b->targetName.empty()
                                               ? b->target.get()
                                               : world.runtime->objectAtPath(b->targetName);
            if (target && target->getComponent(type)) out.push_back(b);
        }
        return out;
    }

    screen_test::ScreenWorld world;
    std::vector<const sl::Button*> buttons;
};

TEST_F(MainMenuSceneTest, EveryPressableHandlerHasAButton) {
    // Operations that code, not a player, calls: the click sound, the messages raised by the
    // wallet and the video outcomes, the grants and the gift's call-back, the bridge's
    // notifications, and the busy indicator and banner operations that nothing binds.
    const std::set<std::string> notForButtons = {"PlaySound",
                                                 "adnotavailable",
                                                 "InternetnotAVAIL",
                                                 "Thousndcoin",
                                                 "OneHEALTH",
                                                 "OneGrenade",
                                                 "GiveCoin",
                                                 "GiveGrenade",
                                                 "TransferHealth",
                                                 "GiveBullets",
                                                 "RandomRewardCallBack",
                                                 "startDialog",
                                                 "ShowBanner",
                                                 "HideBanner",
                                                 "ShowInterstitial",
                                                 "ChangePlatform",
                                                 "ShowAgeFirst",
                                                 "ChangeAgeText"};
    for (std::string_view type : {"MainMenuUI", "DeductionMoney", "LevelSelection",
                                  "PlatformButtons", "DailyReward", "AdsManager"}) {
        const sl::TypeInfo* info = sl::TypeRegistry::global().find(type);
        ASSERT_NE(info, nullptr) << type;
        for (const sl::Operation& op : info->operations) {
            if (notForButtons.contains(op.name)) continue;
            EXPECT_FALSE(boundTo(type, op.name).empty()) << type << "." << op.name;
        }
    }
}

TEST_F(MainMenuSceneTest, LevelButtonsCarryTheirNumberInLevelOrder) {
    const auto* selection = find<LevelSelection>();
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->levels.size(), 24u);
    for (std::size_t i = 0; i < selection->levels.size(); ++i) {
        const sl::Button* b = selection->levels[i].get();
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->operation, "btnSelectLevel") << i;
        EXPECT_EQ(b->argumentKind, "int") << i;
        EXPECT_EQ(b->argument, std::to_string(i + 1)) << i;
        EXPECT_EQ(b->target.get(), &selection->gameObject()) << i;
    }
}

TEST_F(MainMenuSceneTest, ShopButtonsCarryThePrices) {
    const auto* money = find<DeductionMoney>();
    ASSERT_NE(money, nullptr);
    // Each buy button's price, by the wallet page it sits on.
    std::map<const sl::GameObject*, std::set<std::string>> prices;
    for (const sl::Button* b : boundTo("DeductionMoney", "DeductCoin")) {
        EXPECT_EQ(b->argumentKind, "int");
        for (const sl::GameObject* at = &b->gameObject(); at; at = at->parent())
            for (const auto* page : {&money->GrenadesPanel, &money->HealthPanel, &money->GunPanel,
                                     &money->BulletsPanel})
                if (page->get() == at) prices[at].insert(b->argument);
    }
    const std::set<std::string> packs = {"5000", "7000", "10000"};
    EXPECT_EQ(prices[money->GrenadesPanel.get()], packs);
    EXPECT_EQ(prices[money->HealthPanel.get()], packs);
    EXPECT_EQ(prices[money->BulletsPanel.get()], packs);
    EXPECT_EQ(prices[money->GunPanel.get()],
              (std::set<std::string>{"1000", "4000", "5000", "7000", "8000"}));
    // The shop's price list says the same.
    const auto rowPrices = [](const shop::PackRows& rows) {
        std::set<std::string> out;
        for (const shop::PackRow& row : rows) out.insert(std::to_string(row.price));
        return out;
    };
    EXPECT_EQ(rowPrices(shop::kGrenadeRows), packs);
    EXPECT_EQ(rowPrices(shop::kHealthRows), packs);
    EXPECT_EQ(rowPrices(shop::kBulletRows), packs);
    // Siblings toggled by the menu's page handlers: never two at once.
    const sl::GameObject* parent = money->GunPanel->parent();
    for (const auto* page : {&money->GrenadesPanel, &money->HealthPanel, &money->BulletsPanel})
        EXPECT_EQ((*page)->parent(), parent);
}

// The text on (or under) `object`: the first Text of it or of its children.
std::string textOf(const sl::GameObject* object) {
    if (!object) return "(none)";
    if (const auto* text = object->getComponent<sl::Text>()) return text->text;
    for (const auto& child : object->children())
        if (const auto* text = child->getComponent<sl::Text>()) return text->text;
    return "(no text)";
}

// What a player reads on the shop is what the shop's price list charges and gives: each buy
// button's argument and label, and each gun's price line, against game::shop.
TEST_F(MainMenuSceneTest, ShopLabelsAndArgumentsFollowThePriceList) {
    const auto* money = find<DeductionMoney>();
    const auto* menu = find<MainMenuUI>();
    ASSERT_NE(money, nullptr);
    ASSERT_NE(menu, nullptr);
    struct PackPage {
        const sl::Ref<sl::GameObject>* page;
        const shop::PackRows* rows;
        std::string noun;
    };
    for (const PackPage& p : {PackPage{&money->HealthPanel, &shop::kHealthRows, "packs"},
                              PackPage{&money->GrenadesPanel, &shop::kGrenadeRows, "grenades"},
                              PackPage{&money->BulletsPanel, &shop::kBulletRows, "bullets"}}) {
        ASSERT_TRUE(*p.page);
        int buttons = 0;
        for (const sl::Button* b : boundTo("DeductionMoney", "DeductCoin")) {
            if (b->gameObject().parent() != p.page->get()) continue;
            ++buttons;
            SCOPED_TRACE(b->gameObject().path());
            const shop::PackRow* row = nullptr;
            for (const shop::PackRow& r : *p.rows)
                if (std::to_string(r.price) == b->argument) row = &r;
            ASSERT_NE(row, nullptr) << "no row of the price list costs " << b->argument;
            EXPECT_EQ(textOf(&b->gameObject()),
                      fmt::format("{} {} - {}", row->amount, p.noun, row->price));
            EXPECT_EQ(b->gameObject().name(),
                      fmt::format("{}Buy{}", (*p.page)->name(), row->price));
        }
        EXPECT_EQ(buttons, static_cast<int>(p.rows->size())) << (*p.page)->name();
    }
    struct Gun {
        std::string_view key;
        const sl::Ref<sl::GameObject>* buy;
    };
    for (const Gun& g : {Gun{keys::kPistol, &menu->PistolBuy}, Gun{keys::kM416, &menu->M416Buy},
                         Gun{keys::kMp5, &menu->MachineBuy}, Gun{keys::kShotGun, &menu->ShotgunBuy},
                         Gun{keys::kSniper, &menu->SniperBuy}}) {
        SCOPED_TRACE(g.key);
        ASSERT_TRUE(*g.buy);
        const auto* button = (*g.buy)->getComponent<sl::Button>();
        ASSERT_NE(button, nullptr);
        const int price = shop::weaponPrice(g.key);
        EXPECT_EQ(button->argument, std::to_string(price));
        EXPECT_EQ(textOf(g.buy->get()), fmt::format("Buy - {}", price));
        // The info panel's price line.
        const sl::GameObject* line = nullptr;
        for (const auto& sibling : (*g.buy)->parent()->children())
            if (sibling->name().ends_with("Price")) line = sibling.get();
        EXPECT_EQ(textOf(line), fmt::format("Price: {} coins", price));
    }
}

TEST_F(MainMenuSceneTest, CarouselStepsAreOne) {
    for (std::string_view op : {"ForwareCharacterCheck", "BackwardCharacterCheck"}) {
        const auto bound = boundTo("MainMenuUI", op);
        ASSERT_FALSE(bound.empty()) << op;
        for (const sl::Button* b : bound) {
            EXPECT_EQ(b->argumentKind, "int") << op;
            EXPECT_EQ(b->argument, "1") << op;
        }
    }
}

// The canvas is 1280x720 with the origin at the bottom left. The counters row is drawn over
// every page, so nothing of any page but its full-screen background, shown or not, may lie
// under it.
TEST_F(MainMenuSceneTest, LayoutFitsTheCanvasAndKeepsTheCountersClear) {
    const auto* menu = find<MainMenuUI>();
    ASSERT_NE(menu, nullptr);
    const sl::GameObject* counters = menu->TotalCoins->gameObject().parent();
    ASSERT_NE(counters, nullptr);
    std::vector<sl::CanvasRect> layout;
    sl::layoutCanvases(*world.runtime, layout, sl::LayoutScope::All);
    ASSERT_FALSE(layout.empty());
    auto intersects = [](const sl::CanvasRect& a, const sl::CanvasRect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    std::vector<const sl::CanvasRect*> countersRow, readable;
    for (const sl::CanvasRect& r : layout) {
        const sl::GameObject& o = *r.object;
        EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= 1280 && r.max.y <= 720)
            << o.path() << " leaves the canvas";
        if (o.parent() == counters)
            countersRow.push_back(&r);
        else if (o.getComponent<sl::Text>() || o.getComponent<sl::Button>() ||
                 (o.getComponent<sl::Image>() && r.size() != glm::vec2(1280, 720)))
            readable.push_back(&r);
    }
    ASSERT_EQ(countersRow.size(), 6u) << "three icons and three counters";
    for (const sl::CanvasRect* counter : countersRow)
        for (const sl::CanvasRect* other : readable)
            EXPECT_FALSE(intersects(*counter, *other))
                << other->object->path() << " lies under " << counter->object->path();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A finger on the centre of any button shown when the menu opens presses that button: no
// other drawn object lies over it (labels on a button pass the press to it).
TEST_F(MainMenuSceneTest, EveryShownButtonTakesAPressAtItsCentre) {
    std::vector<sl::CanvasRect> layout;
    sl::layoutCanvases(*world.runtime, layout);
    int checked = 0;
    for (const sl::CanvasRect& r : layout) {
        if (!r.object->getComponent<sl::Button>()) continue;
        const sl::GameObject* pressed = sl::hitTest(layout, r.center());
        while (pressed && !pressed->getComponent<sl::Button>()) pressed = pressed->parent();
        EXPECT_EQ(pressed, r.object)
            << r.object->path() << " is covered by " << (pressed ? pressed->path() : "nothing");
        ++checked;
    }
    EXPECT_GE(checked, 10) << "the main page's buttons";
}

// What the store says about saving reaches the player on the main menu, and goes once saving
// works again.
TEST_F(MainMenuSceneTest, ShowsTheStoresSavingNotice) {
    auto* notice = find<SavingNotice>();
    ASSERT_NE(notice, nullptr);
    const auto* text = notice->gameObject().getComponent<sl::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(notice->gameObject().activeInHierarchy());
    EXPECT_EQ(text->text, "");

    world.store.setNotSavedNotice(
        "Progress will not be saved: the settings file cannot be written.");
    world.runtime->frame(1.0f / 60.0f);
    EXPECT_EQ(text->text, "Progress will not be saved: the settings file cannot be written.");

    world.store.setNotSavedNotice("");
    world.runtime->frame(1.0f / 60.0f);
    EXPECT_EQ(text->text, "");
}

}  // namespace
}  // namespace game
