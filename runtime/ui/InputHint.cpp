/*
 * Fills key placeholders in a hint's desktop wording and switches its Text between that wording
 * and the touch one. The check at validation and the replacement at display share one placeholder
 * parser, so both agree on which placeholders name a key. The touch wording must be taken at
 * creation, before the per-frame update can overwrite it; later updates compare against the state
 * last written.
 */
#include "runtime/ui/InputHint.hpp"

#include <fmt/format.h>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/input/KeyNames.hpp"
#include "runtime/ui/Text.hpp"

namespace sl {

namespace {

constexpr std::string_view kKeyPrefix = "{key:";

// The placeholder that begins at `text[at]` (a '{'): its action's default key, and where the
// text goes on after it; no key when it is malformed.
struct Placeholder {
    const DefaultKey* key = nullptr;
    std::size_t end = std::string_view::npos;  // one past its '}', npos when unclosed
};

// An unclosed '{' leaves both fields at their defaults; a closed but malformed one still sets
// `end`, so the checker can quote it.
Placeholder placeholderAt(std::string_view text, std::size_t at) {
    Placeholder p;
    const std::size_t close = text.find('}', at);
    if (close == std::string_view::npos) return p;
    p.end = close + 1;
    const std::string_view inside = text.substr(at, p.end - at);
    // A second '{' before the '}' makes this one malformed: in "{a {key:x}" the first brace is
    // rejected and the second can still be parsed. The id is what lies between prefix and '}':
    // "{key:jump}" has 10 characters, less 1 and 5 leaves the 4 of "jump".
    if (inside.starts_with(kKeyPrefix) && inside.find('{', 1) == std::string_view::npos)
        p.key =
            findDefaultKey(inside.substr(kKeyPrefix.size(), inside.size() - 1 - kKeyPrefix.size()));
    return p;
}

}  // namespace

void InputHint::describe(TypeTable<InputHint>& t) {
    t.field("desktopText", &InputHint::desktopText);
    t.validate([](const InputHint& h) {
        const std::string problem = keyTextProblem(h.desktopText);
        return problem.empty() ? problem : "desktopText: " + problem;
    });
}

std::string keyTextProblem(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '}') return fmt::format("a '}}' outside a placeholder in \"{}\"", text);
        if (text[i] != '{') continue;
        const Placeholder p = placeholderAt(text, i);
        if (p.end == std::string_view::npos) return fmt::format("an unclosed '{{' in \"{}\"", text);
        if (!p.key)
            return fmt::format("\"{}\" names no action's key (write {{key:<action id>}})",
                               text.substr(i, p.end - i));
        // Stops on the closing '}' so that the loop's increment steps past it; otherwise it would
        // be reported as a stray one.
        i = p.end - 1;
    }
    return {};
}

std::string withKeyNames(std::string_view text, const KeyNames* names) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t open = text.find('{', i);
        // With no '{' left, the count is huge and substr cuts it to the rest of the text.
        out += text.substr(i, open - i);
        if (open == std::string_view::npos) break;
        const Placeholder p = placeholderAt(text, open);
        if (!p.key) {
            // Kept as written up to the next '{', which may open a sound placeholder.
            const std::size_t next = text.find('{', open + 1);
            out += text.substr(open, next - open);
            i = next == std::string_view::npos ? text.size() : next;
            continue;
        }
        std::string name = names ? names->keyName(p.key->action) : std::string();
        out += name.empty() ? keyCodeName(p.key->key) : name;
        i = p.end;
    }
    return out;
}

void InputHint::onCreate() {
    // Without a Text the touch wording stays empty.
    if (const Text* text = gameObject().getComponentInChildren<Text>(true)) touchText_ = text->text;
}

void InputHint::show() {
    const Input& input = runtime().input();
    const bool desktop = input.mouseAndKeyboard() && !desktopText.empty();
    const KeyNames* names = input.keyNames();
    const unsigned revision = names ? names->revision() : 0;
    // Touch wording is already in the Text at the start, so nothing is written until desktop mode
    // first applies. The revision catches names that change within the same KeyNames object.
    if (desktop == desktopShown_ && (!desktop || (names == names_ && revision == namesRevision_)))
        return;
    Text* text = gameObject().getComponentInChildren<Text>(true);
    // Returns before the state is recorded, so a later frame tries again.
    if (!text) return;
    desktopShown_ = desktop;
    names_ = names;
    namesRevision_ = revision;
    text->text = desktop ? withKeyNames(desktopText, names) : touchText_;
}

}  // namespace sl
