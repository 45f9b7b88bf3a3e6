#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"

namespace {

namespace fs = std::filesystem;
namespace keys = game::keys;

// The game's whole catalogue: 88 keys.
std::vector<std::string_view> catalogue() {
    std::vector<std::string_view> all = {keys::kLevel,
                                         keys::kLevelUnlock,
                                         keys::kScore,
                                         keys::kRateUs,
                                         keys::kControl,
                                         keys::kSwordSelected,
                                         keys::kSword1Unlock,
                                         keys::kSword2Unlock,
                                         keys::kGrenade,
                                         keys::kGiveHealth,
                                         keys::kGiveBullets,
                                         keys::kGiveBullets1,
                                         keys::kNewBullets,
                                         keys::kPistol,
                                         keys::kM416,
                                         keys::kMp5,
                                         keys::kShotGun,
                                         keys::kSniper,
                                         keys::kEliteMissionPanel,
                                         keys::kRoyaleBattlePanel,
                                         keys::kCombatFieldPanel,
                                         keys::kWatchaddCoin,
                                         keys::kWatchaddHealth,
                                         keys::kWatchaddGrenade,
                                         keys::kWatchaddbullets,
                                         keys::kPlayerGiveAdd,
                                         keys::kPlayerGiveAmmo,
                                         keys::kSkipLevel,
                                         keys::kLastChestOpen};
    all.insert(all.end(), keys::kLevelFlags.begin(), keys::kLevelFlags.end());
    for (const keys::LayoutKeys& layout : keys::kLayout) {
        all.insert(all.end(), {layout.flag, layout.x, layout.y, layout.z});
    }
    return all;
}

using bench::QuietLog;

// A fresh folder under $TMPDIR (or /tmp), removed with it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "sl-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The game's store on a fresh file, holding every key of the catalogue.
class TempStore {
public:
    TempStore() {
        auto opened = sl::SqliteSettingsStore::open(dir_.path() / "settings.db", log_);
        if (!opened) throw std::runtime_error(opened.error());
        store_ = std::move(opened).value();
        for (const std::string_view key : catalogue()) store_->setInt(key, 42);
        store_->endFrame();
    }
    sl::SettingsStore& store() { return *store_; }

private:
    TempDir dir_;
    QuietLog log_;
    std::unique_ptr<sl::SqliteSettingsStore> store_;
};

// ---- Reads: the store beside a flat hash map of the same keys ----

void BM_StoreReadCatalogueKey(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore* store = &temp.store();
    benchmark::DoNotOptimize(store);  // read through the interface, as the game does
    const std::vector<std::string_view> keys = catalogue();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}
BENCHMARK(BM_StoreReadCatalogueKey);

void BM_FlatHashMapLookup(benchmark::State& state) {
    const std::vector<std::string_view> keys = catalogue();
    absl::flat_hash_map<std::string, int> map;
    for (const std::string_view key : keys) map.emplace(key, 42);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto it = map.find(absl::string_view(keys[i].data(), keys[i].size()));
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
        if (++i == keys.size()) i = 0;
    }
}
BENCHMARK(BM_FlatHashMapLookup);

// ---- A frame's commit: the store beside a raw transaction of the same rows ----

// Frame n changes the first `count` keys of the catalogue, ints and floats in turn.
void BM_StoreCommit(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore& store = temp.store();
    const std::vector<std::string_view> keys = catalogue();
    const auto count = static_cast<std::size_t>(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t k = 0; k < count; ++k) {
            if (k % 2 == 0) {
                store.setInt(keys[k], frame);
            } else {
                store.setFloat(keys[k], static_cast<float>(frame));
            }
        }
        store.endFrame();
    }
}
BENCHMARK(BM_StoreCommit)->Arg(1)->Arg(8)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same rows by hand: the same table without the kind rule, the same pragmas, prepared
// statements, one transaction; no change tracking and no checksum computed.
void BM_RawSqliteCommit(benchmark::State& state) {
    const TempDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir.path() / "raw.db").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open");
        return;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "PRAGMA wal_autocheckpoint = 256; PRAGMA journal_size_limit = 1048576;"
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
                 "value, checksum INTEGER NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
    sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
    sqlite3_prepare_v3(db,
                       "INSERT INTO settings (key, kind, value, checksum) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
                       "value = excluded.value, checksum = excluded.checksum",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    const std::vector<std::string_view> keys = catalogue();
    const auto writeFrame = [&](int frame, std::size_t count) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string_view kind = k % 2 == 0 ? "int" : "float";
            sqlite3_bind_text(upsert, 1, keys[k].data(), static_cast<int>(keys[k].size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
            if (k % 2 == 0) {
                sqlite3_bind_int(upsert, 3, frame);
            } else {
                sqlite3_bind_double(upsert, 3, static_cast<float>(frame));
            }
            sqlite3_bind_int64(upsert, 4, frame);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    };
    writeFrame(0, keys.size());
    const auto count = static_cast<std::size_t>(state.range(0));
    int frame = 0;
    for (auto _ : state) writeFrame(++frame, count);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteCommit)->Arg(1)->Arg(8)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_EndFrameNothingChanged(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore& store = temp.store();
    for (auto _ : state) {
        store.setInt(keys::kScore, 42);  // the same value: queues nothing
        store.endFrame();
    }
}
BENCHMARK(BM_EndFrameNothingChanged);

// A flush syncs fully: its cost is the disk's.
void BM_FlushOneChangedKey(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore& store = temp.store();
    int value = 0;
    for (auto _ : state) {
        store.setInt(keys::kLevel, ++value);
        store.flush();
    }
}
BENCHMARK(BM_FlushOneChangedKey)->Unit(benchmark::kMicrosecond);

}  // namespace
