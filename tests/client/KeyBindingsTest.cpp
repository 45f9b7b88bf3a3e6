/*
 * Checks how window keys and mouse buttons are tied to the game's key codes and to the client's
 * own actions. Each test builds a KeyBindings over an in-memory settings store and a captured log,
 * then reads its answers back, in several tests after a bind or a reset. A second KeyBindings on
 * the same store plays the part of the next start, since stored keys are read at construction. The
 * log stays empty unless a stored key had to be given up. Hint texts take their key names from the
 * same bindings.
 */
#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/WindowKeys.hpp"
#include "game/play/PlayKeys.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/input/KeyNames.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "runtime/ui/InputHint.hpp"

namespace sl::client {
namespace {

// These are positions in kKeyActions, the number by which KeyBindings knows an action. Reordering
// that table shifts them, which is why some tests assert the id or client action at a position
// before relying on it.
constexpr std::size_t kForward = 0;
constexpr std::size_t kBack = 1;
constexpr std::size_t kLeft = 2;
constexpr std::size_t kFire = 4;
constexpr std::size_t kJump = 6;
constexpr std::size_t kReload = 9;
constexpr std::size_t kHealthPack = 15;
constexpr std::size_t kPause = 18;

TEST(KeyBindings, DefaultKeysSendTheGameCodesOfTheirActions) {
    MemorySettingsStore store;
    CaptureLog log;
    const KeyBindings bindings(store, log);
    struct Case {
        int key;
        int code;
    };
    // Letters, digits and Space have the same number on both sides, but SDL numbers keys such as
    // Shift by scan code with a high bit set: SDLK_LSHIFT is 1073742049, while the game expects
    // 304. A key without a game action, such as Pause, gives 0.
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
    CaptureLog log;
    const KeyBindings bindings(store, log);
    for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
        EXPECT_NE(bindings.key(i), 0) << kKeyActions[i].id;
        EXPECT_EQ(bindings.gameCodeFor(bindings.key(i)), kKeyActions[i].gameCode)
            << kKeyActions[i].id;
        EXPECT_EQ(bindings.clientActionFor(bindings.key(i)), kKeyActions[i].client)
            << kKeyActions[i].id;
        // Comparing only with earlier actions covers each pair once and never compares an action
        // with itself.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(bindings.key(i), bindings.key(j))
                << kKeyActions[i].id << " and " << kKeyActions[j].id << " share a key";
    }
    // The two conversions must undo each other. The list mixes a letter, a digit, a function key,
    // a modifier, an arrow, Esc and mouse buttons because their SDL codes come from different
    // ranges.
    for (int key :
         std::initializer_list<int>{SDLK_q, SDLK_9, SDLK_F12, SDLK_RSHIFT, SDLK_LEFT, SDLK_ESCAPE,
                                    mouseBinding(SDL_BUTTON_LEFT), mouseBinding(SDL_BUTTON_MIDDLE)})
        EXPECT_EQ(windowKeyFor(gameKeyCode(key)), key) << bindingName(key);
    EXPECT_EQ(bindingName(mouseBinding(SDL_BUTTON_RIGHT)), "Right mouse button");
    EXPECT_EQ(bindingName(SDLK_ESCAPE), "Esc");
}

TEST(KeyBindings, ARebindIsStoredUnderTheClientsOwnKeysAndSwapsAKeyInUse) {
    MemorySettingsStore store;
    CaptureLog log;
    KeyBindings bindings(store, log);
    bindings.bind(kForward, SDLK_UP);
    EXPECT_EQ(store.getInt("client.key.forward"), SDLK_UP);
    EXPECT_EQ(bindings.gameCodeFor(SDLK_UP), 'w');
    EXPECT_EQ(bindings.gameCodeFor(SDLK_w), 0) << "W no longer moves forward";

    bindings.bind(kBack, SDLK_UP);  // taken by forward: forward gets back's old key
    EXPECT_EQ(bindings.key(kBack), SDLK_UP);
    EXPECT_EQ(bindings.key(kForward), SDLK_s);
    // The displaced action must be stored too. If only back were written, the store would still
    // hold Up for forward as well, and the next load would find two actions on one key.
    EXPECT_EQ(store.getInt("client.key.forward"), SDLK_s);
    EXPECT_EQ(bindings.gameCodeFor(SDLK_s), 'w');
    EXPECT_EQ(bindings.gameCodeFor(SDLK_UP), 's');

    // Loads from what the binds above left in the store. A clash between stored keys would be
    // logged, so the empty log shows that both halves of the swap were saved.
    const KeyBindings reloaded(store, log);
    EXPECT_EQ(reloaded.key(kBack), SDLK_UP);
    EXPECT_EQ(reloaded.key(kForward), SDLK_s);
    EXPECT_TRUE(log.lines().empty()) << "a swap stores keys of their own";

    // A key event that is no key (an unknown key) or Escape binds nothing.
    for (int key : {SDLK_UNKNOWN, SDLK_ESCAPE}) {
        // Forward is on S after the swap, so a refused bind must leave S both in memory and in the
        // store.
        bindings.bind(kForward, key);
        EXPECT_EQ(bindings.key(kForward), SDLK_s) << key;
        EXPECT_EQ(store.getInt("client.key.forward"), SDLK_s) << key;
    }
}

// The stored keys are outside input: one that is no key, or that another action holds too, puts
// its action back on its default key and says so, and every action keeps a key of its own.
TEST(KeyBindings, AStoredKeyThatIsNoKeyOrIsTakenFallsBackToItsDefault) {
    struct Stored {
        const char* id;
        // A variant, so that a row can also store text where a number belongs.
        SettingValue value;
    };
    // The keys list names just the actions a row is about, while the log must match in full, line
    // by line and in order.
    struct Case {
        const char* what;
        std::vector<Stored> stored;
        std::vector<std::pair<std::size_t, int>> keys;  // action, the key it ends on
        std::vector<std::string> log;
    };
    const std::string jumpBack = "; Jump is back on Space";
    // Clashes are judged on the keys actions really hold, not on their defaults: forward on S and
    // back on W is a valid swap. Giving way can also cause a further clash. With forward on S and
    // back on A, back loses A to Move left and returns to S; that is the key forward holds, so
    // forward then returns to W. The log lines come in that order.
    const Case cases[] = {
        {"jump on 0",
         {{"jump", 0}},
         {{kJump, SDLK_SPACE}},
         {"Key bindings: client.key.jump holds no key" + jumpBack}},
        {"jump on -1",
         {{"jump", -1}},
         {{kJump, SDLK_SPACE}},
         {"Key bindings: client.key.jump holds no key" + jumpBack}},
        {"jump on INT_MAX",
         {{"jump", INT_MAX}},
         {{kJump, SDLK_SPACE}},
         {"Key bindings: client.key.jump holds no key" + jumpBack}},
        {"jump past the last scan code",
         {{"jump", SDL_SCANCODE_TO_KEYCODE(SDL_NUM_SCANCODES)}},
         {{kJump, SDLK_SPACE}},
         {"Key bindings: client.key.jump holds no key" + jumpBack}},
        {"jump on Escape",
         {{"jump", SDLK_ESCAPE}},
         {{kJump, SDLK_SPACE}},
         {"Key bindings: client.key.jump holds no key" + jumpBack}},
        {"jump as text",
         {{"jump", std::string("32")}},
         {{kJump, SDLK_SPACE}},
         {"Key bindings: client.key.jump holds no key" + jumpBack}},
        {"jump on a key by its scan code", {{"jump", SDLK_KP_0}}, {{kJump, SDLK_KP_0}}, {}},
        {"jump on the middle mouse button",
         {{"jump", mouseBinding(SDL_BUTTON_MIDDLE)}},
         {{kJump, mouseBinding(SDL_BUTTON_MIDDLE)}},
         {}},
        {"fire on a key, a mouse button past the last",
         {{"fire", SDLK_j}, {"zoom", kMouseBinding + 99}},
         {{kFire, SDLK_j}, {5, mouseBinding(SDL_BUTTON_RIGHT)}},
         {"Key bindings: client.key.zoom holds no key; Aim / zoom (guns that have it) is back "
          "on Right mouse button"}},
        {"two actions on one stored key: the later gives way",
         {{"forward", SDLK_UP}, {"back", SDLK_UP}},
         {{kForward, SDLK_UP}, {kBack, SDLK_s}},
         {"Key bindings: client.key.back holds Up, the key of Move forward too; Move back is "
          "back on S"}},
        {"a stored key that is another action's default",
         {{"forward", SDLK_s}},
         {{kForward, SDLK_w}, {kBack, SDLK_s}},
         {"Key bindings: client.key.forward holds S, the key of Move back too; Move forward "
          "is back on W"}},
        {"a swap is kept",
         {{"forward", SDLK_s}, {"back", SDLK_w}},
         {{kForward, SDLK_s}, {kBack, SDLK_w}},
         {}},
        {"one fall-back takes a key from another",
         {{"forward", SDLK_s}, {"back", SDLK_a}},
         {{kForward, SDLK_w}, {kBack, SDLK_s}, {kLeft, SDLK_a}},
         {"Key bindings: client.key.back holds A, the key of Move left too; Move back is back on "
          "S",
          "Key bindings: client.key.forward holds S, the key of Move back too; Move forward is "
          "back on W"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore store;
        for (const Stored& s : c.stored) {
            const std::string key = std::string("client.key.") + s.id;
            // The type held by the row picks the setter. Rows may hold only a 32-bit integer or a
            // string; std::get would throw on another type.
            if (const auto* number = std::get_if<std::int32_t>(&s.value))
                store.setInt(key, *number);
            else
                store.setString(key, std::get<std::string>(s.value));
        }
        CaptureLog log;
        const KeyBindings bindings(store, log);
        for (const auto& [action, key] : c.keys)
            EXPECT_EQ(bindings.key(action), key) << kKeyActions[action].id;
        EXPECT_EQ(log.lines(), c.log);
        // A set drops duplicates, so its size equals the number of actions only if no two share a
        // key.
        std::set<int> keys;
        for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
            keys.insert(bindings.key(i));
            EXPECT_EQ(bindings.gameCodeFor(bindings.key(i)), kKeyActions[i].gameCode)
                << kKeyActions[i].id;
        }
        EXPECT_EQ(keys.size(), kKeyActions.size()) << "every action has a key of its own";
        // Space may send a jump only while jump is really on it. In the rows that move jump to
        // keypad 0 or the middle button, Space must send 0, which shows that the default does not
        // linger beside the stored key.
        EXPECT_EQ(bindings.gameCodeFor(SDLK_SPACE), bindings.key(kJump) == SDLK_SPACE ? ' ' : 0);
    }
}

TEST(KeyBindings, TheMouseButtonsRebindLikeKeys) {
    MemorySettingsStore store;
    CaptureLog log;
    KeyBindings bindings(store, log);
    // Stops the test if the position no longer means fire, since the checks below would then be
    // about another action.
    ASSERT_EQ(kKeyActions[kFire].id, "fire");
    bindings.bind(kFire, SDLK_j);
    EXPECT_EQ(bindings.gameCodeFor(SDLK_j), keycode::kMouseLeft);
    EXPECT_EQ(bindings.gameCodeFor(mouseBinding(SDL_BUTTON_LEFT)), 0) << "no longer fires";

    // Reload onto the right button: zoom takes reload's old key, R.
    ASSERT_EQ(kKeyActions[kReload].id, "reload");
    bindings.bind(kReload, mouseBinding(SDL_BUTTON_RIGHT));
    EXPECT_EQ(bindings.gameCodeFor(mouseBinding(SDL_BUTTON_RIGHT)), 'r');
    EXPECT_EQ(bindings.gameCodeFor(SDLK_r), keycode::kMouseRight);
    // A temporary built from the same store reads the binding back, so this checks the stored
    // value and not the one in memory.
    EXPECT_EQ(KeyBindings(store, log).key(kReload), mouseBinding(SDL_BUTTON_RIGHT)) << "stored";
    EXPECT_TRUE(log.lines().empty()) << "a mouse button is a binding of its own";

    // The client's own actions move as well: pause onto P frees Esc for the game.
    bindings.bind(kPause, SDLK_p);
    ASSERT_EQ(kKeyActions[kPause].client, ClientAction::Pause);
    EXPECT_EQ(bindings.clientActionFor(SDLK_p), ClientAction::Pause);
    EXPECT_EQ(bindings.keyOf(ClientAction::Pause), SDLK_p);
    EXPECT_EQ(bindings.clientActionFor(SDLK_ESCAPE), ClientAction::None);
    // W and the left button send 0 once their action has moved away, but Esc then passes its own
    // code on to the game.
    EXPECT_EQ(bindings.gameCodeFor(SDLK_ESCAPE), keycode::kEscape);
}

TEST(KeyBindings, ResetRemovesTheStoredKeys) {
    MemorySettingsStore store;
    CaptureLog log;
    KeyBindings bindings(store, log);
    bindings.bind(kForward, SDLK_UP);
    bindings.resetToDefaults();
    EXPECT_EQ(bindings.key(kForward), SDLK_w);
    // Reset has to remove the entries, not write the defaults into them, so a later load finds
    // nothing stored.
    for (const KeyAction& a : kKeyActions) EXPECT_FALSE(store.hasKey(KeyBindings::storeKey(a)));
    EXPECT_EQ(bindings.gameCodeFor(SDLK_w), 'w');
}

// The level's hints name the keys through the bindings: on the defaults they read as they do
// without a window, and a rebind shows at once.
TEST(KeyBindings, HintsNameTheBoundKeys) {
    MemorySettingsStore store;
    CaptureLog log;
    KeyBindings bindings(store, log);
    installDefaultKeys(game::kPlayKeys);
    // Two routes must give the same text: the action's bound window key, and the game key code
    // listed as its default.
    for (const sl::DefaultKey& k : game::kPlayKeys)
        EXPECT_EQ(bindings.keyName(k.action), keyCodeName(k.key)) << k.action;
    const std::string text = "Press {key:healthPack} to heal, {key:fire} to fire";
    EXPECT_EQ(withKeyNames(text, &bindings), "Press H to heal, Left mouse button to fire");

    // The revision is compared only for being different, never for a certain step, as several
    // changes may lie between two readings.
    const unsigned before = bindings.revision();
    bindings.bind(kHealthPack, SDLK_j);
    bindings.bind(kFire, mouseBinding(SDL_BUTTON_RIGHT));  // zoom takes the left button
    EXPECT_NE(bindings.revision(), before);
    EXPECT_EQ(withKeyNames(text, &bindings), "Press J to heal, Right mouse button to fire");
    EXPECT_EQ(withKeyNames("{key:zoom}", &bindings), "Left mouse button");

    const unsigned rebound = bindings.revision();
    bindings.resetToDefaults();
    // A reset changes key names just as a bind does, so it must change the revision too.
    EXPECT_NE(bindings.revision(), rebound);
    EXPECT_EQ(withKeyNames(text, &bindings), "Press H to heal, Left mouse button to fire");
    // An unknown action yields an empty name, not an error.
    EXPECT_EQ(bindings.keyName("noSuchAction"), "");
}

}  // namespace
}  // namespace sl::client
