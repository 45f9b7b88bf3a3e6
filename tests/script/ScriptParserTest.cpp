/*
 * Checks the session script parser from raw text to typed commands, then the conversions and
 * printers that work on parsed values. Most tests are tables: a loop runs each row through
 * parseOne or parseScript and compares the result with a hand-built Action, Reference, Value or
 * error text. The first tests cover how a line splits into tokens, the next ones selectors,
 * commands and syntax errors, and the last ones number parsing, kind conversion and formatting.
 * The two directions meet at the end, where printed values are fed back through an `expect` line
 * and must come out the same. No state is shared between tests beyond constants and small builder
 * functions, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "session/script/ScriptParser.hpp"

namespace sl::script {
namespace {

// Passed as the script's name wherever a test doesn't pick its own. The expected error texts spell
// it out as "t.play:7: ...", so changing it here means changing those literals too.
constexpr std::string_view kFile = "t.play";

// The one action of a one-command script; a failure names the script.
std::optional<Action> parseOne(std::string_view script) {
    // The result is local, so the action is returned by value and outlives it.
    auto result = parseScript(script, kFile);
    // gtest's ASSERT macros return void and can't be used in a function with a result. The failure
    // is recorded with ADD_FAILURE instead and an empty optional goes back, so each caller has to
    // check the action before reading it.
    if (!result.ok()) {
        ADD_FAILURE() << "script: " << script << "\nerror: " << result.error();
        return std::nullopt;
    }
    // A script of blanks and comments parses without error into zero commands, so a successful
    // result alone doesn't make front() valid.
    if (result.value().size() != 1) {
        ADD_FAILURE() << "script: " << script << "\ncommands: " << result.value().size();
        return std::nullopt;
    }
    // The command's line number is dropped here; tests that care about it call parseScript
    // themselves.
    return result.value().front().action;
}

// A value with no kind word before it, such as the 5 in `set A.b 5`. The quoted flag is part of
// the value: true and "true" hold the same text, but later only the first can convert to a bool.
Value untyped(std::string text, bool quoted = false) {
    return Value{std::nullopt, std::move(text), quoted};
}
// A value after a kind word, such as `int 5`. The text stays as written and is not turned into a
// number, so `float 7` is expected as "7" and not "7.0".
Value typed(Kind kind, std::string text, bool quoted = false) {
    return Value{kind, std::move(text), quoted};
}

// The text argument is the whole selector as the script wrote it, minus any surrounding quotes.
// For a `call` it still includes the operation name, although that name is not among the members.
Reference ref(Selector selector, std::vector<Member> members, std::string text) {
    return Reference{std::move(selector), std::move(members), std::move(text)};
}
// No index and index 0 are different members: `Levels` gives nullopt, while `list[0]` gives 0.
// This is unlike a component selector, where a missing index is expected as 0.
Member member(std::string name, std::optional<std::int32_t> index = std::nullopt) {
    return Member{std::move(name), index};
}

// [SECTION] Tokens and values: the value of `set A.b ...` shows how a line was split.

TEST(ScriptParserTest, QuotingCommentsAndBlanks) {
    // Both tables and scripts use string views over literals, which live for the whole program, so
    // the rows can hold views without owning the text.
    struct Case {
        std::string_view script;
        Value value;
    };
    const Case cases[] = {
        {"set A.b \"x y\"", untyped("x y", true)},
        {"set A.b \"say \\\"hi\\\"\"", untyped("say \"hi\"", true)},
        {"set A.b \"a\\\\b\"", untyped("a\\b", true)},
        {"set A.b \"\\\\\\\"\"", untyped("\\\"", true)},
        {"set A.b \"\"", untyped("", true)},
        {"set A.b \"# kept\"", untyped("# kept", true)},
        {"set A.b \"x\" # comment", untyped("x", true)},
        {"set A.b x #comment", untyped("x")},
        // A '#' inside a token is part of it; only one at a token's start opens a comment.
        {"set A.b x#y", untyped("x#y")},
        {"set A.b a#b# # c", untyped("a#b#")},
        {"set A.b x   # comment \"unterminated", untyped("x")},
        {"\t set\tA.b \t 5\t ", untyped("5")},
        {"set A.b C:\\dir", untyped("C:\\dir")},  // a backslash escapes only inside quotes
        {"set A.b \"0时 01分\"", untyped("0时 01分", true)},
        {"set A.b x\r", untyped("x")},
        {"set A.b \"x\"\r", untyped("x", true)},
        {"set A.b true", untyped("true")},
        {"set A.b \"true\"", untyped("true", true)},
        {"set A.b (1,2.5,-3)", untyped("(1,2.5,-3)")},
        {"set A.b int", untyped("int")},  // a kind word alone is a plain token
        {"set A.b int 5", typed(Kind::Int, "5")},
        {"set A.b int -2147483648", typed(Kind::Int, "-2147483648")},
        {"set A.b float 1.5", typed(Kind::Float, "1.5")},
        {"set A.b float -2e-3", typed(Kind::Float, "-2e-3")},
        {"set A.b float 7", typed(Kind::Float, "7")},
        {"set A.b string \"true\"", typed(Kind::String, "true", true)},
        {"set A.b string abc", typed(Kind::String, "abc")},
        {"set A.b string \"\"", typed(Kind::String, "", true)},
        {"set A.b bool false", typed(Kind::Bool, "false")},
    };
    // An ASSERT in the loop ends the whole test at the first bad row, while an EXPECT lets later
    // rows run. The trace is what ties a failure to its script, since the assertions themselves
    // don't print it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto action = parseOne(c.script);
        ASSERT_TRUE(action);
        // get_if returns null when the action holds another command type, so the check below is
        // needed before the pointer is used.
        const Set* set = std::get_if<Set>(&*action);
        ASSERT_NE(set, nullptr);
        // formatValue prints `string abc` and `string "abc"` alike, so the quoted flag is added to
        // the message. Without it a mismatch in that flag alone would show nothing wrong.
        EXPECT_TRUE(set->value == c.value)
            << "got " << formatValue(set->value) << (set->value.quoted ? " (quoted)" : "");
    }
}

// Blank lines, comments and both kinds of line ending have to count towards line numbers even
// though they yield no command.
TEST(ScriptParserTest, LineNumbersCountEveryLine) {
    const std::string_view script =
        "\xEF\xBB\xBF# header\r\n"
        "launch\r\n"
        "\r\n"
        "   \t\n"
        "  # indented comment\n"
        "frames 3 # trailing comment\n"
        "\n"
        "print scene";  // no final line break
    // Calls parseScript directly because parseOne accepts one command only and hides its line.
    const auto result = parseScript(script, kFile);
    ASSERT_TRUE(result.ok()) << result.error();
    // Each entry pairs the 1-based source line with its action, in script order.
    const std::vector<Command> want = {
        {2, Launch{}},
        {6, Frames{3}},
        {8, PrintScene{}},
    };
    // Comparing the whole vector also catches an extra, missing or reordered command.
    EXPECT_TRUE(result.value() == want);
    // An empty script, or one with comments alone, is a success with no commands and not an error.
    EXPECT_TRUE(parseScript("", kFile).value().empty());
    EXPECT_TRUE(parseScript("# only\n\n", kFile).value().empty());
}

// [SECTION] Selectors

TEST(ScriptParserTest, SelectorsOfEveryShape) {
    // The token is given as it would be typed after `print`, so a path with spaces carries its own
    // quotes.
    struct Case {
        std::string_view token;
        Reference want;
    };
    // The leading characters choose the selector: '@' starts a path, "::" after a name makes a
    // class field, and a plain name is a component type. A path token splits after its last '/':
    // in @Root/v1.2:x/Leaf:Text.text the '.' and ':' of v1.2:x stay in the path, then Leaf ends at
    // ':', Text is the type and text the member. [active] sets the third field and leaves the
    // index at 0. Index 2147483647 is the largest that is accepted; one more is among the syntax
    // errors.
    const Case cases[] = {
        {"MainMenuUI.ShopPanel.visible",
         ref(ComponentOfType{"MainMenuUI", 0}, {member("ShopPanel"), member("visible")},
             "MainMenuUI.ShopPanel.visible")},
        {"DeductionMoney.isGrenade", ref(ComponentOfType{"DeductionMoney", 0},
                                         {member("isGrenade")}, "DeductionMoney.isGrenade")},
        {"Enemy[2].health",
         ref(ComponentOfType{"Enemy", 2}, {member("health")}, "Enemy[2].health")},
        {"LevelManager.Levels[17].active",
         ref(ComponentOfType{"LevelManager", 0}, {member("Levels", 17), member("active")},
             "LevelManager.Levels[17].active")},
        {"@Canvas/ShopPanel.active",
         ref(ObjectAtPath{"Canvas/ShopPanel"}, {member("active")}, "@Canvas/ShopPanel.active")},
        {"@Canvas.name", ref(ObjectAtPath{"Canvas"}, {member("name")}, "@Canvas.name")},
        {"@Canvas/Chest:DailyReward.ChestTimer.text",
         ref(ComponentAtPath{"Canvas/Chest", "DailyReward"}, {member("ChestTimer"), member("text")},
             "@Canvas/Chest:DailyReward.ChestTimer.text")},
        {"\"@Canvas/Shop Panel (1)/Buy.enabled\"",
         ref(ObjectAtPath{"Canvas/Shop Panel (1)/Buy"}, {member("enabled")},
             "@Canvas/Shop Panel (1)/Buy.enabled")},
        // Only the last name of a path ends at '.' or ':'.
        {"@Root/v1.2:x/Leaf:Text.text", ref(ComponentAtPath{"Root/v1.2:x/Leaf", "Text"},
                                            {member("text")}, "@Root/v1.2:x/Leaf:Text.text")},
        {"MainMenuUI::numbers1",
         ref(ClassField{"MainMenuUI", member("numbers1")}, {}, "MainMenuUI::numbers1")},
        {"AdMander::platformString",
         ref(ClassField{"AdMander", member("platformString")}, {}, "AdMander::platformString")},
        {"Game_2::list[0].x",
         ref(ClassField{"Game_2", member("list", 0)}, {member("x")}, "Game_2::list[0].x")},
        {"Text[active].text",
         ref(ComponentOfType{"Text", 0, true}, {member("text")}, "Text[active].text")},
        {"LevelManager.Levels[16].Timers.count",
         ref(ComponentOfType{"LevelManager", 0},
             {member("Levels", 16), member("Timers"), member("count")},
             "LevelManager.Levels[16].Timers.count")},
        {"@Grenade.Weapon[1].gameObject",
         ref(ObjectAtPath{"Grenade"}, {member("Weapon", 1), member("gameObject")},
             "@Grenade.Weapon[1].gameObject")},
        {"A[2147483647].b",
         ref(ComponentOfType{"A", 2147483647}, {member("b")}, "A[2147483647].b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // The joined string is a temporary that is gone after this statement, while the action is
        // read below. An Action therefore has to own its text and must not keep views into the
        // script.
        const auto action = parseOne("print " + std::string(c.token));
        ASSERT_TRUE(action);
        const PrintMember* print = std::get_if<PrintMember>(&*action);
        ASSERT_NE(print, nullptr);
        // The expected reference carries the text without quotes, even for the row whose token is
        // quoted.
        EXPECT_TRUE(print->target == c.want);
    }
}

// [SECTION] Commands

TEST(ScriptParserTest, EveryCommand) {
    // Built once because three rows below use the same selector: two `expect` lines and one
    // `print`.
    const Reference shopPanel =
        ref(ComponentOfType{"MainMenuUI", 0}, {member("ShopPanel"), member("visible")},
            "MainMenuUI.ShopPanel.visible");
    // The expected side is the Action variant itself, so one table can hold every command type.
    struct Case {
        std::string_view line;
        Action want;
    };
    // Several rows fix how similar lines part ways. `clock +30000` advances while a bare number
    // sets. In `set A.b from C::d` the word from is a keyword because a selector follows; alone it
    // is a plain value. `call Menu.panels[1].Open "x"` takes its last name off as the operation,
    // leaving panels[1] as the only member. `click`, `create` and `instantiate` drop a leading
    // '@', and `instantiate` records it as true. A pointer left out of `press`, `move` or
    // `release` becomes 0. Quoting "between" turns it from a keyword into a value.
    const Case cases[] = {
        {"seed 42", Seed{42}},
        {"seed -7", Seed{-7}},
        {"clock hold", ClockHold{}},
        {"clock run", ClockRun{}},
        {"clock 639028224000000000", ClockSet{639028224000000000}},
        {"clock +30000", ClockAdvance{30000}},
        {"clock +0", ClockAdvance{0}},
        {"network on", Network{true}},
        {"network off", Network{false}},
        {"store set score int 5200", StoreSet{"score", typed(Kind::Int, "5200")}},
        {"store set vol float 0.5", StoreSet{"vol", typed(Kind::Float, "0.5")}},
        {"store set \"my key\" string \"a b\"",
         StoreSet{"my key", typed(Kind::String, "a b", true)}},
        {"store delete-all", StoreDeleteAll{}},
        {"host channel xiaomi", HostChannel{"xiaomi"}},
        {"host channel \"\"", HostChannel{""}},
        {"host privacy https://example.test/p", HostPrivacy{"https://example.test/p"}},
        {"host age \"适龄 8+\"", HostAge{"适龄 8+"}},
        {"timescale 0", SetTimescale{0}},
        {"timescale 0.25", SetTimescale{0.25}},
        {"timescale float 1", SetTimescale{1}},
        {"audio-paused true", SetAudioPaused{true}},
        {"audio-paused bool false", SetAudioPaused{false}},
        {"launch", Launch{}},
        {"load MainMenu", Load{"MainMenu"}},
        {"frames 0", Frames{0}},
        {"frames 120", Frames{120}},
        {"wait 2.5", Wait{2.5}},
        {"wait 3", Wait{3}},
        {"call MainMenuUI.ShopPan",
         Call{ref(ComponentOfType{"MainMenuUI", 0}, {}, "MainMenuUI.ShopPan"), "ShopPan", {}}},
        {"call DeductionMoney.DeductCoin 5000",
         Call{ref(ComponentOfType{"DeductionMoney", 0}, {}, "DeductionMoney.DeductCoin"),
              "DeductCoin", untyped("5000")}},
        {"call @Canvas/Shop:Wallet.Give int 3",
         Call{ref(ComponentAtPath{"Canvas/Shop", "Wallet"}, {}, "@Canvas/Shop:Wallet.Give"), "Give",
              typed(Kind::Int, "3")}},
        {"call MainMenuUI::instance.ShopPan",
         Call{ref(ClassField{"MainMenuUI", member("instance")}, {}, "MainMenuUI::instance.ShopPan"),
              "ShopPan",
              {}}},
        {"call Menu.panels[1].Open \"x\"",
         Call{ref(ComponentOfType{"Menu", 0}, {member("panels", 1)}, "Menu.panels[1].Open"), "Open",
              untyped("x", true)}},
        {"click Canvas/ShopPanel/Buy", Click{"Canvas/ShopPanel/Buy"}},
        {"click @Canvas/ShopPanel/Buy", Click{"Canvas/ShopPanel/Buy"}},
        {"click \"Canvas/Shop Panel/Buy (1)\"", Click{"Canvas/Shop Panel/Buy (1)"}},
        {"set DailyReward.MsToWait float 90000",
         Set{ref(ComponentOfType{"DailyReward", 0}, {member("MsToWait")}, "DailyReward.MsToWait"),
             typed(Kind::Float, "90000")}},
        {"set MainMenuUI::numbers1 3",
         Set{ref(ClassField{"MainMenuUI", member("numbers1")}, {}, "MainMenuUI::numbers1"),
             untyped("3")}},
        {"set A.b from C::d", SetFrom{ref(ComponentOfType{"A", 0}, {member("b")}, "A.b"),
                                      ref(ClassField{"C", member("d")}, {}, "C::d")}},
        {"set A::b from @P:T", SetFrom{ref(ClassField{"A", member("b")}, {}, "A::b"),
                                       ref(ComponentAtPath{"P", "T"}, {}, "@P:T")}},
        {"set A.b string from",
         Set{ref(ComponentOfType{"A", 0}, {member("b")}, "A.b"), typed(Kind::String, "from")}},
        {"set A.b from", Set{ref(ComponentOfType{"A", 0}, {member("b")}, "A.b"), untyped("from")}},
        {"create @Root/Probe", Create{"Root/Probe", std::nullopt}},
        {"create Root/Probe Weapon", Create{"Root/Probe", "Weapon"}},
        {"instantiate Zombie at 1 -2.5 3e2", Instantiate{"Zombie", false, {1, -2.5, 300}}},
        {"instantiate @Levels/Spawn at 0 0 0", Instantiate{"Levels/Spawn", true, {0, 0, 0}}},
        {"key 116", Key{116}},
        {"pointer 10 -20.5", Pointer{10, -20.5}},
        {"drag Joystick 100 200",
         Drag{ref(ComponentOfType{"Joystick", 0}, {}, "Joystick"), 100, 200}},
        {"drag @Canvas/Stick:Joystick 1.5 2",
         Drag{ref(ComponentAtPath{"Canvas/Stick", "Joystick"}, {}, "@Canvas/Stick:Joystick"), 1.5,
              2}},
        {"key-hold 282", KeyHold{282}},
        {"key-release 282", KeyRelease{282}},
        {"look 12 -66.5", Look{12, -66.5}},
        {"press @Canvas/Play", Press{ref(ObjectAtPath{"Canvas/Play"}, {}, "@Canvas/Play"), 0}},
        {"press FireButton 9", Press{ref(ComponentOfType{"FireButton", 0}, {}, "FireButton"), 9}},
        {"move 10 -20.5", Move{10, -20.5, 0}},
        {"move 1 2 1", Move{1, 2, 1}},
        {"release", Release{0}},
        {"release 3", Release{3}},
        {"expect device pointer-lock false", ExpectDevice{"pointer-lock", untyped("false")}},
        {"host reward", HostReward{}},
        {"host send RewardCallBack \"ok 1\"", HostSend{"RewardCallBack", "ok 1"}},
        {"host send PlatformChangeCallBack oppo#vivo",
         HostSend{"PlatformChangeCallBack", "oppo#vivo"}},
        {"store set k string a#b", StoreSet{"k", typed(Kind::String, "a#b")}},
        {"host clear", HostClear{}},
        {"log clear", LogClear{}},
        {"expect scene MainMenu", ExpectScene{"MainMenu"}},
        {"expect timescale 1", ExpectTimescale{1}},
        {"expect timescale 0.25", ExpectTimescale{0.25}},
        {"expect timescale float 0", ExpectTimescale{0}},
        {"expect audio-paused true", ExpectAudioPaused{true}},
        {"expect audio-paused bool false", ExpectAudioPaused{false}},
        {"expect store score int 200", ExpectStore{"score", typed(Kind::Int, "200")}},
        {"expect store vol float 0.5", ExpectStore{"vol", typed(Kind::Float, "0.5")}},
        {"expect store name string \"x\"", ExpectStore{"name", typed(Kind::String, "x", true)}},
        {"expect store grenade absent", ExpectStore{"grenade", std::nullopt}},
        {"expect store score between 100 199", ExpectStoreBetween{"score", 100, 199}},
        {"expect store v between -0.5 -0.5", ExpectStoreBetween{"v", -0.5, -0.5}},
        {"expect A.b between 0 1.5",
         ExpectMemberBetween{ref(ComponentOfType{"A", 0}, {member("b")}, "A.b"), 0, 1.5}},
        {"expect A.b \"between\"", ExpectMember{ref(ComponentOfType{"A", 0}, {member("b")}, "A.b"),
                                                untyped("between", true)}},
        {"expect MainMenuUI.ShopPanel.visible bool true",
         ExpectMember{shopPanel, typed(Kind::Bool, "true")}},
        {"expect MainMenuUI.ShopPanel.visible true", ExpectMember{shopPanel, untyped("true")}},
        {"expect @P.position (1,2,3)",
         ExpectMember{ref(ObjectAtPath{"P"}, {member("position")}, "@P.position"),
                      untyped("(1,2,3)")}},
        {"expect count Enemy 3", ExpectCount{"Enemy", 3}},
        {"expect log \"Dont destroy : x\"", ExpectLog{"Dont destroy : x", true}},
        {"expect no-log oops", ExpectLog{"oops", false}},
        {"expect log-prefix \"Cant find \"", ExpectLog{"Cant find ", true, true}},
        {"expect no-log-prefix Refused", ExpectLog{"Refused", false, true}},
        {"expect host-count ShowReward 2", ExpectHostCount{"ShowReward", 2}},
        {"expect host-count GetName 0", ExpectHostCount{"GetName", 0}},
        {"expect device busy 1", ExpectDevice{"busy", untyped("1")}},
        {"expect device busy int 0", ExpectDevice{"busy", typed(Kind::Int, "0")}},
        {"expect device opened \"https://x.test/a b\"",
         ExpectDevice{"opened", untyped("https://x.test/a b", true)}},
        {"expect device opened \"\"", ExpectDevice{"opened", untyped("", true)}},
        {"expect device quit true", ExpectDevice{"quit", untyped("true")}},
        {"expect device quit bool false", ExpectDevice{"quit", typed(Kind::Bool, "false")}},
        {"expect host GetName", ExpectHost{"GetName", std::nullopt, true}},
        {"expect host ShowPanel Shop", ExpectHost{"ShowPanel", "Shop", true}},
        {"expect no-host ShowPanel \"\"", ExpectHost{"ShowPanel", "", false}},
        {"print MainMenuUI.ShopPanel.visible", PrintMember{shopPanel}},
        {"print store score", PrintStore{"score"}},
        {"print scene", PrintScene{}},
        {"print log", PrintLog{}},
        {"print host", PrintHost{}},
    };
    // Each line goes through parseOne alone, so no row depends on a command before it, not even
    // commands that would need a `launch` first when run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto action = parseOne(c.line);
        ASSERT_TRUE(action);
        // Compares the variant alternatives first, because a wrong command type then fails with
        // two readable numbers. The full comparison below can only report that the two differ.
        EXPECT_EQ(action->index(), c.want.index());
        EXPECT_TRUE(*action == c.want);
    }
}

// Unlike the tables, this runs commands together in one script, so it also checks their order and
// line numbers over a longer text.
TEST(ScriptParserTest, ExampleScriptParsesWhole) {
    const std::string_view script =
        R"(# Example session script: the daily chest with a held wall clock.
clock hold
launch
wait 2.5
call MainMenuUI.DailyBonusPan
frames 1
set DailyReward.MsToWait float 90000
call DailyReward.ChestClick
expect store grenade int 1
call MainMenuUI.DailyBonusPan
clock +30000
frames 1
expect DailyReward.ChestTimer.text "0时 01分 00秒"
expect DailyReward.ChestButton.interactable bool false
)";
    // The name would only show in an error message, and none is expected here.
    const auto result = parseScript(script, "chest-clock.play");
    ASSERT_TRUE(result.ok()) << result.error();
    // Fills in the selector shared by the DailyReward lines: the type without brackets, hence
    // index 0. Both arguments are taken by value so that they can be moved into the reference.
    const auto daily = [](std::vector<Member> members, std::string text) {
        return ref(ComponentOfType{"DailyReward", 0}, std::move(members), std::move(text));
    };
    const auto menu = ref(ComponentOfType{"MainMenuUI", 0}, {}, "MainMenuUI.DailyBonusPan");
    const std::vector<Command> want = {
        {2, ClockHold{}},
        {3, Launch{}},
        {4, Wait{2.5}},
        {5, Call{menu, "DailyBonusPan", {}}},
        {6, Frames{1}},
        {7, Set{daily({member("MsToWait")}, "DailyReward.MsToWait"), typed(Kind::Float, "90000")}},
        {8, Call{daily({}, "DailyReward.ChestClick"), "ChestClick", {}}},
        {9, ExpectStore{"grenade", typed(Kind::Int, "1")}},
        {10, Call{menu, "DailyBonusPan", {}}},
        {11, ClockAdvance{30000}},
        {12, Frames{1}},
        {13,
         ExpectMember{daily({member("ChestTimer"), member("text")}, "DailyReward.ChestTimer.text"),
                      untyped("0时 01分 00秒", true)}},
        {14, ExpectMember{daily({member("ChestButton"), member("interactable")},
                                "DailyReward.ChestButton.interactable"),
                          typed(Kind::Bool, "false")}},
    };
    // One comparison for the whole script, so a failure here doesn't say which command differs;
    // the table of single commands is the place to narrow it down.
    EXPECT_TRUE(result.value() == want);
}

// [SECTION] Syntax errors

TEST(ScriptParserTest, EverySyntaxErrorNamesItsLine) {
    // The line is kept apart from the message so the loop can require it at the start of the
    // error, while the message may match anywhere in it.
    struct Case {
        std::string_view script;
        int line;
        std::string_view message;  // a part of what follows "t.play:LINE: "
    };
    // Positions in selector errors count from 1 within the token: `@A:` has three characters, so
    // the missing type is at position 4, and for `A.` the missing member is at 3. Number rows sit
    // just past a limit: 2147483648 is one above the 32-bit maximum, 1e39 is too big for a float
    // but not a double, and 1e999 is too big for both. Quoted words lose keyword meaning after the
    // command name, so `print "scene"` is read as a selector, yet a quoted unknown command is
    // reported without its quotes being doubled.
    const Case cases[] = {
        // Tokens
        {"load \"Main", 1, "unterminated quote"},
        {"load \"Main\\\"", 1, "unterminated quote"},
        {"load \"Main\\", 1, "unterminated quote"},
        {"load \"a\\nb\"", 1, "bad escape \\n"},
        {"load \"a\"b", 1, "text right after a closing quote"},
        {"load \"a\"#b", 1, "text right after a closing quote"},
        {"load a\"b\"", 1, "a quote inside a token"},
        // Commands and their arguments, and the line counted past blanks, comments and CRLF
        {"launch\n\n# c\nfrmes 1", 4, "unknown command \"frmes\""},
        {"launch\r\n\r\nLaunch", 3, "unknown command \"Launch\""},
        {"\"launch\"", 1, "unknown command \"launch\""},
        {"launch now", 1, "launch: wrong number of arguments (usage: launch)"},
        {"load", 1, "load: wrong number of arguments (usage: load NAME)"},
        {"load Main Menu", 1, "wrong number of arguments (usage: load NAME)"},
        {"seed", 1, "usage: seed N"},
        {"seed 1.5", 1, "seed: N must be a 32-bit whole number, not \"1.5\""},
        {"seed 2147483648", 1, "N must be a 32-bit whole number"},
        {"clock", 1, "usage: clock hold|run|TICKS|+MS"},
        {"clock stop", 1, "clock: unknown \"stop\""},
        {"clock -5", 1, "TICKS must be a whole number >= 0"},
        {"clock 99999999999999999999", 1, "TICKS must be a whole number >= 0"},
        {"clock +", 1, "+MS must be '+' and a whole number of milliseconds"},
        {"clock +-1", 1, "+MS must be"},
        {"clock +1.5", 1, "+MS must be"},
        {"network up", 1, "network: unknown \"up\""},
        {"network", 1, "usage: network on|off"},
        {"store", 1, "store: wrong number of arguments"},
        {"store put a int 1", 1, "store: unknown \"put\""},
        {"store set a 1", 1, "usage: store set KEY int|float|string VALUE"},
        {"store set a bool true", 1, "the kind must be int, float or string, not \"bool\""},
        {"store set a \"int\" 1", 1, "the kind must be int, float or string"},
        {"store set a int 1.0", 1, "a value of kind int must be a 32-bit whole number"},
        {"store set a float abc", 1, "a value of kind float must be a decimal number"},
        {"store set a float inf", 1, "a value of kind float must be a decimal number"},
        {"store delete-all now", 1, "usage: store delete-all"},
        {"host", 1, "host: wrong number of arguments"},
        {"host bogus", 1, "host: unknown \"bogus\""},
        {"host channel", 1, "usage: host channel NAME"},
        {"host age a b", 1, "usage: host age TEXT"},
        {"host send Cb", 1, "usage: host send CALLBACK TEXT"},
        {"host reward now", 1, "usage: host reward"},
        {"log", 1, "usage: log clear"},
        {"log flush", 1, "log: unknown \"flush\""},
        {"frames -1", 1, "frames: N must be a whole number >= 0, not \"-1\""},
        {"frames 1e3", 1, "N must be a whole number >= 0"},
        {"wait soon", 1, "wait: SECONDS must be a decimal number, not \"soon\""},
        {"wait -0.5", 1, "SECONDS must not be negative"},
        {"wait 1e999", 1, "SECONDS must be a decimal number"},
        {"call MainMenuUI", 1, "call: \"MainMenuUI\" names no operation"},
        {"call MainMenuUI::instance", 1, "names no operation"},
        {"call A.Op[1]", 1, "an operation takes no index"},
        {"call A.Op double 5", 1, "the kind must be int, float, string or bool, not \"double\""},
        {"call A.Op int x", 1, "a value of kind int must be a 32-bit whole number, not \"x\""},
        {"call A.Op bool yes", 1, "a value of kind bool must be true or false"},
        {"call A.Op a b c", 1, "usage: call SEL.OPERATION [VALUE]"},
        {"click", 1, "usage: click PATH"},
        {"click Canvas//Buy", 1, "PATH must be names joined by '/'"},
        {"click @", 1, "PATH must be names joined by '/'"},
        {"set A.b", 1, "usage: set SEL.MEMBER VALUE"},
        {"set A 5", 1, "set: \"A\" names no member; write SEL.MEMBER"},
        {"set @Canvas/Shop 5", 1, "names no member"},
        {"set @Canvas/Shop:Text 5", 1, "names no member"},
        {"set A.b from 1A", 1, "set: bad selector \"1A\""},
        {"create", 1, "usage: create @PATH [TYPE]"},
        {"create @A B C", 1, "usage: create @PATH [TYPE]"},
        {"create @A//B", 1, "PATH must be names joined by '/'"},
        {"create @A 1B", 1, "TYPE must be a name"},
        {"expect store k between 1", 1, "usage: expect store KEY between A B"},
        {"expect store k between 2 1", 1, "A must not be greater than B"},
        {"expect store k between 0 x", 1, "B must be a decimal number"},
        {"expect A.b between 1", 1, "usage: expect SEL.MEMBER between A B"},
        {"expect A.b between x 1", 1, "A must be a decimal number"},
        {"expect A between 0 1", 1, "\"A\" names no member"},
        {"print A[active", 1, "an index is a whole number >= 0 in brackets"},
        {"print A.b[active]", 1, "an index is a whole number >= 0 in brackets"},
        {"instantiate Zombie 1 2 3", 1, "usage: instantiate TEMPLATE at X Y Z"},
        {"instantiate Zombie on 1 2 3", 1, "expected at, not \"on\""},
        {"instantiate Zombie at 1 2 z", 1, "Z must be a decimal number"},
        {"instantiate Zombie at 1e39 2 3", 1, "X must fit a float"},
        {"instantiate @A//B at 1 2 3", 1, "PATH must be names joined by '/'"},
        {"instantiate \"\" at 1 2 3", 1, "TEMPLATE must be a template's name"},
        {"key -1", 1, "CODE must be a whole number >= 0"},
        {"key T", 1, "CODE must be a whole number >= 0"},
        {"pointer 1", 1, "usage: pointer X Y"},
        {"pointer 1 y", 1, "Y must be a decimal number"},
        {"pointer 1e39 0", 1, "X must fit a float"},
        {"drag A 0 -1e39", 1, "Y must fit a float"},
        {"set A.b float 1e39", 1,
         "a value of kind float must be a decimal number that fits a float"},
        {"drag A 1", 1, "usage: drag SEL X Y"},
        {"key-hold", 1, "usage: key-hold CODE"},
        {"key-release x", 1, "CODE must be a whole number >= 0"},
        {"press", 1, "usage: press SEL [POINTER]"},
        {"press A 10", 1, "POINTER must be 0 to 9"},
        {"press A -1", 1, "POINTER must be a whole number >= 0"},
        {"move 1", 1, "usage: move X Y [POINTER]"},
        {"move 1 2 x", 1, "POINTER must be a whole number >= 0"},
        {"release 1 2", 1, "usage: release [POINTER]"},
        {"release 10", 1, "POINTER must be 0 to 9"},
        {"expect device pointer-lock 1", 1, "device pointer-lock takes a value of kind bool"},
        {"drag 1A 1 2", 1, "drag: bad selector \"1A\""},
        {"expect", 1, "expect: wrong number of arguments"},
        {"expect scene", 1, "usage: expect scene NAME"},
        {"expect timescale", 1, "usage: expect timescale X"},
        {"expect timescale fast", 1, "X must be a decimal number"},
        {"expect timescale \"1\"", 1, "X must be a decimal number"},
        {"expect timescale bool true", 1, "the kind must be float"},
        {"expect audio-paused yes", 1, "it must be true or false"},
        {"expect audio-paused int 1", 1, "the kind must be bool"},
        {"timescale", 1, "usage: timescale X"},
        {"timescale -1", 1, "X must not be negative"},
        {"timescale 1e39", 1, "X must be a decimal number"},
        {"timescale \"1\"", 1, "X must be a decimal number"},
        {"audio-paused", 1, "usage: audio-paused true|false"},
        {"audio-paused on", 1, "it must be true or false"},
        {"expect device", 1, "usage: expect device busy|opened|quit|pointer-lock"},
        {"expect device busy", 1, "usage: expect device"},
        {"expect device ringing true", 1, "expect: unknown \"ringing\""},
        {"expect device busy x", 1, "device busy takes a value of kind int"},
        {"expect device busy \"1\"", 1, "device busy takes a value of kind int"},
        {"expect device busy string 1", 1, "the kind must be int"},
        {"expect device quit 1", 1, "device quit takes a value of kind bool"},
        {"expect host-count ShowReward", 1, "usage: expect host-count COMMAND N"},
        {"expect host-count ShowReward -1", 1, "N must be a whole number >= 0"},
        {"expect log-prefix", 1, "usage: expect log-prefix TEXT"},
        {"expect no-log-prefix a b", 1, "usage: expect no-log-prefix TEXT"},
        {"expect store k 5", 1, "the value must be typed (int 5) or absent"},
        {"expect store k \"absent\"", 1, "the value must be typed (int 5) or absent"},
        {"expect store k bool true", 1, "the kind must be int, float or string"},
        {"expect store k int x", 1, "a value of kind int must be a 32-bit whole number"},
        {"expect store k", 1, "usage: expect store KEY"},
        {"expect count Enemy", 1, "usage: expect count TYPE N"},
        {"expect count Enemy x", 1, "N must be a whole number >= 0"},
        {"expect count @Enemy 1", 1, "TYPE must be a name"},
        {"expect log a b", 1, "usage: expect log TEXT (quoted if it holds spaces)"},
        {"expect no-log", 1, "usage: expect no-log TEXT"},
        {"expect host", 1, "usage: expect host COMMAND [ARG]"},
        {"expect no-host a b c", 1, "usage: expect no-host COMMAND [ARG]"},
        {"expect A.b", 1, "usage: expect SEL.MEMBER VALUE"},
        {"expect A 1", 1, "expect: \"A\" names no member"},
        {"print", 1, "print: wrong number of arguments"},
        {"print store", 1, "usage: print store KEY"},
        {"print scene now", 1, "usage: print scene"},
        {"print A", 1, "print: \"A\" names no member"},
        {"print \"scene\"", 1, "print: \"scene\" names no member"},  // quoted: no keyword
        // Selectors
        {"print \"\"", 1, "bad selector \"\": it is empty"},
        {"print @", 1, "bad selector \"@\": the path after '@' is empty"},
        {"print @.active", 1, "the path after '@' is empty"},
        {"print @/A.active", 1, "the path has an empty name"},
        {"print @A//B.active", 1, "the path has an empty name"},
        {"print @A/.active", 1, "the path has an empty name"},
        {"print @A:", 1, "expected a type name after ':' at position 4"},
        {"print @A:1T.x", 1, "expected a type name after ':'"},
        {"print @A:T[1].x", 1, "unexpected \"[1].x\""},
        {"print .x", 1, "expected a type name or @PATH at position 1"},
        {"print 9A.x", 1, "expected a type name or @PATH"},
        {"print A.", 1, "expected a member name at position 3"},
        {"print A..b", 1, "expected a member name"},
        {"print A.b-c", 1, "unexpected \"-c\""},
        {"print A:b", 1, "unexpected \":b\""},
        {"print A::", 1, "expected a member name at position 4"},
        {"print A[].b", 1, "an index is a whole number >= 0 in brackets"},
        {"print A[x].b", 1, "an index is a whole number >= 0 in brackets"},
        {"print A[-1].b", 1, "an index is a whole number >= 0 in brackets"},
        {"print A[1.b", 1, "an index is a whole number >= 0 in brackets"},
        {"print A[2147483648].b", 1, "an index is a whole number >= 0 in brackets"},
        {"print A.b[1][2]", 1, "unexpected \"[2]\""},
        {"print A[1]x", 1, "unexpected \"x\""},
        {"print \"A.b c\"", 1, "unexpected \" c\""},
    };
    // Rows stand alone: each is parsed as a complete script, most of them a single line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto result = parseScript(c.script, kFile);
        // Must come first and be fatal, since error() is read next and only a failed result has
        // one to check.
        ASSERT_FALSE(result.ok());
        // For the `frmes` row this gives "t.play:4: ": the blank line and the comment before it
        // are counted.
        const std::string prefix = std::string(kFile) + ":" + std::to_string(c.line) + ": ";
        EXPECT_TRUE(result.error().starts_with(prefix)) << result.error();
        // A partial match, so rows can quote just the telling part of a long message, such as its
        // usage text. An empty message would match everything and check nothing but the line.
        EXPECT_NE(result.error().find(c.message), std::string::npos) << result.error();
    }
}

// Parsing stops at the first bad line and returns that error alone, without the commands that
// parsed before it.
TEST(ScriptParserTest, FirstErrorStopsTheParse) {
    const auto result = parseScript("launch\nbogus\nseed x\n", "dir/a b.play");
    ASSERT_FALSE(result.ok());
    // Compares the full text, so anything added after the first message fails too.
    EXPECT_EQ(result.error(), "dir/a b.play:2: unknown command \"bogus\"");
}

// [SECTION] Conversions

TEST(ScriptParserTest, WholeNumbersAndDecimals) {
    // An empty optional means the text was refused, which keeps it distinct from a valid 0.
    struct IntCase {
        std::string_view text;
        std::optional<std::int32_t> want;
    };
    // Only an optional '-' and decimal digits are accepted, and the whole text has to be used: "1
    // " and "1.0" fail although they begin with a number. Leading zeros don't mean octal, so "007"
    // is 7. The two rows just outside the 32-bit range must be refused and not wrapped or clamped.
    const IntCase ints[] = {
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(parseInt32(c.text), c.want) << "\"" << c.text << "\"";
    }
    // The value is one the `clock` command takes, and it is far beyond 32 bits.
    // 9223372036854775808 is 2 to the power 63, one more than a signed 64-bit integer holds, so it
    // is refused.
    EXPECT_EQ(parseInt64("639028224000000000"), 639028224000000000);
    EXPECT_EQ(parseInt64("9223372036854775808"), std::nullopt);

    // The result is a double even though many uses need a float; the float range is checked
    // elsewhere, which is why "1e39" gets its own message in the conversion tests.
    struct DecimalCase {
        std::string_view text;
        std::optional<double> want;
    };
    // Digits may be missing on one side of the point but not on both, and an exponent needs at
    // least one digit. Words such as "inf" and "nan", hex floats, a trailing f and a decimal comma
    // are refused. "1e999" overflows a double and gives no value instead of infinity.
    const DecimalCase decimals[] = {
        {"1", 1.0},
        {"-1.5", -1.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e-05", 1e-5},
        {"1E+16", 1e16},
        {"-2.5e3", -2500},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.5f", std::nullopt},
        {"1,5", std::nullopt},
        {"1e999", std::nullopt},
    };
    // Exact equality is intended: the parsed text must give the same double that the compiler
    // makes from the literal.
    for (const DecimalCase& c : decimals) {
        EXPECT_EQ(parseDecimal(c.text), c.want) << "\"" << c.text << "\"";
    }

    // Only the two lowercase words count; neither other spellings nor 0 and 1 are accepted.
    EXPECT_EQ(parseBool("true"), true);
    EXPECT_EQ(parseBool("false"), false);
    EXPECT_EQ(parseBool("True"), std::nullopt);
    EXPECT_EQ(parseBool("1"), std::nullopt);

    // A Vector holds its components and how many of them were written, so (1280,720) stays
    // distinct from (1280,720,0). The extra parentheses are needed because the preprocessor would
    // otherwise split the macro argument at the commas inside the braces.
    EXPECT_TRUE(parseVector("(1,2.5,-3)") == (Vector{{1, 2.5, -3}, 3}));
    EXPECT_TRUE(parseVector("(1280,720)") == (Vector{{1280, 720}, 2}));
    EXPECT_TRUE(parseVector("(1,0.5,0,1)") == (Vector{{1, 0.5, 0, 1}, 4}));
    // Two to four components are allowed, each a decimal number, with both parentheses present.
    // Spaces are refused: an unquoted (1, 2, 3) would in any case be split into three tokens
    // before it got here.
    for (const std::string_view bad : {"(1)", "(1,2,3,4,5)", "1,2,3", "(1,2,3", "(1,,3)", "(1,2,)",
                                       "(1, 2, 3)", "(a,b,c)", "()", "(", ")"}) {
        EXPECT_FALSE(parseVector(bad)) << bad;
    }
}

// A bare token converts to whatever kind is asked for if its text fits. A typed value has to match
// the kind, with one exception, int to float. An untyped quoted value counts as a string and
// nothing else.
TEST(ScriptParserTest, ValuesConvertToTheKindTheirUseNeeds) {
    EXPECT_EQ(toInt(untyped("5"), kFile, 3).value(), 5);
    EXPECT_EQ(toInt(typed(Kind::Int, "-5"), kFile, 3).value(), -5);
    EXPECT_EQ(toFloat(untyped("0.5"), kFile, 3).value(), 0.5);
    // The one widening between kinds: `int 2` where a float is needed gives 2.0. The reverse,
    // `float 1.5` as an int, is refused below.
    EXPECT_EQ(toFloat(typed(Kind::Int, "2"), kFile, 3).value(), 2.0);
    EXPECT_EQ(toBool(typed(Kind::Bool, "true"), kFile, 3).value(), true);
    // Quoting keeps the word true a string; the same quoted value is refused by toBool below.
    EXPECT_EQ(toString(untyped("true", true), kFile, 3).value(), "true");
    EXPECT_EQ(toString(untyped("abc"), kFile, 3).value(), "abc");
    EXPECT_EQ(toString(typed(Kind::String, "5"), kFile, 3).value(), "5");
    // The second argument is how many components the use needs, and a vector of another size is an
    // error.
    EXPECT_TRUE(toVector(untyped("(1,2,3)"), 3, kFile, 3).value() == (Vector{{1, 2, 3}, 3}));

    // Holds a Status so that conversions with different result types can share one table.
    struct Case {
        std::string_view name;
        Status status;
        std::string_view error;
    };
    // Generic because each conversion returns a result of its own type; only success or the error
    // text is carried over.
    const auto status = [](const auto& result) {
        return result.ok() ? Status::success() : Status(Error{result.error()});
    };
    const Case cases[] = {
        {"int from text", status(toInt(untyped("x"), kFile, 7)),
         "t.play:7: \"x\" is not an int (a 32-bit whole number)"},
        {"int from float", status(toInt(typed(Kind::Float, "1.5"), kFile, 7)),
         "t.play:7: an int is needed, not float 1.5"},
        {"int from quoted", status(toInt(untyped("5", true), kFile, 7)),
         "t.play:7: an int is needed, not \"5\" (a quoted value is a string)"},
        {"float from string", status(toFloat(typed(Kind::String, "1"), kFile, 7)),
         "t.play:7: a float is needed, not string \"1\""},
        {"float from text", status(toFloat(untyped("1,5"), kFile, 7)),
         "t.play:7: \"1,5\" is not a decimal number"},
        {"bool from int", status(toBool(typed(Kind::Int, "1"), kFile, 7)),
         "t.play:7: a bool is needed, not int 1"},
        {"bool from quoted", status(toBool(untyped("true", true), kFile, 7)),
         "t.play:7: a bool is needed, not \"true\" (a quoted value is a string)"},
        {"bool from text", status(toBool(untyped("yes"), kFile, 7)),
         "t.play:7: \"yes\" is not a bool (true or false)"},
        {"string from bool", status(toString(typed(Kind::Bool, "true"), kFile, 7)),
         "t.play:7: a string is needed, not bool true"},
        {"float past its range", status(toFloat(untyped("1e39"), kFile, 7)),
         "t.play:7: \"1e39\" is not a decimal number that fits a float"},
        {"vector from typed", status(toVector(typed(Kind::Int, "1"), 3, kFile, 7)),
         "t.play:7: a vector (x,y,z) is needed, not int 1"},
        {"vector of another size", status(toVector(untyped("(1,2)"), 3, kFile, 7)),
         "t.play:7: \"(1,2)\" is not a vector (x,y,z)"},
        {"vector past a float", status(toVector(untyped("(1,1e39)"), 2, kFile, 7)),
         "t.play:7: \"(1,1e39)\" is not a vector (x,y) that fits a float"},
    };
    // The trace uses the row's name because the input value itself is no longer at hand, only its
    // status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.status.ok());
        // Compares the complete message, since the wording tells the script's writer which kind
        // was needed and what was given.
        EXPECT_EQ(c.status.error(), c.error);
    }
}

// [SECTION] Formatting

TEST(ScriptParserTest, PrintedValuesReadBack) {
    // The value is a double, so a float literal in a row is widened on entry, just as it is when a
    // float is passed to formatNumber.
    struct Case {
        double value;
        std::string_view text;
    };
    // 0.1f widened to double is about 0.10000000149, yet it has to print as the short 0.1. The
    // double 1.0 / 3 matches no float exactly and keeps its sixteen digits. Negative zero prints
    // as plain 0, so its sign is lost. Whole numbers such as 100000 print without an exponent,
    // whereas 1e16 uses one.
    const Case cases[] = {
        {0.5, "0.5"},
        {1, "1"},
        {1.25, "1.25"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "0"},
        {1000, "1000"},
        {100000, "100000"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {0.1f, "0.1"},  // a float widened to double prints as the float
        {1.1f, "1.1"},
        {0.1, "0.1"},  // and a double as the double
        {1.0 / 3, "0.3333333333333333"},
        {1e16, "1e+16"},
        {123456789.0, "123456789"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatNumber(c.value), c.text);
        // Infinities and NaN are printed as words that parseDecimal refuses, so they can't be read
        // back and only their text is checked.
        if (!std::isfinite(c.value)) continue;
        const auto back = parseDecimal(formatNumber(c.value));
        ASSERT_TRUE(back);
        // Compared as floats because a widened float doesn't come back as the same double: 0.1f
        // prints as "0.1", which parses to the double 0.1. Cast to float, the two are equal again.
        EXPECT_EQ(static_cast<float>(*back), static_cast<float>(c.value));
    }
    // Values at the edges of float: 3.4e38f is close to the maximum, 1.17549435e-38f is the
    // smallest normal value and 2.5e-45f is subnormal. 16777217 is 2 to the power 24 plus 1, which
    // a float can't hold, so the literal is already 16777216 before it is printed.
    for (const float f : {0.1f, 1e-7f, 3.4e38f, 16777217.0f, 1.17549435e-38f, 2.5e-45f}) {
        const auto back = parseDecimal(formatNumber(f));
        ASSERT_TRUE(back) << formatNumber(f);
        // The float must come back exactly, not nearly, so the printed text needs enough digits to
        // pick out this one value.
        EXPECT_EQ(static_cast<float>(*back), f) << formatNumber(f);
    }

    // The typed printers put the kind word first, which is the same form that `set` and `expect`
    // read.
    EXPECT_EQ(formatInt(1000), "int 1000");
    // Written as a subtraction because 2147483648 doesn't fit a 32-bit int, so a plain -2147483648
    // would have a wider type.
    EXPECT_EQ(formatInt(-2147483647 - 1), "int -2147483648");
    EXPECT_EQ(formatFloat(0.5), "float 0.5");
    EXPECT_EQ(formatString("x"), "string \"x\"");
    // Quotes and backslashes get a backslash, matching the escapes the parser undoes inside
    // quotes. Other characters, including non-ASCII ones, pass through unchanged.
    EXPECT_EQ(formatString("say \"hi\" \\ 时"), "string \"say \\\"hi\\\" \\\\ 时\"");
    EXPECT_EQ(formatBool(true), "bool true");
    EXPECT_EQ(formatBool(false), "bool false");
    // Vectors have no kind word and no spaces, so the text reads back as one untyped token.
    EXPECT_EQ(formatVector({{1, 2.5, -3}, 3}), "(1,2.5,-3)");
    EXPECT_EQ(formatVector({{0.5, 1}, 2}), "(0.5,1)");
    // The same word that `expect store KEY absent` accepts for a missing key, so the two have to
    // change together.
    EXPECT_EQ(kAbsentText, "absent");

    EXPECT_EQ(formatValue(typed(Kind::Int, "5")), "int 5");
    // A typed string is printed in quotes even when its quoted flag is false, as it is here.
    EXPECT_EQ(formatValue(typed(Kind::String, "a\"b")), "string \"a\\\"b\"");
    EXPECT_EQ(formatValue(untyped("true")), "true");
    // An untyped value keeps its quotes in print, because dropping them would let it read back as
    // a bare token, or as two tokens in this case.
    EXPECT_EQ(formatValue(untyped("a b", true)), "\"a b\"");
}

// Ties the printers to the parser, so a change to quoting, escapes or number format on one side
// only is caught here.
TEST(ScriptParserTest, PrintedLinesParseAsExpectations) {
    // What print writes, after `expect SEL.MEMBER`, must read back as the same value.
    const std::string printed[] = {
        formatInt(-12),
        formatFloat(0.1f),
        formatString("0时 \"x\" \\"),
        formatBool(false),
        formatVector({{0.5, 1e-05, 0}, 3}),
        formatVector({{1, 1, 1, 0.5}, 4}),
    };
    for (const std::string& text : printed) {
        SCOPED_TRACE(text);
        // Each printed text has to fill the value position of one `expect` line, with or without a
        // kind word. A space outside quotes would add an argument and make the parse fail.
        const auto action = parseOne("expect A.b " + text);
        ASSERT_TRUE(action);
        // Another command type here would mean that the printed text was taken for a keyword form,
        // such as a range check.
        const auto* expect = std::get_if<ExpectMember>(&*action);
        ASSERT_NE(expect, nullptr);
        // Compares printed text rather than Value objects, because the original was a number,
        // bool, string or vector and there is no source Value to compare with. Printing the parsed
        // value again must give the very same characters.
        EXPECT_EQ(formatValue(expect->value), text);
    }
}

}  // namespace
}  // namespace sl::script
