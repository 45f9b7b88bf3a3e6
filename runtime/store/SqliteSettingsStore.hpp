#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "runtime/core/Result.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl {

// The durable store: one SQLite file (WAL mode, full sync), loaded whole into memory at open.
// Reads never touch the file. Writes change memory at once and are queued; endFrame() commits
// the queued changes in one transaction when there are any, and does nothing otherwise. A
// commit is durable when it returns, so a crash or kill loses at most the writes made since
// the last endFrame() or flush(), and never damages the file.
//
// Since every commit is durable, flush() and endFrame() do the same. A write that leaves a
// key exactly as it was queues nothing.
//
// A commit that fails is rolled back and logged (a failure repeating the last one is not
// logged again); the changes stay in memory and queued, and the next endFrame() or flush()
// tries again. Destroying the store commits what is queued.
//
// One store per file: the store holds an exclusive lock on "<file>.lock" for its whole life,
// and a second open of the same file, from this process or another, is refused.
class SqliteSettingsStore : public MemorySettingsStore {
public:
    // Opens or creates `file`, creating its directory. A file that is not a settings database
    // of this game (not SQLite, another schema, a failed integrity check, a bad row) is renamed
    // to "<file>.corrupt-<n>" (its -wal and -shm alongside) with the first n that overwrites
    // nothing; the log names both paths and the store starts empty. Errors: the path exists but
    // is not a regular file (a folder is never moved aside), the file is in use,
    // the directory cannot be created, the file is read-only, or no fresh store can be made.
    // REQUIRES: `log` outlives the store.
    [[nodiscard]] static Result<std::unique_ptr<SqliteSettingsStore>> open(
        const std::filesystem::path& file, Log& log);

    // $XDG_DATA_HOME/strikeline/settings.db, or ~/.local/share/strikeline/settings.db when
    // XDG_DATA_HOME is unset, empty or relative.
    static std::filesystem::path defaultPath();

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    void flush() override;
    void endFrame() override;

    // True while changes wait for a commit (none made yet, or the last one failed).
    bool hasPendingChanges() const { return clearAll_ || !dirty_.empty() || !deleted_.empty(); }
    const std::filesystem::path& file() const { return file_; }

private:
    struct Connection;  // the lock, the database and its prepared statements

    SqliteSettingsStore(std::filesystem::path file, Log& log,
                        std::unique_ptr<Connection> connection, SettingsMap values);
    void onWritten(const SettingsMap::value_type& entry) override;
    void onErasing(const SettingsMap::value_type& entry) override;
    void onClearing() override;
    void commit();
    [[nodiscard]] Status writePending();

    std::filesystem::path file_;
    Log& log_;
    std::unique_ptr<Connection> connection_;

    std::vector<const SettingsMap::value_type*> dirty_;  // entries to write, each once
    std::unordered_set<std::string, SettingKeyHash, std::equal_to<>> deleted_;  // keys to delete
    bool clearAll_ = false;        // delete every row before the writes above
    std::string lastCommitError_;  // empty while commits succeed; stops repeating log lines
};

}  // namespace sl
