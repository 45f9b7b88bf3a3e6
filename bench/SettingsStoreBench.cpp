#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/platform/Log.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"

namespace {

namespace fs = std::filesystem;

// Keys as the game reads them: short, and one longer than the string's inline buffer.
constexpr std::string_view kKeys[] = {"score", "EliteMissionPanel"};

class QuietLog : public sl::Log {
public:
    void write(std::string_view) override {}
};

// A store on a fresh file under $TMPDIR (or /tmp), removed with it.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "sl-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        auto opened = sl::SqliteSettingsStore::open(dir_ / "settings.db", log_);
        if (!opened) throw std::runtime_error(opened.error());
        store_ = std::move(opened).value();
    }
    ~TempStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    sl::SettingsStore& store() { return *store_; }

private:
    fs::path dir_;
    QuietLog log_;
    std::unique_ptr<sl::SqliteSettingsStore> store_;
};

// A store of about the game's size: the catalogue has some eighty keys.
void fill(sl::SettingsStore& store) {
    for (int i = 0; i < 80; ++i) store.setInt("filler" + std::to_string(i), i);
    for (const std::string_view key : kKeys) store.setInt(key, 42);
    store.endFrame();
}

void BM_StoreGetInt(benchmark::State& state) {
    TempStore temp;
    fill(temp.store());
    sl::SettingsStore* store = &temp.store();
    benchmark::DoNotOptimize(store);  // keep the call virtual, as the game makes it
    const std::string_view key = kKeys[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key));
}
BENCHMARK(BM_StoreGetInt)->Arg(0)->Arg(1);

void BM_PlainMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 80; ++i) map.emplace("filler" + std::to_string(i), i);
    for (const std::string_view key : kKeys) map.emplace(key, 42);
    const std::string_view key = kKeys[state.range(0)];
    for (auto _ : state) {
        const auto it = map.find(std::string(key));
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}
BENCHMARK(BM_PlainMapLookup)->Arg(0)->Arg(1);

// The strictest baseline: the key is already a std::string, so only hashing and comparing
// are measured.
void BM_PlainMapLookupPrebuiltKey(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 80; ++i) map.emplace("filler" + std::to_string(i), i);
    for (const std::string_view key : kKeys) map.emplace(key, 42);
    const std::string key(kKeys[state.range(0)]);
    for (auto _ : state) {
        const auto it = map.find(key);
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}
BENCHMARK(BM_PlainMapLookupPrebuiltKey)->Arg(0)->Arg(1);

void BM_EndFrameFourChangedKeys(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore& store = temp.store();
    fill(store);
    int value = 0;
    for (auto _ : state) {
        ++value;
        store.setInt("score", value);
        store.setInt("grenade", value);
        store.setFloat("FireX", static_cast<float>(value));
        store.setString("Customized1", value % 2 == 0 ? "true" : "false");
        store.endFrame();
    }
}
BENCHMARK(BM_EndFrameFourChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_EndFrameNothingChanged(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore& store = temp.store();
    fill(store);
    for (auto _ : state) {
        store.setInt("score", 42);  // the same value: queues nothing
        store.endFrame();
    }
}
BENCHMARK(BM_EndFrameNothingChanged);

void BM_FlushOneChangedKey(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore& store = temp.store();
    fill(store);
    int value = 0;
    for (auto _ : state) {
        store.setInt("level", ++value);
        store.flush();
    }
}
BENCHMARK(BM_FlushOneChangedKey)->Unit(benchmark::kMicrosecond);

}  // namespace
