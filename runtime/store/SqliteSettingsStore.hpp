#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Result.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl {

// The durable store: one SQLite file in WAL mode, loaded whole into memory at open. Reads
// never touch the file. Writes change memory at once and are queued; endFrame() commits the
// queued changes in one transaction when there are any, and does nothing otherwise.
//
// Durability: a frame's commit is written to the WAL without a sync (synchronous=NORMAL), so
// a killed or crashed process loses at most the writes since the last endFrame(), and never
// damages the file; a power loss may also roll back the commits since the last flush().
// flush() commits with a full sync (or syncs what earlier commits left unsynced), so it is
// durable against a power loss when it returns. The WAL is checkpointed every few hundred
// kilobytes and kept to a bounded size on the disk.
//
// A commit that fails is rolled back and logged (a failure repeating the last one is not
// logged again); the changes stay in memory and queued, and the next endFrame() or flush()
// tries again. While commits fail, saving() is kFailing and savingNotice() tells the player.
// A commit that finds the disk full truncates the WAL, to give back the space it holds, and
// tries once more before it counts as failed. Destroying the store commits what is queued.
//
// A file-size limit (RLIMIT_FSIZE) would kill the process with SIGXFSZ at the first write
// beyond it: opening a store sets SIGXFSZ to be ignored unless the program handles it already,
// and the failed write counts as a full disk.
//
// Each row carries a checksum of its key, kind and value, checked at load, so damage inside a
// value that SQLite's own checks cannot see is found. Files of the first schema (no checksum)
// are read and migrated in one transaction.
//
// One store per file: the store holds an exclusive lock on "<file>.lock" for its whole life,
// and a second open of the same file, from this process or another, is refused.
class SqliteSettingsStore : public SettingsStore {
public:
    // Opens or creates `file`, creating its directory. A file that is not a settings database
    // of this game (not SQLite, another schema, a failed integrity check, a bad row or
    // checksum) is damage: its -wal and -shm and then the file are renamed to
    // "<file>.corrupt-<n>..." with the first n that overwrites nothing, and the store starts
    // empty; once the fresh store is open, one log line names both paths and the reason.
    // Errors, with the system's reason: the file is in use, the path is not a regular file (a
    // folder is never moved aside), the directory cannot be made or written, the file is
    // read-only, the disk is full.
    // REQUIRES: `log` outlives the store.
    [[nodiscard]] static Result<std::unique_ptr<SqliteSettingsStore>> open(
        const std::filesystem::path& file, Log& log);

    // The game's store: open(file), or, when the environment keeps the file from opening (a
    // read-only file or folder, a full disk, a folder in place of the file), a memory store
    // holding what could be read of the file, whose saving() is kMemoryOnly and whose notice
    // says that progress will not be saved; the log says why. Refused only when another
    // store holds the file.
    [[nodiscard]] static Result<std::unique_ptr<SettingsStore>> openOrMemory(
        const std::filesystem::path& file, Log& log);

    // $XDG_DATA_HOME/strikeline/settings.db, or ~/.local/share/strikeline/settings.db when
    // XDG_DATA_HOME is unset, empty or relative.
    static std::filesystem::path defaultPath();

    // The checksum stored with a row: of its key, its kind and its value (a NaN as the one NaN
    // SQLite gives back).
    static std::int64_t rowChecksum(std::string_view key, const SettingValue& value);

    ~SqliteSettingsStore() override;

    void flush() override;
    void endFrame() override;
    Saving saving() const override {
        return lastCommitError_.empty() ? Saving::kWorking : Saving::kFailing;
    }
    std::string_view savingNotice() const override { return notice_; }

    // True while changes wait for a commit (none made yet, or the last one failed).
    bool hasPendingChanges() const { return clearAll_ || !dirty_.empty(); }
    // Why the last commit failed; empty while commits succeed.
    const std::string& lastCommitError() const { return lastCommitError_; }
    const std::filesystem::path& file() const { return file_; }
    // Called after each commit that wrote changes (`flushed` false) and after each flush()
    // that made every write durable (true): where the file reaches lasting storage only when
    // copied (a browser page's IndexedDB), the copy starts from here.
    void setAfterCommit(std::function<void(bool flushed)> hook) { afterCommit_ = std::move(hook); }

private:
    struct Connection;  // the lock, the database and its prepared statements
    struct Opening;     // the outcome of an open: a store, or why not and whether to fall back

    SqliteSettingsStore(std::filesystem::path file, Log& log,
                        std::unique_ptr<Connection> connection);
    static Opening openFile(const std::filesystem::path& file, Log& log);
    void onChanged(std::uint32_t index) override;
    void onClearing() override;
    void commit(bool durable);
    [[nodiscard]] Status writePending(bool durable, bool& outOfRoom);

    std::filesystem::path file_;
    Log& log_;
    std::unique_ptr<Connection> connection_;

    std::vector<std::uint32_t> dirty_;   // slots to write or delete, each once
    std::vector<std::uint8_t> isDirty_;  // by slot: already in dirty_
    bool clearAll_ = false;              // delete every row before the writes above
    bool unsynced_ = false;              // a commit since the last full sync
    std::string lastCommitError_;        // empty while commits succeed; stops repeating lines
    std::string notice_;                 // for the player while commits fail
    std::function<void(bool)> afterCommit_;
};

}  // namespace sl
