/*
 * Checks how KeyBindings turns SDL keys into game codes and keeps changed keys in a settings
 * store. Each test has its own in-memory store, so a rebind in one cannot reach another. bind
 * writes through to the store, and a KeyBindings built later on the same store starts from those
 * entries.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/WindowKeys.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace sl::client {
namespace {

// Indices into kKeyActions, so they must follow the order of that table.
constexpr std::size_t kForward = 0;
constexpr std::size_t kBack = 1;

TEST(KeyBindings, DefaultKeysSendTheGameCodesOfTheirActions) {
    MemorySettingsStore store;
    const KeyBindings bindings(store);
    struct Case {
        int key;
        int code;
    };
    // In these rows character keys send their own character and others a number, such as 304 for
    // left shift; Pause belongs to no action and gives 0.
    const Case cases[] = {
        {SDLK_w, 'w'},  {SDLK_SPACE, ' '}, {SDLK_LSHIFT, 304}, {SDLK_ESCAPE, 27}, {SDLK_F1, 282},
        {SDLK_F5, 286}, {SDLK_7, '7'},     {SDLK_t, 't'},      {SDLK_PAUSE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindings.gameCodeFor(c.key), c.code) << SDL_GetKeyName(c.key);
}

TEST(KeyBindings, EveryActionStartsOnTheKeyOfItsKitCode) {
    MemorySettingsStore store;
    const KeyBindings bindings(store);
    for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
        EXPECT_NE(bindings.key(i), 0) << kKeyActions[i].id;
        EXPECT_EQ(bindings.gameCodeFor(bindings.key(i)), kKeyActions[i].gameCode)
            << kKeyActions[i].id;
    }
    // These keys go to a game code and back, so the two conversions must be inverses for them.
    for (int key : {SDLK_q, SDLK_9, SDLK_F12, SDLK_RSHIFT, SDLK_LEFT, SDLK_ESCAPE})
        EXPECT_EQ(windowKeyFor(gameKeyCode(key)), key) << SDL_GetKeyName(key);
    EXPECT_EQ(windowKeyFor(keycode::kMouseLeft), 0) << "no key of the keyboard";
}

TEST(KeyBindings, ARebindIsStoredUnderTheClientsOwnKeysAndSwapsAKeyInUse) {
    MemorySettingsStore store;
    KeyBindings bindings(store);
    bindings.bind(kForward, SDLK_UP);
    EXPECT_EQ(store.getInt("client.key.forward"), SDLK_UP);
    EXPECT_EQ(bindings.gameCodeFor(SDLK_UP), 'w');
    EXPECT_EQ(bindings.gameCodeFor(SDLK_w), 0) << "W no longer moves forward";

    bindings.bind(kBack, SDLK_UP);  // taken by forward: forward gets back's old key
    EXPECT_EQ(bindings.key(kBack), SDLK_UP);
    EXPECT_EQ(bindings.key(kForward), SDLK_s);
    EXPECT_EQ(store.getInt("client.key.forward"), SDLK_s);
    EXPECT_EQ(bindings.gameCodeFor(SDLK_s), 'w');
    EXPECT_EQ(bindings.gameCodeFor(SDLK_UP), 's');

    // A second object on the same store shows that both halves of the swap were written, not just
    // the key passed to bind.
    const KeyBindings reloaded(store);
    EXPECT_EQ(reloaded.key(kBack), SDLK_UP);
    EXPECT_EQ(reloaded.key(kForward), SDLK_s);
}

TEST(KeyBindings, ResetRemovesTheStoredKeys) {
    MemorySettingsStore store;
    KeyBindings bindings(store);
    bindings.bind(kForward, SDLK_UP);
    bindings.resetToDefaults();
    EXPECT_EQ(bindings.key(kForward), SDLK_w);
    // After a reset the defaults are represented by missing entries, not by stored default values.
    for (const KeyAction& a : kKeyActions) EXPECT_FALSE(store.hasKey(KeyBindings::storeKey(a)));
    EXPECT_EQ(bindings.gameCodeFor(SDLK_w), 'w');
}

}  // namespace
}  // namespace sl::client
