#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/core/Routine.hpp"

namespace sl {
class Text;
}

namespace game {

class EnemyLeft;

// EnemyLeft's class-wide field, alive for the life of the runtime.
struct EnemyLeftShared {
    sl::Ref<EnemyLeft> instance;  // the counter of the loaded level; a later one replaces it
};

// The enemy counter of a level: the level is won 2 s of scaled time after every counted enemy
// died. Each counted enemy's death lowers myenemiesleft by one (EnemyDied).
//
// Every frame, in this order: at exactly 0 the completion wait starts (once per level); a
// count below 0 is set to 0; finalEnemyShowText shows "left/total" ("3/10").
//
// enterTotalEnimes must equal the counted enemies (kit Enemy components without IsTdm) of the
// level's group (the object under the scene's "Levels" root that holds the counter, or the
// template's root); the check refuses a scene or level file where it does not.
class EnemyLeft : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "EnemyLeft";

    int enterTotalEnimes = 0;  // editor-set: the enemies that count
    int myenemiesleft = 0;     // still alive; enterTotalEnimes on the first frame
    sl::Ref<sl::Text> finalEnemyShowText;

    static EnemyLeftShared& shared(sl::Runtime& runtime);
    static EnemyLeft* instance(sl::Runtime& runtime);

    // A counted enemy's death report.
    void EnemyDied();

    static void describe(sl::TypeTable<EnemyLeft>& t);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    sl::Routine completionWait();
    std::string validate() const;

    bool waitStarted_ = false;
};

}  // namespace game
