// Frames of the levels played by the bot, headless at the simulator's 30 frames a second: each
// level from its start until it is won or lost, then again from the start. Beside the busiest
// level's frames, a flat loop doing the same engine work without the game around it.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "BotLevelWorld.hpp"
#include "SideBySide.hpp"
#include "game/play/GameManager.hpp"
#include "game/profile/Keys.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/navigation/NavMesh.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "session/bot/Bot.hpp"
#include "session/bot/BotSkill.hpp"

namespace {

using bench::BotLevelWorld;
using bench::kSimFrame;

void BM_BotLevelFrame(benchmark::State& state) {
    BotLevelWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.frame();
        if (world.ended()) {
            state.PauseTiming();
            world.restart();
            state.ResumeTiming();
        }
    }
    state.counters["attempts"] = world.attempts();
}
BENCHMARK(BM_BotLevelFrame)->DenseRange(1, 25);

void showNumber(std::string& text, int value) {
    std::array<char, 16> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    const std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (text != digits) text.assign(digits);
}

// The engine work of a level's frame without the game: the stored keys the level's steps read
// each frame, its HUD's number texts, and as many physics steps, rays, sphere overlaps,
// character moves and paths as the measured frame asked for, in a flat loop over the same
// level loaded in a runtime of its own (which runs no frames).
class FlatLevel : public bench::ContentWorld {
public:
    explicit FlatLevel(int level) {
        store().setInt("level", level);
        start("GamePlay", 1);
        sl::Runtime& rt = runtime();
        physics_ = &sl::PhysicsWorld::of(rt);
        kit::Player* player = kit::Player::instance(rt);
        surface_ = rt.findComponent<sl::NavMeshSurface>();
        if (!player || !surface_ || !surface_->mesh()) std::abort();
        controller_ = player->gameObject().getComponent<sl::CharacterController>();
        eye_ = player->camera ? player->camera.get() : &player->gameObject();
        if (!controller_) std::abort();
        // Targets round the player, across the level: where enemies and pick-ups stand.
        const glm::vec3 at = player->gameObject().transform().worldPosition();
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785f;
            const glm::vec3 p = at + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 12.0f;
            targets_.push_back(surface_->mesh()->nearestPoint(p, 6.0f).value_or(p));
        }
    }

    void run(const BotLevelWorld::Work& work) {
        namespace keys = game::keys;
        sl::SettingsStore& s = store();
        int owned = 0;
        for (const std::string_view key :
             {keys::kPistol, keys::kM416, keys::kMp5, keys::kSniper, keys::kShotGun})
            owned += s.getInt(key) == 1 ? 1 : 0;
        owned += s.getInt(keys::kGrenade) + s.getInt(keys::kGrenade) + s.getInt(keys::kLevel, 1);
        owned += s.getInt(keys::kGiveBullets1) + s.getInt(keys::kNewBullets) +
                 s.getInt(keys::kGiveBullets);
        benchmark::DoNotOptimize(owned);
        showNumber(texts_[0], s.getInt(keys::kScore));
        showNumber(texts_[1], s.getInt(keys::kGiveHealth));
        showNumber(texts_[2], s.getInt(keys::kGiveHealth));
        showNumber(texts_[3], static_cast<int>(work.physics.rays % 7));    // enemies left
        showNumber(texts_[4], static_cast<int>(work.physics.steps % 30));  // ammunition
        benchmark::DoNotOptimize(texts_);
        s.endFrame();

        const glm::vec3 eye = eye_->transform().worldPosition();
        for (std::uint64_t i = 0; i < work.physics.steps; ++i) physics_->step(0.02f);
        for (std::uint64_t i = 0; i < work.physics.rays; ++i) {
            sl::RayQuery ray;
            ray.origin = eye;
            ray.direction = target() + glm::vec3(0.0f, 1.5f, 0.0f) - eye;
            ray.maxDistance = 100.0f;
            benchmark::DoNotOptimize(physics_->raycast(ray));
        }
        for (std::uint64_t i = 0; i < work.physics.overlaps; ++i) {
            physics_->overlapSphere({eye, 3.0f}, overlapped_);
            benchmark::DoNotOptimize(overlapped_.data());
        }
        for (std::uint64_t i = 0; i < work.physics.moves; ++i) {
            stride_ = -stride_;  // back and forth on the spot
            benchmark::DoNotOptimize(controller_->move({stride_, -0.05f, 0.0f}));
        }
        for (std::uint64_t i = 0; i < work.paths; ++i) {
            const glm::vec3 from = target();
            benchmark::DoNotOptimize(surface_->findPath(from, target(), corners_));
        }
    }

private:
    const glm::vec3& target() { return targets_[next_++ % targets_.size()]; }

    sl::PhysicsWorld* physics_ = nullptr;
    sl::NavMeshSurface* surface_ = nullptr;
    sl::CharacterController* controller_ = nullptr;
    const sl::GameObject* eye_ = nullptr;
    std::vector<glm::vec3> targets_;
    std::size_t next_ = 0;
    float stride_ = 0.1f;
    std::array<std::string, 5> texts_;
    std::vector<sl::GameObject*> overlapped_;
    std::vector<glm::vec3> corners_;
};

// The level's frames with the bot playing beside the flat loop doing the frame's engine work;
// each batch of the loop does the work the frame before it asked for. The busiest levels, by
// BM_BotLevelFrame, are 3 (four soldiers in the open) and 25 (the zombie waves), about even.
void BM_BotLevelVsFlatLoop(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    BotLevelWorld world(level);
    FlatLevel flat(level);
    BotLevelWorld::Work before = world.work();
    BotLevelWorld::Work asked;
    bench::SideBySide sides("level", "flat");
    for (auto _ : state) {
        sides.run([&] { world.frame(); }, [&] { flat.run(asked); });
        const BotLevelWorld::Work after = world.work();
        asked.physics.rays = after.physics.rays - before.physics.rays;
        asked.physics.overlaps = after.physics.overlaps - before.physics.overlaps;
        asked.physics.moves = after.physics.moves - before.physics.moves;
        asked.physics.steps = after.physics.steps - before.physics.steps;
        asked.paths = after.paths - before.paths;
        before = after;
        if (world.ended()) {
            state.PauseTiming();
            world.restart();
            before = world.work();
            state.ResumeTiming();
        }
    }
    sides.report(state, 1.0);
    const double frames = static_cast<double>(state.iterations());
    const BotLevelWorld::Work total = world.work();
    state.counters["rays_per_frame"] = static_cast<double>(total.physics.rays) / frames;
    state.counters["moves_per_frame"] = static_cast<double>(total.physics.moves) / frames;
    state.counters["paths_per_frame"] = static_cast<double>(total.paths) / frames;
    state.counters["steps_per_frame"] = static_cast<double>(total.physics.steps) / frames;
}
BENCHMARK(BM_BotLevelVsFlatLoop)->Arg(3)->Arg(25);

}  // namespace
