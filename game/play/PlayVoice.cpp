/*
 * Runs the voice chain as routines that hand over to one another: each waits, switches its object
 * on and starts the next under that one's own name. The bound check ends the chain after the last
 * index.
 */
#include "game/play/PlayVoice.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>

namespace game {

namespace {
constexpr std::array<std::string_view, PlayVoice::kVoices> kRoutineNames = {
    "Voice1", "Voice2", "Voice3", "Voice4", "Voice5", "Voice6", "Voice7"};
}  // namespace

void PlayVoice::describe(sl::TypeTable<PlayVoice>& t) {
    for (int i = 0; i < kVoices; ++i) {
        // The accessors capture i by value, since the table may call them after the loop's i is
        // gone.
        t.field<sl::Ref<sl::GameObject>>(
            fmt::format("Sound{}", i + 1), [i](const PlayVoice& p) { return p.sounds[i]; },
            [i](PlayVoice& p, sl::Ref<sl::GameObject> v) { p.sounds[i] = std::move(v); });
        t.field<float>(
            fmt::format("waitForSound{}", i + 1), [i](const PlayVoice& p) { return p.waits[i]; },
            [i](PlayVoice& p, float v) { p.waits[i] = v; });
    }
}

void PlayVoice::onFirstFrame() {
    startRoutine(kRoutineNames[0], voice(0));
}

sl::Routine PlayVoice::voice(int index) {
    co_await sl::seconds(waits[index]);
    sl::setActive(sounds[index], true);
    if (index + 1 < kVoices) startRoutine(kRoutineNames[index + 1], voice(index + 1));
}

}  // namespace game
