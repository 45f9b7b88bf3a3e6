/*
 * Plays a range of levels as a player would, tapping buttons on the screen in the menus and
 * letting a bot play inside the levels, and reports how each level went. For each level the path
 * is a visit to the shop, the level selection, the wait for the level's scene, and then attempts
 * until one is won or they run out. Frames are advanced only in step, which also pays rewards,
 * lets the bot act and notes deaths. The kill, headshot and game-over counters run on through the
 * campaign, so an attempt takes differences. A step that goes wrong returns an error that ends the
 * campaign, while a level lost for good ends it without one.
 */
#include "session/sim/Campaign.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "game/menus/ShopPrices.hpp"
#include "game/play/GameManager.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/LevelModes.hpp"
#include "kit/KitHooks.hpp"
#include "kit/combat/CombatTally.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/Scene.hpp"
#include "session/Session.hpp"

namespace sl::sim {

namespace {

constexpr std::string_view kMainMenu = "MainMenu";
constexpr std::string_view kGamePlay = "GamePlay";
constexpr std::string_view kMainMenuPage = "Canvas/MainmenuPanel";
constexpr std::string_view kMissions = "Canvas/MissionsPanel";
constexpr std::string_view kShop = "Canvas/ShopPanel";
// These times are simulated seconds, counted in frames: at 60 frames per second, 30 seconds are
// 1800 frames however long they take to compute.
constexpr double kSceneWaitSeconds = 30.0;
constexpr double kProgressEverySeconds = 5.0;
constexpr double kTapReactionSeconds = 0.3;
// How long a player waits at a video offer (its video unpaid, or the bot not answering) before
// declining it.
constexpr double kOfferPatienceSeconds = 60.0;
constexpr std::string_view kSkipButton = "Canvas/GamePlay/SkipLevel";

// A mission mode of the level selection (game::kLevelModes, in its order): its button on the
// main menu page, its tab and its panel of level buttons. The TDM level has a button of its own.
struct Mode {
    std::string_view menuButton;
    std::string_view tab;
    std::string_view panel;
};
// The entries must stand in the order of game::kLevelModes, because one index is used for both.
// The assertion below checks only the number of entries, not their order.
constexpr std::array<Mode, 3> kModes{{
    {"Canvas/MainmenuPanel/EliteMissionButton", "Canvas/MissionsPanel/EliteTab",
     "Canvas/MissionsPanel/EliteMissionPanel"},
    {"Canvas/MainmenuPanel/RoyaleBattleButton", "Canvas/MissionsPanel/RoyaleTab",
     "Canvas/MissionsPanel/RoyaleBattlePanel"},
    {"Canvas/MainmenuPanel/CombatFieldButton", "Canvas/MissionsPanel/CombatTab",
     "Canvas/MissionsPanel/CombatFieldPanel"},
}};
static_assert(game::kLevelModes.size() == kModes.size() + 1,
              "one panel per mode, and the TDM level's button");

// The index of `level`'s mode in game::kLevelModes (a level outside them: the first).
std::size_t modeIndex(int level) {
    // The subtraction gives an index only because levelModeOf points into kLevelModes itself.
    const game::LevelMode* mode = game::levelModeOf(level);
    return mode ? static_cast<std::size_t>(mode - game::kLevelModes.data()) : 0;
}

bool isTdmLevel(int level) {
    // kLevelModes has one entry more than kModes, so with three panels the index 3 is the TDM
    // level.
    return modeIndex(level) >= kModes.size();
}

const Mode& modeOf(int level) {
    // The TDM level is started from any mode's panel.
    return isTdmLevel(level) ? kModes.front() : kModes[modeIndex(level)];
}

// Counts the calls of a kit hook and passes them on to the game's own answer.
struct CountingHook {
    // Points at a counter of the Campaign that wrapped the hook, so the hook must not be called
    // once that Campaign is gone.
    int* count;
    std::function<void()> inner;
    void operator()() const {
        ++*count;
        inner();
    }
};

void wrap(std::function<void()>& hook, int& count) {
    // An empty hook is left empty, so its absence still shows. One already wrapped is left alone,
    // which lets this run after every frame without counting a call twice.
    if (!hook || hook.target<CountingHook>() != nullptr) return;
    hook = CountingHook{&count, std::move(hook)};
}

// A seed of its own for every attempt, from the campaign's seed (splitmix64's finaliser).
std::uint64_t attemptSeed(std::uint64_t seed, int level, int attempt) {
    // The level fills the upper 32 bits and the attempt the lower ones, so no two pairs collide:
    // level 2, attempt 3 gives 8589934595. The cast to 32 bits keeps a negative attempt from
    // spilling into the level.
    const std::uint64_t which =
        (static_cast<std::uint64_t>(level) << 32) | static_cast<std::uint32_t>(attempt);
    // Unsigned arithmetic wraps round by definition, so overflow is harmless. Each step here is
    // reversible, so two attempts under one campaign seed cannot get the same result.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (which + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::string_view kWeapons = "Canvas/ShopPanel/WeaponsTab";

// False for an object that is gone as well as for one that is inactive, itself or through a
// parent.
bool shownObject(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
}

}  // namespace

// One thing the shop sells: the tab of its page, the page button (guns only) and the buy button.
struct Campaign::Purchase {
    std::string_view name;
    std::string_view tab;
    std::string_view page;  // empty: the buy button is on the tab's page itself
    std::string_view buyButton;
    int price;
    std::string_view ownedKey;  // guns: the stored key that reads 1 when owned
};

Campaign::Campaign(session::Session& session, CampaignOptions options)
    : session_(session), options_(std::move(options)), finger_(session.runtime()) {
    // Nothing reads the game's log lines of a campaign but a demo's digest.
    if (!options_.record) session_.log().setKept(false);
}

Campaign::~Campaign() = default;

double Campaign::now() const {
    // Time is derived from the frame count rather than summed up, so no rounding error builds up:
    // 90 frames at 60 per second are 1.5 seconds.
    return static_cast<double>(frames_) / options_.setup.fps;
}

game::GameManager* Campaign::controller() const {
    Runtime& rt = session_.runtime();
    const Scene* scene = rt.activeScene();
    // The scene is checked first, so null also means that no level is loaded. waitForLevelScene
    // relies on this to tell one scene from the next.
    if (!scene || scene->name() != kGamePlay) return nullptr;
    return game::GameManager::shared(rt).instance.get();
}

// Called after every frame, so a hook that the game sets anew, for example with a new scene, is
// wrapped again.
void Campaign::watchHooks() {
    kit::KitHooks& hooks = kit::kitHooks(session_.runtime());
    wrap(hooks.killReward, kills_);
    wrap(hooks.headShot, headShots_);
    wrap(hooks.gameOver, gameOverCalls_);
}

void Campaign::step() {
    // Pays until reward returns false, so several requests waiting at once are all answered before
    // the next frame.
    if (options_.policy.hostPays)
        while (session_.host().reward()) {
        }
    // The bot acts before the frame, so that this frame already sees its input.
    if (bot_) bot_->act();
    session_.frame(options_.setup.fps);
    ++frames_;
    watchHooks();
    // Both are set only while playLevel runs an attempt, so menus and waits between attempts add
    // nothing to the result.
    if (bot_ && result_) {
        // A frame with the time scale at zero still counts as simulated time; at 60 frames per
        // second it adds 1/60 of a second here.
        if (session_.runtime().timeScale() <= 0.0f)
            result_->pausedSeconds += 1.0 / options_.setup.fps;
        // The counter is compared with its value at the start of the attempt, and the flag keeps a
        // second game-over call from noting another death.
        if (!deathNoted_ && gameOverCalls_ != attemptGameOvers_) noteDeath();
    }
    if (progress_ && now() - lastProgress_ >= kProgressEverySeconds) {
        lastProgress_ = now();
        progress_(level_, attempt_, now());
    }
}

bool Campaign::waitFor(const std::function<bool()>& done, double seconds) {
    const double until = now() + seconds;
    // The condition is tested before the deadline, so one met on the last frame still counts. With
    // zero or negative seconds it is tested once and no frame runs.
    while (!done()) {
        if (now() >= until) return false;
        step();
    }
    return true;
}

void Campaign::pauseFor(double seconds) {
    const double until = now() + seconds;
    // The extra second leaves it to the condition, not the time limit, to end the wait, so the
    // result need not be looked at.
    waitFor([&] { return now() >= until; }, seconds + 1.0);
}

Status Campaign::tap(std::string_view path, double waitSeconds) {
    if (!waitFor([&] { return finger_.shown(path) != nullptr; }, waitSeconds))
        return Error{fmt::format("\"{}\" did not show within {} s", path, waitSeconds)};
    // The button was just seen, so its vanishing during the reaction time is an error here.
    return tapWhenSeen(path, /*mayGo=*/false);
}

Status Campaign::tapWhenSeen(std::string_view path, bool mayGo) {
    // A person sees the button before tapping it; by then what it opened has settled too.
    pauseFor(kTapReactionSeconds);
    return tapNow(path, mayGo);
}

Status Campaign::tapNow(std::string_view path, bool mayGo) {
    if (!finger_.shown(path)) {
        // For an offer that may close by itself, a button already gone counts as success, and no
        // tap is made.
        if (mayGo) return {};
        return Error{fmt::format("\"{}\" went away before it could be tapped", path)};
    }
    // A refused press leaves the reason in cover: the name of what lies over the button, or
    // nothing if the button has no place on the screen.
    if (!finger_.press(path))
        return Error{finger_.cover().empty()
                         ? fmt::format("\"{}\" has no place on the screen to tap", path)
                         : fmt::format("\"{}\" is covered by \"{}\"", path, finger_.cover())};
    // A tap takes three frames: press, release and click. After the last one callers may look for
    // the effect, as buy does when it reads the coins again.
    step();
    finger_.lift();
    step();  // the release
    step();  // the click, one frame after it
    return {};
}

Status Campaign::toMainMenuPage() {
    Runtime& rt = session_.runtime();
    // The menu scene can come up with its own page or with the level selection open, and either
    // counts as having arrived.
    const auto inMenu = [&] {
        return rt.activeScene() && rt.activeScene()->name() == kMainMenu &&
               (finger_.shown(kMainMenuPage) || finger_.shown(kMissions));
    };
    if (!waitFor(inMenu, kSceneWaitSeconds)) return Error{"the main menu did not come up"};
    if (finger_.shown(kMissions) && !finger_.shown(kShop)) {
        // The level selection covers the menu's page; its Back reloads the menu.
        if (Status s = tap("Canvas/MissionsPanel/BackButton"); !s) return s;
        const auto page = [&] { return !finger_.shown(kMissions) && finger_.shown(kMainMenuPage); };
        if (!waitFor(page, kSceneWaitSeconds))
            return Error{"the main menu's page did not come back from the level selection"};
    }
    return {};
}

Status Campaign::buy(const Purchase& p, LevelResult& result) {
    if (Status s = tap(p.tab); !s) return s;
    if (!p.page.empty())
        if (Status s = tap(p.page); !s) return s;
    SettingsStore& store = session_.store();
    // Read after the tab and the page have been opened, so that only the buy button lies between
    // the two readings.
    const int before = store.getInt(game::keys::kScore);
    if (Status s = tap(p.buyButton); !s) return s;
    const int after = store.getInt(game::keys::kScore);
    // The coins must fall by exactly the price: from 12000 with a price of 5000, to 7000. A button
    // that did nothing or that charges another amount ends the campaign here, instead of
    // falsifying the report.
    if (after != before - p.price)
        return Error{fmt::format("buying {} for {} coins took {} of {}", p.name, p.price,
                                 before - after, before)};
    result.coinsSpent += p.price;
    result.bought.emplace_back(p.name);
    return {};
}

Status Campaign::shop(LevelResult& result) {
    // Prices and owned keys come from the shop's own price list.
    namespace keys = game::keys;
    using game::shop::weaponPrice;
    // The order is the order of buying, as next takes the first gun not yet owned.
    static constexpr std::array<Purchase, 5> kGuns{{
        {"Pistol", kWeapons, "Canvas/ShopPanel/CoinPanel/PistolButton",
         "Canvas/ShopPanel/CoinPanel/PistolInfoPanel/PistolBuy", weaponPrice(keys::kPistol),
         keys::kPistol},
        {"M416", kWeapons, "Canvas/ShopPanel/CoinPanel/M416Button",
         "Canvas/ShopPanel/CoinPanel/M416InfoPanel/M416Buy", weaponPrice(keys::kM416), keys::kM416},
        {"machine gun", kWeapons, "Canvas/ShopPanel/CoinPanel/MachineGunButton",
         "Canvas/ShopPanel/CoinPanel/MachineGunInfoPanel/MachineBuy", weaponPrice(keys::kMp5),
         keys::kMp5},
        {"shotgun", kWeapons, "Canvas/ShopPanel/CoinPanel/ShotgunButton",
         "Canvas/ShopPanel/CoinPanel/ShotgunInfoPanel/ShotgunBuy", weaponPrice(keys::kShotGun),
         keys::kShotGun},
        {"sniper rifle", kWeapons, "Canvas/ShopPanel/CoinPanel/SniperButton",
         "Canvas/ShopPanel/CoinPanel/SniperInfoPanel/SniperBuy", weaponPrice(keys::kSniper),
         keys::kSniper},
    }};
    // Two of each supply, on the button of that row (named after its price).
    static constexpr int kSupplyPack = 2;
    static_assert(game::shop::packFor(game::shop::kHealthRows, kSupplyPack)->price == 5000 &&
                      game::shop::packFor(game::shop::kGrenadeRows, kSupplyPack)->price == 5000,
                  "the supplies' buy buttons below are those of the 5000 rows");
    static constexpr Purchase kHealthPacks{
        "2 health packs",
        "Canvas/ShopPanel/HealthTab",
        "",
        "Canvas/ShopPanel/HealthPanel/HealthPanelBuy5000",
        game::shop::packFor(game::shop::kHealthRows, kSupplyPack)->price,
        ""};
    static constexpr Purchase kGrenades{
        "2 grenades",
        "Canvas/ShopPanel/GrenadesTab",
        "",
        "Canvas/ShopPanel/GrenadePanel/GrenadePanelBuy5000",
        game::shop::packFor(game::shop::kGrenadeRows, kSupplyPack)->price,
        ""};
    // A supply is bought when fewer than this many are left, so a player holding 2 buys none and
    // one holding 1 does.
    constexpr int kSuppliesKept = 2;

    const SettingsStore& store = session_.store();
    // What the player wants next, or null when the visit is over.
    const auto next = [&]() -> const Purchase* {
        const int coins = store.getInt(game::keys::kScore);
        switch (options_.policy.shop) {
            case ShopPlan::Nothing:
                return nullptr;
            case ShopPlan::Guns:
                // The search stops at the first gun not owned. If the coins do not reach for it
                // the visit is over, even if a later gun is cheaper.
                for (const Purchase& gun : kGuns)
                    if (store.getInt(gun.ownedKey) != 1) return coins >= gun.price ? &gun : nullptr;
                return nullptr;
            case ShopPlan::Supplies:
                // One test covers both supplies, since the assertion above holds both prices at
                // 5000. Health packs come before grenades.
                if (coins < kHealthPacks.price) return nullptr;
                if (store.getInt(keys::kGiveHealth) < kSuppliesKept) return &kHealthPacks;
                if (store.getInt(game::keys::kGrenade) < kSuppliesKept) return &kGrenades;
                return nullptr;
        }
        return nullptr;
    };
    // With nothing to buy the menu is left alone, so the visit costs no simulated time.
    if (!next()) return {};
    if (Status s = toMainMenuPage(); !s) return s;
    if (Status s = tap("Canvas/MainmenuPanel/ShopButton"); !s) return s;
    // next is asked again after each purchase and reads the coins and stocks afresh. The loop
    // cannot go on for nothing, because buy fails unless the coins fell by the price.
    while (const Purchase* p = next())
        if (Status s = buy(*p, result); !s) return s;
    return tap("Canvas/ShopPanel/ShopBackButton");
}

Status Campaign::startLevel(int level) {
    Runtime& rt = session_.runtime();
    const auto inMenu = [&] {
        return rt.activeScene() && rt.activeScene()->name() == kMainMenu &&
               (finger_.shown(kMainMenuPage) || finger_.shown(kMissions));
    };
    if (!waitFor(inMenu, kSceneWaitSeconds)) return Error{"the main menu did not come up"};
    const Mode& mode = modeOf(level);
    // The level selection may already be open, and then the menu page's button is neither shown
    // nor needed.
    if (!finger_.shown(kMissions))
        if (Status s = tap(mode.menuButton); !s) return s;
    // The TDM level's button leads straight on, without a panel of level buttons or a start
    // dialog.
    if (isTdmLevel(level)) return tap("Canvas/MissionsPanel/TDMButton");
    if (!finger_.shown(mode.panel))
        if (Status s = tap(mode.tab); !s) return s;
    // The number is part of the button's path: level 3, on a panel P, is P/Level3.
    const std::string button = fmt::format("{}/Level{}", mode.panel, level);
    if (Status s = tap(button); !s) return s;
    // Nothing is read from the store to see whether the level is unlocked; a dialog that stays
    // shut for 5 seconds is the sign.
    if (!waitFor([&] { return finger_.shown("Canvas/MissionsPanel/StartMission") != nullptr; },
                 5.0))
        return Error{fmt::format("level {} is locked: its start dialog did not open", level)};
    return tap("Canvas/MissionsPanel/StartMission/StartButton");
}

Status Campaign::waitForLevelScene() {
    // The wait for no controller comes first because after a replay the old level is still loaded,
    // and its controller would be taken for the new one's. Coming from the menu, it passes as soon
    // as the menu or an empty scene is active.
    if (!waitFor([&] { return controller() == nullptr; }, kSceneWaitSeconds))
        return Error{"the level scene did not unload"};
    if (!waitFor([&] { return controller() != nullptr; }, kSceneWaitSeconds))
        return Error{"the level scene did not load"};
    return {};
}

Status Campaign::leaveCompletedLevel() {
    game::GameManager* gm = controller();
    // The next button is preferred if the panel shows it, otherwise the main menu button is used.
    // Both are expected to lead to the menu scene, where the next level is chosen.
    const bool next = gm && shownObject(gm->nextButton);
    const std::string_view button =
        next ? "Canvas/pnLevelComplete/nextButton" : "Canvas/pnLevelComplete/MainMenu";
    if (!waitFor([&] { return finger_.shown(button) != nullptr; }, 10.0))
        return Error{fmt::format("\"{}\" did not show", button)};
    // The player looks at the panel; an offer that came up with it lies over it and is
    // answered before the panel's button.
    pauseFor(kTapReactionSeconds);
    if (Status s = declineOffers(); !s) return s;
    // tapNow is used because the reaction time has already passed. Another pause would give a new
    // offer time to cover the button.
    if (Status s = tapNow(button, /*mayGo=*/false); !s) return s;
    Runtime& rt = session_.runtime();
    if (!waitFor([&] { return rt.activeScene() && rt.activeScene()->name() == kMainMenu; },
                 kSceneWaitSeconds))
        return Error{"the completion panel did not lead back to the main menu"};
    return {};
}

Status Campaign::declineOffers() {
    // An offer closes by itself when a video the bot asked for pays: one gone by the time of
    // the tap needs no answer.
    for (const auto& [decline, kind] :
         {std::pair{std::string_view("Canvas/BulletsZeroPanel/Decline"), OfferKind::Ammunition},
          std::pair{std::string_view("Canvas/HealthRewardPanel/Decline"), OfferKind::Health}})
        if (finger_.shown(decline)) {
            // Coming back with success here does not prove that a tap was made, as the offer may
            // have closed during the reaction time.
            if (Status s = tapWhenSeen(decline, /*mayGo=*/true); !s) return s;
            // No result is set outside playLevel, so there is nothing to count into there.
            if (result_) ++result_->offer(kind).declined;
        }
    return {};
}

void Campaign::noteDeath() {
    deathNoted_ = true;
    const kit::Player* player = kit::Player::instance(session_.runtime());
    // Without a player the place falls back to the origin, so the death is still recorded.
    const glm::vec3 at =
        player ? player->gameObject().transform().worldPosition() : glm::vec3(0.0f);
    // The tally has to be read now, because the next attempt resets it and the last attacker would
    // be lost. Only x and z are kept, with the seconds since the attempt began.
    result_->deathsAt.push_back(
        {at.x, at.z, now() - attemptStart_, kit::combatTally(session_.runtime()).lastAttacker});
    if (options_.trace) {
        const DeathPlace& death = result_->deathsAt.back();
        trace_ += fmt::format("{:7.1f} died at {:.1f} {:.1f}, last hit by: {}\n", death.seconds,
                              death.x, death.z, death.enemy.empty() ? "nothing" : death.enemy);
    }
}

Status Campaign::giveUpAttempt() {
    // A player stuck in a level answers a waiting offer, pauses and plays the level again.
    if (Status s = declineOffers(); !s) return s;
    // With the game-over panel up, its own Replay button is used. Otherwise the level is still
    // running and has to be paused first. Either way the level loads again, which is why playLevel
    // then calls waitForLevelScene.
    if (finger_.shown("Canvas/pnGameOver")) return tap("Canvas/pnGameOver/Replay");
    if (Status s = tap("Canvas/GamePlay/Pause"); !s) return s;
    // An offer that came up while the pause button was reached for lies over the pause panel:
    // it is answered first.
    if (Status s = declineOffers(); !s) return s;
    return tap("Canvas/pnPause/Replay");
}

Status Campaign::playLevel(int level, LevelResult& result, bool& campaignGoesOn) {
    SettingsStore& store = session_.store();
    Runtime& rt = session_.runtime();
    const int attempts = options_.setup.attempts;
    result_ = &result;
    // Clears result_ on every way out of the function, including the early error returns, so that
    // step and declineOffers do not write to a result that is gone.
    struct Forget {
        LevelResult*& result;
        ~Forget() { result = nullptr; }
    } forget{result_};
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        attempt_ = attempt;
        if (progress_) progress_(level, attempt, now());
        // Each attempt gets a seed of its own, so a retry need not repeat the lost one, while the
        // same campaign seed gives the same seeds again. Any input setting other than "desktop"
        // means touch.
        game::bot::BotOptions bot{options_.skill, attemptSeed(options_.setup.seed, level, attempt),
                                  options_.setup.idle, options_.policy.watchVideos,
                                  options_.setup.input == "desktop" ? game::bot::BotInput::Desktop
                                                                    : game::bot::BotInput::Touch};
        if (options_.trace) {
            bot.trace = &trace_;
            trace_ += fmt::format("# level {}, attempt {}\n", level, attempt);
        }
        // From here until the reset below, step lets the bot play and notes deaths.
        bot_ = std::make_unique<game::bot::Bot>(session_.runtime(), bot);
        const int coinsBefore = store.getInt(game::keys::kScore);
        // The counters are never set back, so the values at the start are kept: 40 kills now and
        // 52 at the end make 12 for this attempt.
        const int killsBefore = kills_;
        const int headShotsBefore = headShots_;
        const int gameOversBefore = gameOverCalls_;
        const double start = now();
        attemptStart_ = start;
        attemptGameOvers_ = gameOverCalls_;
        deathNoted_ = false;
        // Unlike the counters above, the tally starts from zero for each attempt, so its totals
        // can be added to the result as they are.
        kit::combatTally(rt).reset();
        bool won = false;
        bool over = false;
        double offerSince = -1.0;  // when the video offer now shown came up
        bool impatient = false;
        bool healthOffer = false;  // shown at the last look
        bool ammunitionOffer = false;
        // waitFor calls this before each frame, and besides telling whether to stop it keeps count
        // of the offers.
        const auto ended = [&] {
            const game::GameManager* gm = controller();
            won = gm && shownObject(gm->pnLevelComplete);
            over = gm && shownObject(gm->pnGameOver);
            const kit::Player* player = kit::Player::instance(rt);
            const bool health = player && shownObject(player->HealthRewardPanel);
            const bool ammunition = gm && shownObject(gm->BulletsZeroPanel);
            // Counts only the change from hidden to shown, so an offer that stays up for 100
            // frames is counted once. The flags live outside the lambda to last from one call to
            // the next.
            if (health && !healthOffer) ++result.offer(OfferKind::Health).shown;
            if (ammunition && !ammunitionOffer) ++result.offer(OfferKind::Ammunition).shown;
            healthOffer = health;
            ammunitionOffer = ammunition;
            const bool offer = gm && (health || ammunition);
            if (!offer) offerSince = -1.0;
            // The clock starts when an offer is first seen and goes back to -1 when none is left.
            // If one offer follows another without a gap, it runs on.
            if (offer && offerSince < 0.0) offerSince = now();
            impatient = offer && now() - offerSince >= kOfferPatienceSeconds;
            return won || over || impatient;
        };
        // Only impatience repeats the loop: the offer is declined and play goes on with what is
        // left of the attempt's time limit. Running out of time ends the attempt without a win.
        while (waitFor(ended, kAttemptLimitSeconds - (now() - start)) && impatient)
            if (Status s = declineOffers(); !s) return s;
        // Taken before the bot is destroyed below.
        const game::bot::BotStats stats = bot_->stats();
        const kit::Player* player = kit::Player::instance(rt);
        // Damage can take the hit points below zero; the report then shows 0.
        result.healthAtEnd = player ? std::max(0.0f, player->hitPoints) : 0.0;
        bot_.reset();
        const kit::CombatTally& tally = kit::combatTally(rt);
        result.shots += tally.shots;
        for (std::size_t i = 0; i < result.hits.size(); ++i) result.hits[i] += tally.hits[i];
        for (const kit::CombatTally::Damage& d : tally.damage) {
            // Damage is summed by kind over the attempts. A kind met for the first time gets an
            // entry starting at 0, so the order is that of first appearance.
            auto it = std::find_if(result.damageTaken.begin(), result.damageTaken.end(),
                                   [&](const DamageByKind& k) { return k.kind == d.kind; });
            if (it == result.damageTaken.end())
                it = result.damageTaken.insert(result.damageTaken.end(), DamageByKind{d.kind, 0.0});
            it->amount += d.amount;
        }
        result.healthPacksUsed += tally.healthPacksUsed;
        result.offer(OfferKind::Health).taken += stats.healthOffersTaken;
        result.offer(OfferKind::Health).declined += stats.healthOffersDeclined;
        result.offer(OfferKind::Ammunition).taken += stats.ammunitionOffersTaken;
        result.offer(OfferKind::Ammunition).declined += stats.ammunitionOffersDeclined;
        ++result.attempts;
        result.seconds += now() - start;
        result.kills += kills_ - killsBefore;
        result.headShots += headShots_ - headShotsBefore;
        // An attempt that ends with fewer coins than it began with counts as earning none, instead
        // of lowering the total.
        result.coinsEarned += std::max(0, store.getInt(game::keys::kScore) - coinsBefore);
        result.ammunitionUsed += stats.shotsFired;
        result.grenadesThrown += stats.grenadesThrown;
        result.offersTaken += stats.offersTaken;
        // Adds one death at most, however often the game-over hook was called during the attempt.
        if (gameOverCalls_ != gameOversBefore) ++result.deaths;
        if (won) {
            result.outcome = LevelOutcome::Won;
            result.firstAttemptWon = attempt == 1;
            // The level was won by playing, so each time the skip button was counted after an
            // earlier lost attempt was a refusal.
            result.offer(OfferKind::Skip).declined = result.offer(OfferKind::Skip).shown;
            return leaveCompletedLevel();
        }
        // The skip button was there to take instead of another try.
        if (rt.objectAtPath(kSkipButton)) ++result.offer(OfferKind::Skip).shown;
        const bool last = attempt == attempts;
        // When lost levels are to be skipped, the level is loaded once more even after the last
        // attempt, because the skip button is tapped inside a level. With 3 attempts that is a
        // fourth load, in which no bot plays.
        if (last && !options_.policy.skipLostLevels) break;
        if (Status s = giveUpAttempt(); !s) return s;
        if (Status s = waitForLevelScene(); !s) return s;
    }
    OfferCounts& skip = result.offer(OfferKind::Skip);
    if (!options_.policy.skipLostLevels) {
        skip.declined = skip.shown;
        result.outcome = LevelOutcome::Lost;
        // Losing is a result, not an error: the function returns success, and this flag alone
        // tells run to stop playing.
        campaignGoesOn = false;
        return {};
    }
    // The skip button asks for a video; the level completes when the host pays for it.
    if (Status s = tap(kSkipButton); !s) return s;
    skip.taken = 1;
    // Of the times the button was there, one is now taken and the rest were refused: shown 3 times
    // gives 2 declined.
    skip.declined = std::max(0, skip.shown - 1);
    // No bot exists at this point, but step still runs the frames and pays the host's reward if
    // the policy says so. If no payment completes the level in time, it counts as lost and the
    // campaign ends.
    const bool skipped = waitFor(
        [&] {
            game::GameManager* gm = controller();
            return gm && shownObject(gm->pnLevelComplete);
        },
        kSceneWaitSeconds);
    if (!skipped) {
        result.outcome = LevelOutcome::Lost;
        campaignGoesOn = false;
        return {};
    }
    result.outcome = LevelOutcome::Skipped;
    return leaveCompletedLevel();
}

Status Campaign::playThrough(int level, LevelResult& result, bool& campaignGoesOn) {
    // The shop comes first so that what it sells is ready for this level. Its back button leads to
    // the menu page, from which startLevel goes on.
    if (Status s = shop(result); !s) return Error{"in the shop: " + s.error()};
    if (Status s = startLevel(level); !s) return s;
    if (Status s = waitForLevelScene(); !s) return s;
    return playLevel(level, result, campaignGoesOn);
}

CampaignReport Campaign::run(const CampaignProgress& progress) {
    progress_ = progress;
    const CampaignSetup& setup = options_.setup;
    CampaignReport report;
    report.setup = setup;
    // Levels before the range count as unlocked.
    if (setup.firstLevel > 1)
        session_.store().setInt(game::keys::kLevelUnlock, std::min(setup.firstLevel, kLevelCount));
    // Recording starts after the unlocked level is stored and before the launch, so that the
    // launch is part of the demo.
    if (options_.record) session_.startRecording();
    session_.runtime().launch();
    bool goesOn = true;
    for (int level = setup.firstLevel; level <= setup.lastLevel; ++level) {
        LevelResult result;
        result.level = level;
        // After a lost level or an error the loop still runs to the end, so the report has one
        // entry for each level of the range; the levels not played hold just their number and the
        // defaults.
        if (goesOn && !report.aborted()) {
            level_ = level;
            attempt_ = 0;
            if (Status s = playThrough(level, result, goesOn); !s)
                report.error = fmt::format("level {}: {}", level, s.error());
        }
        report.levels.push_back(std::move(result));
    }
    // Covers the whole campaign, menus and shop included, and so can exceed the sum of the levels'
    // own seconds.
    report.simulatedSeconds = now();
    return report;
}

}  // namespace sl::sim
