// The stored values the game parses, of any kind under any of its keys: the store is filled
// from the input, then the main menu and the level scene each run a few frames over it, and in
// the kit's yard the player picks a gun up, walks onto the ammunition and picks the gun up
// again after dropping it, so the stored bullets and grenades meet every pick-up's addition.
// The input is a list of records, one per line: byte 0 picks the key (modulo the number of
// keys), byte 1 the kind (modulo 3: int, float, string); an int or a float is the next four
// bytes (little-endian, missing ones zero), a string the rest of the line.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "FuzzWorld.hpp"
#include "game/profile/Keys.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "runtime/core/GameObject.hpp"

namespace {

// Every key of the game's catalogue.
const std::vector<std::string_view>& allKeys() {
    namespace k = game::keys;
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> v = {k::kLevel,
                                           k::kLevelUnlock,
                                           k::kScore,
                                           k::kRateUs,
                                           k::kControl,
                                           k::kSwordSelected,
                                           k::kSword1Unlock,
                                           k::kSword2Unlock,
                                           k::kGrenade,
                                           k::kGiveHealth,
                                           k::kGiveBullets,
                                           k::kGiveBullets1,
                                           k::kNewBullets,
                                           k::kPistol,
                                           k::kM416,
                                           k::kMp5,
                                           k::kShotGun,
                                           k::kSniper,
                                           k::kEliteMissionPanel,
                                           k::kRoyaleBattlePanel,
                                           k::kCombatFieldPanel,
                                           k::kWatchaddCoin,
                                           k::kWatchaddHealth,
                                           k::kWatchaddGrenade,
                                           k::kWatchaddbullets,
                                           k::kPlayerGiveAdd,
                                           k::kPlayerGiveAmmo,
                                           k::kSkipLevel,
                                           k::kLastChestOpen};
        for (std::string_view flag : k::kLevelFlags) v.push_back(flag);
        for (const k::LayoutKeys& layout : k::kLayout) {
            v.push_back(layout.flag);
            v.push_back(layout.x);
            v.push_back(layout.y);
            v.push_back(layout.z);
        }
        return v;
    }();
    return keys;
}

std::uint32_t word(std::string_view bytes) {
    unsigned char b[4] = {};
    std::memcpy(b, bytes.data(), std::min<std::size_t>(bytes.size(), 4));
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

// The yard's player put at `at` and given a few frames there (its triggers fire), then the
// key of `action` pressed once (none: no key).
void stepInYard(sl::session::Session& session, const glm::vec3& at,
                std::optional<kit::PlayerAction> action = {}) {
    sl::GameObject* player = session.runtime().objectAtPath("Player");
    if (!player) return;
    player->transform().setWorldPosition(at);
    for (int i = 0; i < 3; ++i) session.frame(sl::fuzz::kFps);
    if (!action) return;
    session.runtime().inputQueue().tapKey(kit::actionKeys(*action).key);
    for (int i = 0; i < 2; ++i) session.frame(sl::fuzz::kFps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto session = sl::fuzz::openSession("Splash");
    sl::SettingsStore& store = session->store();
    const auto& keys = allKeys();
    for (std::string_view line : sl::fuzz::splitLines(data, size)) {
        if (line.size() < 2) continue;
        const std::string_view key = keys[static_cast<unsigned char>(line[0]) % keys.size()];
        const std::string_view value = line.substr(2);
        const std::uint32_t bits = word(value);
        switch (static_cast<unsigned char>(line[1]) % 3) {
            case 0:
                store.setInt(key, static_cast<std::int32_t>(bits));
                break;
            case 1: {
                float f;
                std::memcpy(&f, &bits, sizeof f);
                store.setFloat(key, f);
                break;
            }
            default:
                store.setString(key, value);
                break;
        }
    }
    for (std::string_view scene : {"MainMenu", "GamePlay"}) {
        session->runtime().loadScene(scene);
        for (int i = 0; i < 4; ++i) session->frame(sl::fuzz::kFps);
    }
    session->runtime().loadScene("KitYard");
    session->frame(sl::fuzz::kFps);
    using kit::PlayerAction;
    const glm::vec3 m416Lying{-3.0f, 0.0f, -2.5f};
    stepInYard(*session, m416Lying, PlayerAction::WeaponPickUp);
    stepInYard(*session, {0.0f, 0.0f, 12.0f}, PlayerAction::WeaponDrop);  // the ammunition
    stepInYard(*session, {0.0f, 0.0f, 12.0f}, PlayerAction::WeaponPickUp);
    return 0;
}
