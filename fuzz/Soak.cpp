// The soak: random play over every scene for many frames, with the game's invariants checked
// after every frame. Each run is a child process over one store file that ends abruptly at a
// random frame (no flush, no teardown: a killed game) and the next run reopens the store.
//
//     sl_soak --frames N [--seed S] [--runs R]
//
// Input per frame, at random: a click of a shown button, pointer drags, keys, a host call-back
// (a pending reward reported, or arbitrary text to any call-back), a scene change. Invariants:
// coins (score) never negative after a main-menu frame, grenades never negative after a
// level frame, exactly one bridge, no reference to a destroyed object reads as live, no
// routine of an object that is gone or being unloaded runs.

#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "FuzzWorld.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/core/Routine.hpp"
#include "runtime/core/TypeTable.hpp"
#include "runtime/ui/Button.hpp"

namespace {

using sl::GameObject;

int g_failures = 0;
std::map<std::string, std::uint64_t> g_sceneFrames;  // frames begun in each scene
std::uint64_t g_frame = 0;
std::uint64_t g_probeRuns = 0;  // resumptions of the probes' routines

void fail(const std::string& what) {
    if (g_failures < 20) std::cerr << "frame " << g_frame << ": " << what << '\n';
    ++g_failures;
}

// Placed in each scene the soak sees: its routine checks, whenever it runs, that its object is
// alive and its scene is not being unloaded. The routine holds only a weak reference, never the
// component, so a routine that outlived its object reports instead of reading freed memory.
class SoakProbe : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "SoakProbe";
    static void describe(sl::TypeTable<SoakProbe>&) {}

protected:
    void onFirstFrame() override {
        startRoutine("watch", watch(sl::Ref<GameObject>(&gameObject())));
    }

private:
    static sl::Routine watch(sl::Ref<GameObject> self) {
        while (true) {
            co_await sl::nextFrame();
            ++g_probeRuns;
            if (!self) {
                fail("a routine of a destroyed object ran");
                co_return;
            }
            if (self->scene() == nullptr || self->scene()->unloading())
                fail("a routine of an unloaded scene ran");
        }
    }
};

void collect(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (const auto& c : o.children()) collect(*c, out);
}

std::vector<GameObject*> allObjects(sl::Runtime& rt) {
    std::vector<GameObject*> out;
    for (const auto& r : rt.survivors().roots()) collect(*r, out);
    for (const auto& r : rt.activeScene()->roots()) collect(*r, out);
    return out;
}

const char* const kScenes[] = {"Splash", "MainMenu", "LoadingScene", "GamePlay", "KitYard"};
const char* const kCallBacks[] = {"RewardCallBack", "PlatformChangeCallBack", "PAChangeCallBack",
                                  "AgeTextCallBack"};

std::string randomText(std::mt19937_64& rng) {
    static const char* const kTexts[] = {"",
                                         ",,,",
                                         "24,RandomRewardCallBack,DeductionMoney",
                                         "-1",
                                         "x,y,z,w",
                                         "GooglePlay",
                                         "https://example.invalid",
                                         "\xff\xfe",
                                         "12+"};
    std::string text = kTexts[rng() % std::size(kTexts)];
    const int extra = static_cast<int>(rng() % 8);
    for (int i = 0; i < extra; ++i) text += static_cast<char>(rng() % 256);
    return text;
}

