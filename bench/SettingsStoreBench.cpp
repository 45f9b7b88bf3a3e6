/*
 * Times the settings store against simpler equivalents: key reads beside a flat hash map, and a
 * frame's commit beside hand-written SQLite statements. Both comparisons go through SideBySide,
 * which alternates the sides and reports CPU time per operation and their ratio; the last two
 * benchmarks time the store alone with the library's own clock. Each benchmark builds its own
 * TempStore, filled with the catalogue before timing starts, so timed writes land on keys that
 * already exist.
 */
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
#include "SideBySide.hpp"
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
    // Each layout entry adds four keys after the 29 named above and the level flags. The order
    // matters to the commit benchmark, which takes the first keys by index.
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
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and
        // the path is taken only once it has succeeded.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program.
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
        // BM_EndFrameNothingChanged relies on this 42. Ending the frame here keeps the fill's
        // writes out of the first timed frame.
        for (const std::string_view key : catalogue()) store_->setInt(key, 42);
        store_->endFrame();
    }
    sl::SettingsStore& store() { return *store_; }

private:
    // Members are destroyed in reverse order, so the store goes first, while its log and the
    // folder holding its file still exist.
    TempDir dir_;
    QuietLog log_;
    std::unique_ptr<sl::SqliteSettingsStore> store_;
};

// ---- Reads: the store beside a flat hash map of the same keys ----

// A batch reads every key of the catalogue 16 times, in the same order on both sides.
void BM_StoreReadVsFlatHashMap(benchmark::State& state) {
    constexpr int kPasses = 16;
    TempStore temp;
    const sl::SettingsStore& store = temp.store();  // reads are inline, as in the game
    const std::vector<std::string_view> keys = catalogue();
    absl::flat_hash_map<std::string, int> map;
    for (const std::string_view key : keys) map.emplace(key, 42);
    const auto readStore = [&] {
        for (int pass = 0; pass < kPasses; ++pass)
            for (const std::string_view key : keys) benchmark::DoNotOptimize(store.getInt(key));
    };
    const auto readMap = [&] {
        for (int pass = 0; pass < kPasses; ++pass) {
            for (const std::string_view key : keys) {
                // The map owns std::string keys but can be searched by view, so a lookup builds no
                // temporary string. The view is made by hand because absl::string_view can be a
                // type of its own, distinct from std::string_view.
                const auto it = map.find(absl::string_view(key.data(), key.size()));
                benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
            }
        }
    };
    bench::SideBySide sides("store", "map");
    for (auto _ : state) sides.run(readStore, readMap);
    // 16 passes over 88 keys make 1408 reads a batch, so the counters come out in nanoseconds per
    // read.
    sides.report(state, static_cast<double>(kPasses * keys.size()));
}
BENCHMARK(BM_StoreReadVsFlatHashMap);

// ---- A frame's commit: the store beside a raw transaction of the same rows ----

// The same rows by hand: the same table without the kind rule, the same pragmas, prepared
// statements, one transaction; no change tracking and no checksum computed.
class RawSqlite {
public:
    RawSqlite() {
        if (sqlite3_open((dir_.path() / "raw.db").c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open the raw database");
        sqlite3_exec(db_,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                     "PRAGMA wal_autocheckpoint = 256; PRAGMA journal_size_limit = 1048576;"
                     "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
                     "value, checksum INTEGER NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The
        // persistent flag tells SQLite that the statement will be kept and reused.
        sqlite3_prepare_v3(db_, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr);
        sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit_, nullptr);
        sqlite3_prepare_v3(
            db_,
            "INSERT INTO settings (key, kind, value, checksum) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
            "value = excluded.value, checksum = excluded.checksum",
            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        // Inserts a row for every key up front, so that timed frames take the ON CONFLICT update
        // path, just as the store overwrites existing keys.
        writeFrame(0, keys_.size());
    }
    ~RawSqlite() {
        // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while one is
        // left. The folder is removed after this body, once the connection is closed.
        sqlite3_finalize(begin_);
        sqlite3_finalize(commit_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection a second time.
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // Frame `frame`'s values of the first `count` keys, ints and floats in turn, in one
    // transaction.
    void writeFrame(int frame, std::size_t count) {
        sqlite3_step(begin_);
        sqlite3_reset(begin_);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string_view kind = k % 2 == 0 ? "int" : "float";
            // SQLITE_STATIC makes SQLite use the bytes without copying them, so they must stay
            // valid until the statement has run. Lengths are passed because a string_view need not
            // end in a zero byte.
            sqlite3_bind_text(upsert_, 1, keys_[k].data(), static_cast<int>(keys_[k].size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 2, kind.data(), static_cast<int>(kind.size()),
                              SQLITE_STATIC);
            // Frame 7 binds the integer 7 for key 0 and the real 7.0 for key 1, matching setInt
            // and setFloat on the store's side.
            if (k % 2 == 0) {
                sqlite3_bind_int(upsert_, 3, frame);
            } else {
                sqlite3_bind_double(upsert_, 3, static_cast<float>(frame));
            }
            sqlite3_bind_int64(upsert_, 4, frame);
            sqlite3_step(upsert_);
            // A stepped statement must be reset before its parameters can be bound again for the
            // next key.
            sqlite3_reset(upsert_);
        }
        sqlite3_step(commit_);
        sqlite3_reset(commit_);
    }

private:
    const TempDir dir_;
    const std::vector<std::string_view> keys_ = catalogue();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

// Frame n changes the first `count` keys of the catalogue, ints and floats in turn, and ends;
// the raw side writes the same rows. A batch is one frame.
void BM_StoreCommitVsRawSqlite(benchmark::State& state) {
    TempStore temp;
    sl::SettingsStore& store = temp.store();
    RawSqlite raw;
    const std::vector<std::string_view> keys = catalogue();
    // Keys are indexed without a check, so the count must not exceed the catalogue's size; the
    // largest argument registered is 60.
    const auto count = static_cast<std::size_t>(state.range(0));
    int frame = 0;
    const auto storeFrame = [&] {
        for (std::size_t k = 0; k < count; ++k) {
            if (k % 2 == 0) {
                store.setInt(keys[k], frame);
            } else {
                store.setFloat(keys[k], static_cast<float>(frame));
            }
        }
        store.endFrame();
    };
    const auto rawFrame = [&] { raw.writeFrame(frame, count); };
    bench::SideBySide sides("store", "raw");
    for (auto _ : state) {
        // Advanced once before the pair, so both sides write the same number and it differs from
        // the previous frame's. With a constant number the store would have nothing to commit
        // after the first frame.
        ++frame;
        sides.run(storeFrame, rawFrame);
    }
    // One operation per batch: the counters are nanoseconds per frame, not per key, whatever the
    // count.
    sides.report(state, 1.0);
}
BENCHMARK(BM_StoreCommitVsRawSqlite)->Arg(1)->Arg(8)->Arg(60)->Unit(benchmark::kMicrosecond);

// The cost of a frame that sets a key but changes nothing. TempStore has already stored 42 under
// this key, so even the first iteration has nothing to commit.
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
        // Counting up gives each flush a value unlike the last. Reaching the fill's 42 is a change
        // too, as the key then holds 41.
        store.setInt(keys::kLevel, ++value);
        store.flush();
    }
}
BENCHMARK(BM_FlushOneChangedKey)->Unit(benchmark::kMicrosecond);

}  // namespace
