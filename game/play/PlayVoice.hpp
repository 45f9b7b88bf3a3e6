#pragma once

#include <array>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Routine.hpp"

namespace game {

// The level's chain of seven voice lines: from its first frame it waits waitForSound1, switches
// Sound1 on (its voice object starts its clip), waits waitForSound2 from then, switches Sound2
// on, and so on to Sound7, once. Waits are scaled time: a pause holds the chain, which goes on
// with the rest of its wait; a wait of 0 takes one frame.
class PlayVoice : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "PlayVoice";
    static constexpr int kVoices = 7;

    std::array<sl::Ref<sl::GameObject>, kVoices> sounds;  // Sound1 … Sound7
    std::array<float, kVoices> waits{};                   // waitForSound1 … waitForSound7

    static void describe(sl::TypeTable<PlayVoice>& t);

protected:
    void onFirstFrame() override;

private:
    sl::Routine voice(int index);
};

}  // namespace game