// One run of `frames` frames over `storeFile`; returns the failures seen.
int runOnce(std::uint64_t seed, std::uint64_t frames, const std::filesystem::path& storeFile) {
    std::mt19937_64 rng(seed);
    auto session = sl::fuzz::openSession("Splash", storeFile);
    sl::Runtime& rt = session->runtime();
    sl::InputQueue& input = rt.inputQueue();
    std::vector<sl::Ref<GameObject>> held;
    std::vector<GameObject*> live;
    const sl::Scene* probed = nullptr;
    int levelFrames = 0;  // frames run in the level since it was entered
    for (std::uint64_t f = 0; f < frames; ++f) {
        ++g_frame;
        ++g_sceneFrames[rt.activeScene()->name()];
        if (rt.activeScene() != probed) {
            probed = rt.activeScene();
            rt.createObject("SoakProbe", nullptr).addComponent<SoakProbe>();
        }
        const unsigned roll = static_cast<unsigned>(rng() % 1000);
        if (roll < 60) {
            std::vector<sl::Button*> shown;
            for (GameObject* o : allObjects(rt))
                if (auto* b = o->getComponent<sl::Button>(); b && o->activeInHierarchy())
                    shown.push_back(b);
            if (!shown.empty()) (void)shown[rng() % shown.size()]->click();
        } else if (roll < 120) {
            const int p = static_cast<int>(rng() % 2);
            const glm::vec2 at(static_cast<float>(rng() % 1280), static_cast<float>(rng() % 720));
            switch (rng() % 3) {
                case 0:
                    (void)input.pointerDown(p, at);
                    break;
                case 1:
                    (void)input.pointerMove(p, at);
                    break;
                default:
                    (void)input.pointerUp(p);
                    break;
            }
        } else if (roll < 170) {
            const int code = static_cast<int>(rng() % 128);
            if (rng() % 2)
                input.pressKey(code);
            else
                input.releaseKey(code);
        } else if (roll < 185) {
            if (rng() % 2)
                (void)session->host().reward();
            else
                session->host().send(kCallBacks[rng() % 4], randomText(rng));
        } else if (roll < 187) {
            rt.loadScene(kScenes[rng() % std::size(kScenes)]);
        }
        if (f % 50 == 0) {
            live = allObjects(rt);
            if (!live.empty()) {
                if (held.size() >= 64) held.erase(held.begin());
                held.emplace_back(live[rng() % live.size()]);
            }
        }

        session->frame(sl::fuzz::kFps);

        const std::string& scene = rt.activeScene()->name();
        levelFrames = scene == "GamePlay" ? levelFrames + 1 : 0;
        if (scene == "MainMenu" && session->store().getInt(game::keys::kScore) < 0)
            fail("coins negative after a main-menu frame");
        // A throw needs a stored grenade, and the level stores 0 for anything below 0.
        const int grenades = session->store().getInt(game::keys::kGrenade);
        if (scene == "GamePlay" && levelFrames > 1 && grenades < 0)
            fail("grenades negative after a level frame (" + std::to_string(grenades) + ")");
        live = allObjects(rt);
        int bridges = 0;
        for (GameObject* o : live)
            if (o->getComponent<game::AdMander>()) ++bridges;
        if (bridges != 1) fail("bridges: " + std::to_string(bridges) + " in " + scene);
        const std::unordered_set<GameObject*> alive(live.begin(), live.end());
        for (const auto& ref : held)
            if (GameObject* o = ref.get(); o && !alive.contains(o))
                fail("a reference to a destroyed object reads as live");
    }
    for (const auto& [name, count] : g_sceneFrames)
        std::cout << "  " << name << ": " << count << " frames\n";
    std::cout << "  probe routine runs: " << g_probeRuns << ", references held: " << held.size()
              << '\n';
    return g_failures;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Random play over every scene with the game's invariants checked every frame"};
    std::uint64_t frames = 100'000;
    std::uint64_t seed = 1;
    int runs = 10;
    app.add_option("--frames", frames, "frames in all")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "random seed");
    app.add_option("--runs", runs, "runs; the store is killed and reopened between them")
        ->check(CLI::Range(1, 100000));
    CLI11_PARSE(app, argc, argv);

    (void)sl::fuzz::content();
    (void)sl::typeOf<SoakProbe>();
    std::string dir = (std::filesystem::temp_directory_path() / "strikeline-soak-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::cerr << "cannot create a temporary folder\n";
        return 2;
    }
    const std::filesystem::path store = std::filesystem::path(dir) / "settings.db";
    int failedRuns = 0;
    std::uint64_t done = 0;
    for (int r = 0; r < runs; ++r) {
        const std::uint64_t share = frames / runs + (static_cast<std::uint64_t>(r) < frames % runs);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            g_frame = done;
            const int failures = runOnce(seed * 7919 + static_cast<std::uint64_t>(r), share, store);
            std::fflush(nullptr);
            _exit(failures == 0 ? 0 : 1);  // killed: no flush, no teardown
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            ++failedRuns;
            std::cerr << "run " << r << " failed (status " << status << ")\n";
        }
        done += share;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::cout << "soak: " << done << " frames in " << runs << " runs, " << failedRuns
              << " failed\n";
    return failedRuns == 0 ? 0 : 1;
}
