/*
 * Finds out what a press granted by comparing the stored counts before and after it, so the
 * granting code need not report anything. A click reaches GiftNoticeOnClick, which calls Watch()
 * for a snapshot; the next onFrame() compares, writes the sentence and starts the hide time. The
 * snapshot must be taken before the goods are stored, or there is no rise to see.
 */
#include "game/menus/GiftNotice.hpp"

#include <fmt/format.h>

#include <array>
#include <string>

#include "game/profile/Keys.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

namespace {

// Only exactly 1 takes the singular.
std::string counted(int n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace

void GiftNotice::describe(sl::TypeTable<GiftNotice>& t) {
    t.field("box", &GiftNotice::box, sl::kRequired);
    t.field("text", &GiftNotice::text, sl::kRequired);
    t.field("seconds", &GiftNotice::seconds);
    t.operation("Watch", &GiftNotice::Watch);
}

// Replaces any snapshot still waiting, and leaves a box already on screen and its hide time alone.
void GiftNotice::Watch() {
    const sl::SettingsStore& s = store();
    watching_ = true;
    coins_ = s.getInt(keys::kScore, 0);
    packs_ = s.getInt(keys::kGiveHealth, 0);
    grenades_ = s.getInt(keys::kGrenade, 0);
}

void GiftNotice::onFrame() {
    const double now = runtime().time().unscaledTime;
    if (watching_) {
        // One comparison per Watch(): goods that arrive after this frame are not reported.
        watching_ = false;
        const sl::SettingsStore& s = store();
        std::array<std::string, 3> parts;
        std::size_t n = 0;
        // Differences in 64 bits: counts near the 32-bit limit do not wrap.
        const auto rise = [](int now, int before) {
            // A rise can exceed an int, for example from -2147483648 to 2147483647, which is
            // 4294967295; the callers cap it at 2147483647 before narrowing it.
            return static_cast<long long>(now) - static_cast<long long>(before);
        };
        // `parts` is filled without gaps, so `n` counts the kinds that rose. A count that fell or
        // stayed equal is left out.
        if (const long long c = rise(s.getInt(keys::kScore, 0), coins_); c > 0)
            parts[n++] = counted(static_cast<int>(std::min(c, 2147483647LL)), "coin", "coins");
        if (const long long p = rise(s.getInt(keys::kGiveHealth, 0), packs_); p > 0)
            parts[n++] =
                counted(static_cast<int>(std::min(p, 2147483647LL)), "health pack", "health packs");
        if (const long long g = rise(s.getInt(keys::kGrenade, 0), grenades_); g > 0)
            parts[n++] =
                counted(static_cast<int>(std::min(g, 2147483647LL)), "grenade", "grenades");
        if (n > 0) {
            std::string said = "You got " + parts[0];
            // The last part is joined with " and ", those before it with a comma: three parts give
            // "a, b and c", two give "a and b", and one skips the loop.
            for (std::size_t i = 1; i < n; ++i) said += (i + 1 == n ? " and " : ", ") + parts[i];
            if (sl::Text* t = text.get()) t->text = std::move(said);
            sl::setActive(box, true);
            // A new notice while the box still shows restarts its time. Set at 10.0 with 3.5
            // seconds, the box hides on the first frame at or after 13.5.
            hideAt_ = now + seconds;
        }
    }
    if (hideAt_ >= 0.0 && now >= hideAt_) {
        // Back to the negative mark, so the box is switched off once and later frames leave it
        // alone.
        hideAt_ = -1.0;
        sl::setActive(box, false);
    }
}

void GiftNoticeOnClick::describe(sl::TypeTable<GiftNoticeOnClick>& t) {
    t.field("notice", &GiftNoticeOnClick::notice, sl::kRequired);
}

void GiftNoticeOnClick::onPointerClick(const sl::PointerEvent& /*event*/) {
    const sl::Button* button = getComponent<sl::Button>();
    // Without these tests, a click on a disabled button would start a watch, and an unrelated rise
    // before the next frame would be announced as its gift.
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return;
    if (GiftNotice* n = notice.get()) n->Watch();
}

}  // namespace game
