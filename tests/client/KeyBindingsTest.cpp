#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/WindowKeys.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace sl::client {
namespace {

constexpr std::size_t kForward = 0;
constexpr std::size_t kBack = 1;

TEST(KeyBindings, DefaultKeysSendTheGameCodesOfTheirActions) {
    MemorySettingsStore store;
    const KeyBindings bindings(store);
    struct Case {
        int key;
        int code;
    };
    const Case cases[] = {
        {SDLK_w, 'w'},
        {SDLK_SPACE, ' '},
        {SDLK_LSHIFT, 304},
        {SDLK_F5, 286},
        {SDLK_7, '7'},
        {SDLK_t, 't'},
        {SDLK_PAUSE, 0},
        // The mouse buttons send the kit's fire and zoom codes.
        {mouseBinding(SDL_BUTTON_LEFT), keycode::kMouseLeft},
        {mouseBinding(SDL_BUTTON_RIGHT), keycode::kMouseRight},
        // The client's own keys send nothing to the game.
        {SDLK_ESCAPE, 0},
        {SDLK_F1, 0},
        {SDLK_F11, 0},
        {SDLK_F12, 0},
        {SDLK_h, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindings.gameCodeFor(c.key), c.code) << bindingName(c.key);
}

TEST(KeyBindings, EveryActionStartsOnTheKeyOfItsKitCode) {
    MemorySettingsStore store;
    const KeyBindings bindings(store);
    for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
        EXPECT_NE(bindings.key(i), 0) << kKeyActions[i].id;
        EXPECT_EQ(bindings.gameCodeFor(bindings.key(i)), kKeyActions[i].gameCode)
            << kKeyActions[i].id;
        EXPECT_EQ(bindings.clientActionFor(bindings.key(i)), kKeyActions[i].client)
            << kKeyActions[i].id;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(bindings.key(i), bindings.key(j))
                << kKeyActions[i].id << " and " << kKeyActions[j].id << " share a key";
    }
    for (int key :
         std::initializer_list<int>{SDLK_q, SDLK_9, SDLK_F12, SDLK_RSHIFT, SDLK_LEFT, SDLK_ESCAPE,
                                    mouseBinding(SDL_BUTTON_LEFT), mouseBinding(SDL_BUTTON_MIDDLE)})
        EXPECT_EQ(windowKeyFor(gameKeyCode(key)), key) << bindingName(key);
    EXPECT_EQ(bindingName(mouseBinding(SDL_BUTTON_RIGHT)), "Right mouse button");
    EXPECT_EQ(bindingName(SDLK_ESCAPE), "Esc");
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

    const KeyBindings reloaded(store);
    EXPECT_EQ(reloaded.key(kBack), SDLK_UP);
    EXPECT_EQ(reloaded.key(kForward), SDLK_s);
}

TEST(KeyBindings, TheMouseButtonsRebindLikeKeys) {
    MemorySettingsStore store;
    KeyBindings bindings(store);
    constexpr std::size_t kFire = 4;
    ASSERT_EQ(kKeyActions[kFire].id, "fire");
    bindings.bind(kFire, SDLK_j);
    EXPECT_EQ(bindings.gameCodeFor(SDLK_j), keycode::kMouseLeft);
    EXPECT_EQ(bindings.gameCodeFor(mouseBinding(SDL_BUTTON_LEFT)), 0) << "no longer fires";

    // Reload onto the right button: zoom takes reload's old key, R.
    constexpr std::size_t kReload = 9;
    ASSERT_EQ(kKeyActions[kReload].id, "reload");
    bindings.bind(kReload, mouseBinding(SDL_BUTTON_RIGHT));
    EXPECT_EQ(bindings.gameCodeFor(mouseBinding(SDL_BUTTON_RIGHT)), 'r');
    EXPECT_EQ(bindings.gameCodeFor(SDLK_r), keycode::kMouseRight);
    EXPECT_EQ(KeyBindings(store).key(kReload), mouseBinding(SDL_BUTTON_RIGHT)) << "stored";

    // The client's own actions move as well: pause onto P frees Esc for the game.
    bindings.bind(18, SDLK_p);
    ASSERT_EQ(kKeyActions[18].client, ClientAction::Pause);
    EXPECT_EQ(bindings.clientActionFor(SDLK_p), ClientAction::Pause);
    EXPECT_EQ(bindings.keyOf(ClientAction::Pause), SDLK_p);
    EXPECT_EQ(bindings.clientActionFor(SDLK_ESCAPE), ClientAction::None);
    EXPECT_EQ(bindings.gameCodeFor(SDLK_ESCAPE), keycode::kEscape);
}

TEST(KeyBindings, ResetRemovesTheStoredKeys) {
    MemorySettingsStore store;
    KeyBindings bindings(store);
    bindings.bind(kForward, SDLK_UP);
    bindings.resetToDefaults();
    EXPECT_EQ(bindings.key(kForward), SDLK_w);
    for (const KeyAction& a : kKeyActions) EXPECT_FALSE(store.hasKey(KeyBindings::storeKey(a)));
    EXPECT_EQ(bindings.gameCodeFor(SDLK_w), 'w');
}

}  // namespace
}  // namespace sl::client
