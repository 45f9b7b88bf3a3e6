// Frames of the kit's yard: the player standing, the player walking with an automatic gun
// firing (shots are rays; each hit leaves a mark that lives 5 s), and the yard's enemies, or a
// crowd of zombies, hunting a player who does not die.

#include <benchmark/benchmark.h>

#include <string_view>

#include "BenchWorld.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponHolder.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/KeyCodes.hpp"

namespace {

using bench::kDt;

// The kit's yard, past its first frames.
class YardWorld : public bench::ContentWorld {
public:
    YardWorld() {
        // A reserve that never runs out: every frame the guns take it back.
        store().setInt("NewBullets", 1);
        store().setInt("GiveBullets", 1000000);
        start("KitYard", 10);
    }
};

void BM_KitYardStanding(benchmark::State& state) {
    YardWorld world;
    for (auto _ : state) world.runtime().frame(kDt);
}
BENCHMARK(BM_KitYardStanding);

void BM_KitYardWalkingAndFiring(benchmark::State& state) {
    YardWorld world;
    sl::Runtime& rt = world.runtime();
    auto* holder = rt.findComponent<kit::WeaponHolder>();
    for (const auto& gun : holder->weapons) gun->owned = true;
    holder->SelectWeapon(2);  // the M416, automatic
    rt.inputQueue().pressKey(sl::keycode::kMouseLeft);
    int frame = 0;
    for (auto _ : state) {
        // Back and forth across the yard, a second each way.
        if (frame % 60 == 0) {
            const bool forward = (frame / 60) % 2 == 0;
            rt.inputQueue().releaseKey(forward ? 's' : 'w');
            rt.inputQueue().pressKey(forward ? 'w' : 's');
        }
        ++frame;
        rt.frame(kDt);
    }
    state.counters["objects"] = static_cast<double>(rt.components().size());
}
BENCHMARK(BM_KitYardWalkingAndFiring);

// The soldier, the zombie and the brute switched on: sight rays, paths on the mesh, shots.
void BM_KitYardEnemiesHunting(benchmark::State& state) {
    YardWorld world;
    sl::Runtime& rt = world.runtime();
    rt.findComponent<kit::Player>()->hitPoints = 1e9f;
    rt.objectAtPath("Enemies")->setActive(true);
    for (int i = 0; i < 120; ++i) rt.frame(kDt);  // under way
    for (auto _ : state) rt.frame(kDt);
}
BENCHMARK(BM_KitYardEnemiesHunting);

// A crowd of zombies from the template, outside the yard's east wall, walking round to the
// player and striking.
void BM_KitYardZombieCrowd(benchmark::State& state) {
    YardWorld world;
    sl::Runtime& rt = world.runtime();
    rt.findComponent<kit::Player>()->hitPoints = 1e9f;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const float x = 10.0f + static_cast<float>(i % 4);
        const float z = -6.0f + static_cast<float>(i / 4) * 1.2f;
        if (sl::GameObject* z0 = rt.instantiate(sl::TemplateRef{"zombie"}, {x, 0.0f, z}))
            z0->getComponent<kit::EnemyAI>()->hearingRange = 40.0f;
    }
    for (int i = 0; i < 60; ++i) rt.frame(kDt);
    for (auto _ : state) rt.frame(kDt);
    state.counters["zombies"] = count;
}
BENCHMARK(BM_KitYardZombieCrowd)->Arg(10)->Arg(40);

}  // namespace
