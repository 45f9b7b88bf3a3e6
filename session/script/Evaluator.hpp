// The runner's evaluator: it runs one parsed command at a time against a session. One class,
// its parts by concept:
//   ScriptCommands.cpp  [Setting up] [Running] [Acting] [Input]: what each command does
//   ScriptValues.cpp    [Stops] [Printed] [Values]: why a command stops, values as print
//                       writes them, written values as the game's and the game's as a field's
//   ObjectPaths.cpp     [Resolution]: selectors, members and objects by path
//   Expectations.cpp    [Checking] [Comparing]: expect and print
// Internal to the runner (ScriptRunner.cpp, Executor).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/core/Runtime.hpp"
#include "session/script/ScriptParser.hpp"
#include "session/script/ScriptRunner.hpp"

namespace sl::script {

// Why a script stopped early.
struct Stop {
    Outcome outcome;
    std::string message;  // without the FILE:LINE: prefix
};

// What a selector and its members reached.
using Node = std::variant<GameObject*, Component*, sl::Value>;

template <class T>
using Step = std::variant<T, Stop>;

// A stop with the script's fault (Outcome::Error) or a failed expectation (Outcome::Failed).
Stop error(std::string message);
Stop failure(std::string message);

// A value as `print` writes it.
std::string describe(const sl::Value& v);
// The number of components of a vector kind; 0 for any other kind.
int vectorSize(ValueKind kind);
// The floats of a vector value; null for any other kind.
const float* vectorData(const sl::Value& v);

class Evaluator {
public:
    Evaluator(Session& session, std::string_view file, int fps, std::ostream& out)
        : s_(session), rt_(session.runtime()), file_(file), fps_(fps), out_(out) {}
    std::optional<Stop> run(const Command& c) {
        line_ = c.line;
        return std::visit([this](const auto& a) { return exec(a); }, c.action);
    }

private:
    using R = std::optional<Stop>;

    // What a `set` writes: the value the script wrote, or one read from the game (`from`).
    struct Source {
        const script::Value* written = nullptr;
        const sl::Value* read = nullptr;
    };

    // ----------------------------------------
    // What each command does (ScriptCommands.cpp)

    // [Setting up]
    R exec(const Seed& a);
    R exec(const ClockHold&);
    R exec(const ClockRun&);
    R exec(const ClockSet& a);
    R exec(const ClockAdvance& a);
    R exec(const Network& a);
    R exec(const StoreSet& a);
    R exec(const StoreDeleteAll&);
    R exec(const HostChannel& a);
    R exec(const HostPrivacy& a);
    R exec(const HostAge& a);
    R exec(const SetTimescale& a);
    R exec(const SetAudioPaused& a);

    // [Running]
    R exec(const Launch&);
    R exec(const Load& a);
    R exec(const Frames& a);
    R exec(const Wait& a);
    void frame();

    // [Acting]
    R exec(const Call& a);
    R exec(const Click& a);
    R exec(const Set& a);
    R exec(const SetFrom& a);
    template <class T>
    R withValue(ValueKind kind, const Source& src, auto apply);
    R assign(const Reference& target, const Source& src);

    // `TYPE::FIELD` or `TYPE::FIELD[i]`, with nothing after it.
    R setClassField(const Reference& target, const Source& src);
    R setElement(Component& c, const Field& f, const Member& m, const Source& src);

    // The list `list` of a field of `type` with element m.index replaced by the source.
    Step<sl::Value> withElement(sl::Value list, const FieldType& type, const Member& m,
                                const Source& src);

    // A copy as a root of the active scene at a world position; its hooks run at once unless
    // it starts switched off, as its original does.
    R exec(const Instantiate& a);

    // A test object at PATH (its parent must exist), with a component of TYPE when given.
    R exec(const Create& a);
    R exec(const Key& a);
    R exec(const Pointer& a);
    R exec(const Drag& a);

    // [Input]
    R exec(const KeyHold& a);
    R exec(const KeyRelease& a);
    R exec(const Look& a);

    // The pointer goes down at the centre of the object's rectangle as laid out now; whatever
    // is top-most there receives it, as under a finger.
    R exec(const Press& a);
    R exec(const Move& a);
    R exec(const Release& a);
    R exec(const HostReward&);
    R exec(const HostSend& a);
    R exec(const HostClear&);
    R exec(const LogClear&);

    // ----------------------------------------
    // [Values] written values as the game's, and back (ScriptValues.cpp)

