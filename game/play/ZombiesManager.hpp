#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/core/Routine.hpp"

namespace sl {
class Transform;
}

namespace game {

class ZombiesManager;

// ZombiesManager's class-wide field, alive for the life of the runtime.
struct ZombiesManagerShared {
    sl::Ref<ZombiesManager> instance;  // the spawner of the loaded level (set on its first frame)
};

// Keeps a fixed number of zombies in play. On its first frame it takes tzZombieCount as the
// batch size (Initial_tz_Zombie_Countl), creates that batch and then, every
// wait_before_spawn_zombie seconds of scaled time (read when each wait starts), creates a batch
// of the zombies reported dead since the last one. Zombie i of a batch is a copy of Zombie at
// SpawnPoints[i] with no rotation. It never ends the level.
//
// The pending count counts reports, not zombies: it never exceeds the first batch. A first batch
// larger than the spawn points is refused by the check.
class ZombiesManager : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "ZombiesManager";
    static constexpr std::string_view kCycle = "SpawnCycle";

    sl::TemplateRef Zombie;  // its Enemy must have IsTdm set
    std::vector<sl::Ref<sl::GameObject>> SpawnPoints;
    int tzZombieCount = 0;                   // the first batch; then the next batch's size
    int Initial_tz_Zombie_Countl = 0;        // the first batch, the limit of every later one
    float wait_before_spawn_zombie = 10.0f;  // seconds between batches

    static ZombiesManagerShared& shared(sl::Runtime& runtime);
    static ZombiesManager* instance(sl::Runtime& runtime);

    // A zombie died: true adds one to the next batch, up to the first batch's size.
    void ZombieDied(bool ZombieDie);
    // Creates the pending batch now, exactly like a timed batch.
    void SpawnZombies();

    static void describe(sl::TypeTable<ZombiesManager>& t);

protected:
    void onFirstFrame() override;

private:
    sl::Routine spawnCycle();
    std::string validate() const;
};

}  // namespace game
