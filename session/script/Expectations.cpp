// Expectations: what expect compares and print writes. Sections:
//   [Checking]  expect and print, by what they read
//   [Comparing] a written value against the game's

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/Rotation.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "session/Session.hpp"
#include "session/script/Evaluator.hpp"

namespace sl::script {

namespace {

// Written numbers are doubles while the game's are often floats, so an exact test would fail on
// rounding alone: 0.1 held as a float widens to about 0.1000000015. The slack is absolute, not
// relative, and serves time scale, ranges, single numbers and each part of a vector.
constexpr double kTolerance = 1e-4;

// What `expect device STATE` reads, one row per state of kDeviceStates.
struct DeviceReading {
    std::string_view state;
    // A plain function pointer is enough because the readers capture nothing; the session is
    // handed in at each read, so the table can be constexpr and hold no state.
    sl::Value (*read)(Session&);
};

// The kind of Value a row returns matters: compare picks its conversion by it, so it decides how
// the script's written value is read. State words are matched exactly.
constexpr DeviceReading kDeviceReadings[] = {
    {"busy", [](Session& s) { return sl::Value(s.device().busyShown); }},
    {"opened", [](Session& s) { return sl::Value(s.device().lastOpenedUrl); }},
    {"quit", [](Session& s) { return sl::Value(s.device().quitRequested); }},
    {"pointer-lock", [](Session& s) { return sl::Value(s.runtime().input().pointerLocked()); }},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// [Checking]

Evaluator::R Evaluator::expectEqual(const std::string& want, const std::string& have, bool ok) {
    // The caller brings the verdict, already reached by its own rule, and the two texts serve the
    // message alone. They may differ while ok is true, as with a time scale of 0.5 against
    // 0.50001. An empty R means success.
    if (ok) return {};
    return failure(fmt::format("expected {}, got {}", want, have));
}

Evaluator::R Evaluator::exec(const ExpectScene& a) {
    // The name is checked against the build first, so a misspelt scene stops as an error in the
    // script and isn't reported as the game being in the wrong scene.
    if (rt_.catalogue().indexOf(a.name) < 0)
        return error(fmt::format("no scene named \"{}\" in the build", a.name));
    const std::string& have = sceneName();
    return expectEqual(quoteText(a.name), quoteText(have), have == a.name);
}

Evaluator::R Evaluator::exec(const ExpectTimescale& a) {
    const float have = rt_.timeScale();
    return expectEqual(formatNumber(a.value), formatNumber(have),
                       std::abs(have - a.value) <= kTolerance);
}

Evaluator::R Evaluator::exec(const ExpectAudioPaused& a) {
    return expectEqual(formatBool(a.paused), formatBool(rt_.audioPaused()),
                       rt_.audioPaused() == a.paused);
}

Evaluator::R Evaluator::exec(const ExpectStore& a) {
    const sl::Value have = stored(a.key);
    // No written value means the key must be absent. stored gives None just when the store lacks
    // the key, so a stored 0 or empty text does not pass as absent.
    if (!a.value) return expectEqual(std::string(kAbsentText), describe(have), have.isNone());
    // A key's kind is part of what was stored: an int 5 is no float 5.
    if (have.kind() != kindOf(*a.value->kind))
        return failure(fmt::format("expected {}, got {}", formatValue(*a.value), describe(have)));
    // The kinds agree by now. No name is passed along, since stored yields no list and the list
    // error is the one message that uses it.
    return compare(*a.value, have);
}

Evaluator::R Evaluator::exec(const ExpectStoreBetween& a) {
    return between(a.low, a.high, stored(a.key), a.key, /*storeKey=*/true);
}

Evaluator::R Evaluator::exec(const ExpectMemberBetween& a) {
    auto have = valueOf(a.target);
    if (auto* stop = std::get_if<Stop>(&have)) return *stop;
    // The false tells between that a value which is no number is an error here, where for a store
    // key it is a failed expectation.
    return between(a.low, a.high, std::get<sl::Value>(have), a.target.text, false);
}

Evaluator::R Evaluator::between(double low, double high, const sl::Value& have,
                                std::string_view what, bool storeKey) {
    const std::string want =
        fmt::format("between {} and {}", formatNumber(low), formatNumber(high));
    double h = 0;
    // as gives a null pointer when the value is of another kind, so the chain of tests finds the
    // number's kind and what falls through is no number at all.
    if (auto* i = have.as<int>()) {
        h = *i;
    } else if (auto* f = have.as<float>()) {
        h = *f;
    } else if (storeKey) {
        // A missing key or one holding text is an outcome of the run, so it counts as a failed
        // expectation with the usual wording.
        return failure(fmt::format("expected {}, got {}", want, describe(have)));
    } else {
        return error(fmt::format("{} holds no number: {}", what, describe(have)));
    }
    // Both ends belong to the range and are widened by the tolerance: between 1 and 2 takes
    // 1.00005 as well as 2.00005 and refuses 2.001.
    if (h >= low - kTolerance && h <= high + kTolerance) return {};
    return failure(fmt::format("expected {}, got {}", want, describe(have)));
}

Evaluator::R Evaluator::exec(const ExpectMember& a) {
    auto have = valueOf(a.target);
    if (auto* stop = std::get_if<Stop>(&have)) return *stop;
    // The target's text goes along so that, should the member be a list, the error can show how to
    // name one of its elements.
    return compare(a.value, std::get<sl::Value>(have), a.target.text);
}

Evaluator::R Evaluator::exec(const ExpectCount& a) {
    // Without this check a misspelt type with an expected count of 0 would pass, since no
    // component bears that name.
    if (!TypeRegistry::global().find(a.type))
        return error(fmt::format("no component type \"{}\"", a.type));
    int n = 0;
    // The type name must match exactly, and the object has to be active in the hierarchy. The
    // component's own enabled flag is not asked, so a disabled one on an active object counts.
    for (Component* c : rt_.components())
        if (c->type().name == a.type && c->gameObject().activeInHierarchy()) ++n;
    return expectEqual(std::to_string(a.count), std::to_string(n), n == a.count);
}

Evaluator::R Evaluator::exec(const ExpectLog& a) {
    const std::string* seen = nullptr;  // the first line that matches
    for (const std::string& line : s_.log().lines()) {
        if (a.prefix ? line.starts_with(a.text) : line == a.text) {
            seen = &line;
            break;
        }
    }
    // Passes when a line was found and wanted, or neither. The other two combinations go on to
    // build a message.
    if ((seen != nullptr) == a.present) return {};
    const char* want = a.prefix
                           ? (a.present ? "a log line starting with" : "no log line starting with")
                           : (a.present ? "log" : "no log");
    // Each case says what the reader doesn't know yet: nothing matched, or the full line behind a
    // forbidden prefix, or, for an exact text already quoted in the message, merely that it is
    // there.
    const std::string have = !seen      ? std::string("no such line")
                             : a.prefix ? quoteText(*seen)
                                        : std::string("that line");
    return failure(fmt::format("expected {} {}, got {}", want, quoteText(a.text), have));
}

Evaluator::R Evaluator::exec(const ExpectHostCount& a) {
    std::int32_t n = 0;
    // Arguments are ignored: two calls of one command with different arguments count as 2.
    for (const auto& c : s_.host().commands())
        if (c.method == a.command) ++n;
    return expectEqual(fmt::format("{} {} times", a.command, a.count), std::to_string(n),
                       n == a.count);
}

Evaluator::R Evaluator::exec(const ExpectDevice& a) {
    for (const DeviceReading& reading : kDeviceReadings) {
        if (reading.state != a.state) continue;
        return compare(a.value, reading.read(s_));
    }
    return error(fmt::format("no device state \"{}\"", a.state));
}

Evaluator::R Evaluator::exec(const ExpectHost& a) {
    // A null pointer stands for "no argument given" in wasCalled and in the filter below.
    const std::string* arg = a.argument ? &*a.argument : nullptr;
    const bool have = s_.host().wasCalled(a.command, arg);
    if (have == a.present) return {};
    std::string want = a.present ? "host " : "no host ";
    want += a.command;
    if (arg) {
        want += ' ';
        want += quoteText(*arg);
    }
    // What the host did hear by that name, so a wrong argument shows at once.
    std::string heard;
    for (const auto& c : s_.host().commands()) {
        if (c.method != a.command) continue;
        // When a call was forbidden with a given argument, calls with another first argument are
        // not to blame and are left out. When a call was wanted, they stay in, as they are the
        // likely near misses.
        if (!a.present && arg && (c.args.empty() || c.args[0] != *arg)) continue;
        if (!heard.empty()) heard += ", ";
        heard += hostLine(c);
    }
    if (heard.empty()) heard = "no " + a.command;
    return failure(fmt::format("expected {}, got {}", want, heard));
}

std::string Evaluator::hostLine(const game::ScriptedHost::Command& c) {
    std::string line = c.method;
    // Failures of ExpectHost and the output of PrintHost share this form, so printed lines can be
    // matched with messages by eye.
    for (const auto& arg : c.args) {
        line += ' ';
        line += quoteText(arg);
    }
    return line;
}

const std::string& Evaluator::sceneName() const {
    // Static because the function returns a reference: a local string would be gone by the time
    // the caller reads it.
    static const std::string kNone;
    return rt_.activeScene() ? rt_.activeScene()->name() : kNone;
}

Evaluator::R Evaluator::exec(const PrintMember& a) {
    auto have = valueOf(a.target);
    if (auto* stop = std::get_if<Stop>(&have)) return *stop;
    // describe also words the "got" part of failures, so a printed value reads the same as in a
    // failed expectation.
    out_ << describe(std::get<sl::Value>(have)) << '\n';
    return {};
}

Evaluator::R Evaluator::exec(const PrintStore& a) {
    // The comma writes first and then yields an empty R, so the command succeeds in one statement.
    // Other short commands use the same form.
    return out_ << describe(stored(a.key)) << '\n', R{};
}

Evaluator::R Evaluator::exec(const PrintScene&) {
    return out_ << quoteText(sceneName()) << '\n', R{};
}

Evaluator::R Evaluator::exec(const PrintLog&) {
    for (const auto& l : s_.log().lines()) out_ << l << '\n';
    return {};
}

Evaluator::R Evaluator::exec(const PrintHost&) {
    for (const auto& c : s_.host().commands()) out_ << hostLine(c) << '\n';
    return {};
}

sl::Value Evaluator::stored(const std::string& key) const {
    const SettingsStore& st = s_.store();
    if (!st.hasKey(key)) return {};
    // A read of another kind returns the default, so two defaults tell the kind apart.
    if (st.getInt(key, 0) == st.getInt(key, 1)) return st.getInt(key, 0);
    // A key holding 2.5 gave 0 and 1 to the two int reads, which differ, and gives 2.5 to both
    // reads here. Text gives 0 and 1 in both rounds and is left for getString.
    if (st.getFloat(key, 0.0f) == st.getFloat(key, 1.0f)) return st.getFloat(key, 0.0f);
    return st.getString(key);
}

// ---------------------------------------------------------------------------------------------
// [Comparing]

Evaluator::R Evaluator::compare(const script::Value& want, const sl::Value& have,
                                std::string_view what) {
    // A lambda, so the message is formatted only when a comparison has failed. compareReference
    // gets it too and so words its failures alike.
    auto mismatch = [&] {
        return failure(fmt::format("expected {}, got {}", formatValue(want), describe(have)));
    };
    // The kind of the game's value, not of the written one, picks the conversion. A written value
    // that can't be converted is an error; one that converts but differs is a failure.
    switch (have.kind()) {
        case ValueKind::Int:
        case ValueKind::Float: {
            const double h =
                have.kind() == ValueKind::Int ? double(*have.as<int>()) : double(*have.as<float>());
            auto w = toFloat(want, file_, line_);
            // For an int, toInt runs just to supply its own message. Its error is read unchecked,
            // so toInt must refuse whatever toFloat refuses.
            if (!w && have.kind() == ValueKind::Int)
                return error(toInt(want, file_, line_).error());
            if (!w) return error(w.error());
            return std::abs(w.value() - h) <= kTolerance ? R{} : mismatch();
        }
        case ValueKind::Bool: {
            auto w = toBool(want, file_, line_);
            if (!w) return error(w.error());
            return w.value() == *have.as<bool>() ? R{} : mismatch();
        }
        case ValueKind::String: {
            auto w = toString(want, file_, line_);
            if (!w) return error(w.error());
            return w.value() == *have.as<std::string>() ? R{} : mismatch();
        }
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4: {
            // The written vector is converted to exactly as many parts as the game's has, so the
            // loop below stays within both.
            const int n = vectorSize(have.kind());
            auto w = toVector(want, n, file_, line_);
            if (!w) return error(w.error());
            const float* h = vectorData(have);
            for (int i = 0; i < n; ++i)
                if (std::abs(w.value().values[i] - h[i]) > kTolerance) return mismatch();
            return {};
        }
        case ValueKind::Object:
        case ValueKind::Component:
            return compareReference(want, have, mismatch);
        case ValueKind::List:
            return error(fmt::format("{} is a list: expect its elements, as {}[i]", what,
                                     what.empty() ? "NAME" : what));
        case ValueKind::None:
            break;
    }
    // Reached for None alone, which the bare words for absence match and nothing else does.
    return isNoneWord(want) ? R{} : mismatch();
}

bool Evaluator::isNoneWord(const script::Value& v) {
    // Quoting makes the difference: a bare none means no reference, while "none" in quotes is text
    // and can be the path of an object with that name.
    return !v.kind && !v.quoted && (v.text == kAbsentText || v.text == "none");
}

template <class Mismatch>
Evaluator::R Evaluator::compareReference(const script::Value& want, const sl::Value& have,
                                         Mismatch mismatch) {
    // A bare word has no kind and passes as a path, as does a string. A number or the like can't
    // name an object.
    if (want.kind && *want.kind != Kind::String)
        return error(fmt::format("a path or absent is needed, not {}", formatValue(want)));
    // Stays null for a none reference of either kind. typed is filled for a live component only,
    // as its object's path, a colon and its type, such as Menu/Play:Button.
    GameObject* object = nullptr;
    std::string typed;
    if (auto* o = have.as<Ref<GameObject>>()) object = o->get();
    if (auto* c = have.as<Ref<Component>>(); c && *c) {
        object = &(*c)->gameObject();
        typed = object->path() + ":" + (*c)->type().name;
    }
    // Must come before the path tests, or the bare word would be looked up as an object's name.
    if (isNoneWord(want)) return object ? mismatch() : R{};
    std::string_view path = want.text;
    if (path.starts_with('@')) path.remove_prefix(1);
    if (object && (path == object->path() || path == typed)) return {};
    if (object && objectAt(path) == object) return {};  // `@NAME` of the object
    // Nothing matched, so a path that leads nowhere is told apart from one that names something
    // else. Menu/Play:Image against the Button of Menu/Play finds the object and is a mismatch; a
    // misspelt Menu/Pley is an error.
    if (!objectOrComponentAt(path)) return error(fmt::format("no object at path \"{}\"", path));
    return mismatch();
}

}  // namespace sl::script