    // The argument for one of the operation's overloads, chosen by the written value.
    Step<sl::Value> argumentFor(const TypeInfo& type, const std::string& op,
                                const std::optional<script::Value>& written);

    // For messages: a long value read from the game (a list) is cut short.
    static std::string sourceText(const Source& src);

    // The source as what a field of that type holds.
    Step<sl::Value> valueFor(const FieldType& type, const Source& src);
    Step<sl::Value> valueFor(ValueKind kind, const Source& src);

    // A value read from the game as what a field of `type` holds: the same kind, an int for a
    // float, an object for a component on it (and a component for its object).
    Step<sl::Value> coerce(const sl::Value& v, const FieldType& type);
    static ValueKind kindOf(Kind k);

    // The written value as a value of `kind`, or why it is none.
    Result<sl::Value> convert(const script::Value& v, ValueKind kind);

    // The written value as what a field of that type holds; references by object path.
    Step<sl::Value> convertFor(const FieldType& type, const script::Value& written);

    // ----------------------------------------
    // [Resolution] selectors, members, objects by path (ObjectPaths.cpp)

    // The object a selector names, itself or as the object of the component it names.
    Step<GameObject*> objectOf(const Reference& ref);
    Step<const sl::ClassField*> classField(const script::ClassField& cf);
    Step<Node> selector(const Selector& sel);
    Step<Node> element(const sl::Value& v, int index, const std::string& name);

    // A value holding a reference becomes what it refers to.
    Step<Node> deref(const Node& n, const std::string& text);

    // The selector followed by the first `count` members.
    Step<Node> resolve(const Reference& ref, std::size_t count);
    Step<Node> member(const Node& at, const Member& m, const std::string& text);

    // `.TYPE` / `.TYPE[i]` after an object or a component: on its object or below.
    Step<Node> componentOfType(GameObject& at, const Member& m);
    Step<sl::Value> valueOf(const Reference& ref);

    // The object at PATH, or at the PATH of `PATH:TYPE`.
    GameObject* objectOrComponentAt(std::string_view path) const;

    // The object at PATH from a scene root; for a PATH of one name that no root has, the first
    // object of that name anywhere (active scene, then survivors; depth first), active or not.
    GameObject* objectAt(std::string_view path) const;
    static GameObject* namedBelow(GameObject& at, std::string_view name);

    // The index-th component of `type` on `at` or below it (depth first), active or not.
    static Component* componentBelow(GameObject& at, std::string_view type, std::int32_t& index);

    // ----------------------------------------
    // [Checking] expect and print (Expectations.cpp)
    R expectEqual(const std::string& want, const std::string& have, bool ok);
    R exec(const ExpectScene& a);
    R exec(const ExpectTimescale& a);
    R exec(const ExpectAudioPaused& a);
    R exec(const ExpectStore& a);
    R exec(const ExpectStoreBetween& a);
    R exec(const ExpectMemberBetween& a);

    // A number in [low, high], ends included (within the tolerance of every comparison). A
    // member that holds no number is the script's fault; a stored key of another kind, or
    // none, is what the game stored.
    R between(double low, double high, const sl::Value& have, std::string_view what, bool storeKey);
    R exec(const ExpectMember& a);
    R exec(const ExpectCount& a);
    R exec(const ExpectLog& a);
    R exec(const ExpectHostCount& a);
    R exec(const ExpectDevice& a);
    R exec(const ExpectHost& a);
    static std::string hostLine(const game::ScriptedHost::Command& c);
    const std::string& sceneName() const;
    R exec(const PrintMember& a);
    R exec(const PrintStore& a);
    R exec(const PrintScene&);
    R exec(const PrintLog&);
    R exec(const PrintHost&);

    // A stored key as a value of the kind it holds (none when absent).
    sl::Value stored(const std::string& key) const;

    // Compares what is there with what the script expects. The kind of what is there decides
    // how the written value reads; a value that cannot be of that kind is the script's fault.
    R compare(const script::Value& want, const sl::Value& have, std::string_view what = {});
    static bool isNoneWord(const script::Value& v);

    // A reference is written as the path of its object (`@` optional) or, for a component,
    // also as `PATH:TYPE`, the way print writes it; `absent` or `none` when it is none.
    template <class Mismatch>
    R compareReference(const script::Value& want, const sl::Value& have, Mismatch mismatch);

    Session& s_;
    Runtime& rt_;
    std::string file_;
    int fps_;
    std::ostream& out_;
    int line_ = 0;
};

}  // namespace sl::script
