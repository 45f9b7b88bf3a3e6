#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "session/Boot.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kCopies = 64;  // per timed batch

// An empty scene with the content's templates; the main menu's level button is the template.
class TemplateWorld {
public:
    TemplateWorld() {
        auto content = sl::session::loadGameContent(sl::defaultContentDir());
        if (!content) {
            std::fprintf(stderr, "%s\n", content.error().c_str());
            std::abort();
        }
        sl::SceneCatalogue scenes;
        scenes.add("Empty", [](sl::Runtime&, sl::Scene&) {});
        runtime_ = sl::session::bootGame(services_.services(), content.value(), std::move(scenes));
        runtime_->launch();
        runtime_->frame(kDt);
    }
    sl::Runtime& runtime() { return *runtime_; }

    // Destroys the batch (untimed) so that every batch starts from the same world.
    void clear(benchmark::State& state, std::vector<sl::GameObject*>& made) {
        state.PauseTiming();
        for (sl::GameObject* o : made) runtime_->destroy(*o);
        made.clear();
        runtime_->frame(kDt);
        state.ResumeTiming();
    }

private:
    bench::QuietServices services_;
    std::unique_ptr<sl::Runtime> runtime_;
};

// A level button (five objects: the button, its label and lock) from its template, by name.
void BM_InstantiateTemplate(benchmark::State& state) {
    TemplateWorld world;
    sl::Runtime& rt = world.runtime();
    const sl::TemplateRef button{"levelButton"};
    std::vector<sl::GameObject*> made;
    made.reserve(kCopies);
    for (auto _ : state) {
        for (int i = 0; i < kCopies; ++i)
            made.push_back(rt.instantiate(button, glm::vec3(static_cast<float>(i), 0.0f, 0.0f)));
        world.clear(state, made);
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
}
BENCHMARK(BM_InstantiateTemplate);

// The same tree copied from a switched-off object of the scene, then switched on.
void BM_InstantiateSwitchedOffObject(benchmark::State& state) {
    TemplateWorld world;
    sl::Runtime& rt = world.runtime();
    sl::GameObject* original = rt.instantiate(sl::TemplateRef{"levelButton"}, glm::vec3(0.0f));
    original->setActive(false);
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    std::vector<sl::GameObject*> made;
    made.reserve(kCopies);
    for (auto _ : state) {
        for (int i = 0; i < kCopies; ++i) {
            sl::GameObject& copy =
                rt.instantiate(*original, glm::vec3(static_cast<float>(i), 0.0f, 0.0f), none);
            copy.setActive(true);  // as the template's copy starts
            made.push_back(&copy);
        }
        world.clear(state, made);
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
}
BENCHMARK(BM_InstantiateSwitchedOffObject);

}  // namespace
