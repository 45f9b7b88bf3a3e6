#pragma once

#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace sl {
class Text;
}

namespace game {

class ScoreScript;

// ScoreScript's class-wide field, alive for the life of the runtime.
struct ScoreScriptShared {
    sl::Ref<ScoreScript> instance;  // the coin counter of the loaded level
};

// The in-level coin counter: mirrors the stored "score" in textScore every frame, pays 100 to
// 199 coins per kill and shows one of its reward objects at each kill, and shows the head-shot
// badge on a killing head shot. A payment reads, adds and stores the balance in one step, so a
// grant made elsewhere in the same frame is kept; the sum saturates at the 32-bit limit.
class ScoreScript : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "ScoreScript";

    std::vector<sl::Ref<sl::GameObject>> scoreobjects;  // editor-set, at least one
    int curentindex = 0;                                // the reward object shown last
    int score = 0;                                      // the balance as last read or written
    sl::Ref<sl::Text> textScore;
    sl::Ref<sl::GameObject> HeadShot;  // the head-shot badge

    static ScoreScriptShared& shared(sl::Runtime& runtime);
    // The live counter, or nullptr after a log line naming `action` as skipped.
    static ScoreScript* instance(sl::Runtime& runtime, std::string_view action);

    // A kill: hides the last reward object, shows a random one, pays a kill reward.
    void NewRandomObject();
    // One kill reward: "score" += 100..199.
    void Coinsadd();
    // Shows the head-shot badge.
    void HeadsShot();

    static void describe(sl::TypeTable<ScoreScript>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    void show(int balance);
    std::string validate() const;
};

}  // namespace game
