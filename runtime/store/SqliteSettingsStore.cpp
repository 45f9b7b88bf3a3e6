#include "runtime/store/SqliteSettingsStore.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace sl {

namespace {

namespace fs = std::filesystem;

// Bumped when the table changes shape; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;

// `value` has no declared type, so SQLite keeps each value exactly as bound (no affinity).
constexpr const char* kCreateTable =
    "CREATE TABLE settings ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
    "value"
    ") WITHOUT ROWID";

struct Column {
    std::string_view name;
    std::string_view type;
    bool notNull;
    bool primaryKey;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", true, true},
    {"kind", "TEXT", true, false},
    {"value", "", false, false},
};

constexpr std::string_view kKindNames[] = {"int", "float", "string"};  // by SettingValue index

// Appends: g++ 12 warns falsely on "x" + std::string at -O3 (-Wrestrict).
std::string quoted(const fs::path& path) {
    std::string out(1, '"');
    out += path.native();
    out += '"';
    return out;
}

fs::path withSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

std::string errnoText() {
    return std::generic_category().message(errno);
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr ? std::string_view{}
                           : std::string_view(text, sqlite3_column_bytes(statement, column));
}

// Runs fixed SQL, handing each row to onRow until it returns false. Returns the SQLite code.
template <class OnRow>
int query(sqlite3* db, std::string_view sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    const Statement statement(raw);
    if (prepared != SQLITE_OK) return prepared;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!onRow(raw)) return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int execute(sqlite3* db, std::string_view sql) {
    return query(db, sql, [](sqlite3_stmt*) { return true; });
}

// ---- The lock that keeps a file to one store ----

struct LockId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const LockId&) const = default;
};

// flock() already refuses a second open file description in the same process, but the
// message would blame another process. Entries carry their pid: a child forked from a process
// holding a store inherits the table, and must ignore its parent's entries.
struct LockTable {
    std::mutex mutex;
    std::map<LockId, pid_t> held;
};
LockTable& lockTable() {
    static LockTable table;
    return table;
}

class HeldLock {
public:
    HeldLock() = default;
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() {
        if (fd_ < 0) return;
        {
            LockTable& table = lockTable();
            const std::lock_guard guard(table.mutex);
            const auto it = table.held.find(id_);
            if (it != table.held.end() && it->second == getpid()) table.held.erase(it);
        }
        ::close(fd_);  // releases the flock
    }

    Status acquire(const fs::path& file) {
        const fs::path lockPath = withSuffix(file, ".lock");
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return Error{"settings store: cannot create the lock file " + quoted(lockPath) + ": " +
                         errnoText()};
        }
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            const std::string reason = errnoText();
            ::close(fd);
            return Error{"settings store: cannot read the lock file " + quoted(lockPath) + ": " +
                         reason};
        }
        const LockId id{info.st_dev, info.st_ino};

        LockTable& table = lockTable();
        const std::lock_guard guard(table.mutex);
        const auto it = table.held.find(id);
        if (it != table.held.end() && it->second == getpid()) {
            ::close(fd);
            return Error{"settings store: " + quoted(file) + " is already open in this process"};
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool inUse = errno == EWOULDBLOCK;
            const std::string reason = errnoText();
            ::close(fd);
            if (inUse) {
                return Error{"settings store: " + quoted(file) +
                             " is in use by another process (it holds " + quoted(lockPath) + ")"};
            }
            return Error{"settings store: cannot lock " + quoted(lockPath) + ": " + reason};
        }
        table.held.insert_or_assign(id, getpid());
        fd_ = fd;
        id_ = id;
        return Status::success();
    }

private:
    int fd_ = -1;
    LockId id_{};
};

// ---- Opening and checking the file ----

struct Opened {
    Database db;
    SettingsMap values;
    std::string problem;   // empty when the file is open and loaded
    bool damaged = false;  // the file itself is unusable: move it aside and start afresh
};

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Opened failed(Opened opened, std::string problem, bool damaged) {
    // Closing must not fold the WAL into a file that is about to be moved aside as evidence.
    if (opened.db) sqlite3_db_config(opened.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    opened.db.reset();
    opened.problem = std::move(problem);
    opened.damaged = damaged;
    return opened;
}

Opened failedSqlite(Opened opened, int rc) {
    std::string problem = opened.db ? sqlite3_errmsg(opened.db.get()) : sqlite3_errstr(rc);
    return failed(std::move(opened), std::move(problem), isDamage(rc));
}

// A file with rows whose kind and value disagree was not written by this store.
std::string loadRows(sqlite3* db, SettingsMap& values, int& rc) {
    std::string problem;
    rc = query(db, "SELECT key, kind, value FROM settings", [&](sqlite3_stmt* row) {
        const std::string_view key = columnText(row, 0);
        const std::string_view kind = columnText(row, 1);
        const int type = sqlite3_column_type(row, 2);
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            problem = "a key that is not text";
        } else if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max()) {
                problem = "the int under \"" + std::string(key) + "\" is out of range";
            } else {
                values.emplace(key, SettingValue(static_cast<std::int32_t>(value)));
            }
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
            // SQLite stores a NaN as NULL.
            const float value = type == SQLITE_NULL
                                    ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>(sqlite3_column_double(row, 2));
            values.emplace(key, SettingValue(value));
        } else if (kind == "string" && type == SQLITE_TEXT) {
            values.emplace(key, SettingValue(std::string(columnText(row, 2))));
        } else {
            problem = "the row \"" + std::string(key) + "\" holds no valid " +
                      (kind.empty() ? std::string("kind") : std::string(kind) + " value");
        }
        return problem.empty();
    });
    return problem;
}

// Opens `file` read-write and loads it. The checks only read: a file found unusable is left
// byte for byte as it was. The file is switched to WAL only once it is known to be ours.
Opened openDatabase(const fs::path& file) {
    Opened opened;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    opened.db.reset(raw);
    if (rc != SQLITE_OK) {
        // An existing file that cannot be opened is unreadable; a missing one is a disk problem.
        std::error_code ec;
        const bool exists = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
        const bool unreadable = (rc & 0xff) == SQLITE_CANTOPEN && exists;
        Opened result = failedSqlite(std::move(opened), rc);
        result.damaged = result.damaged || unreadable;
        return result;
    }
    sqlite3* db = opened.db.get();
    if (sqlite3_db_readonly(db, "main") == 1) {
        return failed(std::move(opened), "the file is read-only", false);
    }

    std::string integrity;
    rc = query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        integrity = columnText(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    if (integrity != "ok") {
        return failed(std::move(opened), "integrity check: " + integrity, true);
    }

    int objects = 0;
    int version = 0;
    rc = query(db, "SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* row) {
        objects = sqlite3_column_int(row, 0);
        return false;
    });
    if (rc == SQLITE_OK) {
        rc = query(db, "PRAGMA user_version", [&](sqlite3_stmt* row) {
            version = sqlite3_column_int(row, 0);
            return false;
        });
    }
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    const bool fresh = objects == 0 && version == 0;

    if (!fresh) {
        if (version == 0) return failed(std::move(opened), "tables of another program", true);
        if (version != kSchemaVersion) {
            return failed(std::move(opened),
                          "schema version " + std::to_string(version) + ", this game reads " +
                              std::to_string(kSchemaVersion),
                          true);
        }
        std::size_t matching = 0;
        bool same = true;
        rc = query(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')",
                   [&](sqlite3_stmt* row) {
                       if (matching == std::size(kColumns)) return same = false;
                       const Column& want = kColumns[matching];
                       same = columnText(row, 0) == want.name && columnText(row, 1) == want.type &&
                              (sqlite3_column_int(row, 2) != 0) == want.notNull &&
                              (sqlite3_column_int(row, 3) != 0) == want.primaryKey;
                       ++matching;
                       return same;
                   });
        if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
        if (!same || matching != std::size(kColumns)) {
            return failed(std::move(opened), "no settings table of the expected shape", true);
        }
        const std::string problem = loadRows(db, opened.values, rc);
        if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
        if (!problem.empty()) return failed(std::move(opened), problem, true);
    }

    std::string journal;
    rc = query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* row) {
        journal = columnText(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    if (journal != "wal") {
        return failed(std::move(opened), "cannot switch to WAL (journal mode " + journal + ")",
                      false);
    }
    // FULL syncs the WAL at every commit, so a commit has reached the disk when it returns.
    rc = execute(db, "PRAGMA synchronous = FULL");
    if (rc == SQLITE_OK && fresh) {
        rc = execute(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = execute(db, kCreateTable);
        if (rc == SQLITE_OK)
            rc = execute(db, "PRAGMA user_version = " + std::to_string(kSchemaVersion));
        if (rc == SQLITE_OK) rc = execute(db, "COMMIT");
    }
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    return opened;
}

// Renames `file` and its -wal and -shm to the first "<file>.corrupt-<n>" free for all three.
// RENAME_NOREPLACE makes the no-overwrite promise hold even against a racing writer.
Result<fs::path> moveAside(const fs::path& file) {
    constexpr std::string_view kCompanions[] = {"-wal", "-shm"};
    const auto taken = [](const fs::path& path) {
        std::error_code ec;
        return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
    };
    for (int n = 1; n <= 10000; ++n) {
        const fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(n));
        if (taken(aside) ||
            std::any_of(std::begin(kCompanions), std::end(kCompanions),
                        [&](std::string_view s) { return taken(withSuffix(aside, s)); })) {
            continue;
        }
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) continue;
            return Error{"cannot rename it to " + quoted(aside) + ": " + errnoText()};
        }
        for (const std::string_view suffix : kCompanions) {
            const fs::path from = withSuffix(file, suffix);
            const fs::path to = withSuffix(aside, suffix);
            // A stale -wal left beside a fresh file would be replayed into it: stop here.
            if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0 &&
                errno != ENOENT) {
                return Error{"moved it to " + quoted(aside) + " but cannot move " + quoted(from) +
                             " to " + quoted(to) + ": " + errnoText()};
            }
        }
        return aside;
    }
    return Error{"no free name beside it"};
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Statement(raw);
}

}  // namespace

struct SqliteSettingsStore::Connection {
    HeldLock lock;  // declared first: released only after the database is closed
    Database db;
    Statement begin, commit, rollback, upsert, deleteOne, deleteEvery;

    // Runs a prepared statement to completion; on failure `error` gets SQLite's message.
    bool run(sqlite3_stmt* statement, std::string& error) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) error = sqlite3_errmsg(db.get());
        sqlite3_reset(statement);
        return rc == SQLITE_DONE;
    }
};

Result<std::unique_ptr<SqliteSettingsStore>> SqliteSettingsStore::open(const fs::path& file,
                                                                       Log& log) {
    // Only a file can be a store: a folder or a device named by mistake is refused, not moved.
    if (std::error_code ec; fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        return Error{"settings store: " + quoted(file) + " exists and is not a regular file"};
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            return Error{"settings store: cannot create the directory " +
                         quoted(file.parent_path()) + ": " + ec.message()};
        }
    }
    auto connection = std::make_unique<Connection>();
    if (Status locked = connection->lock.acquire(file); !locked) return Error{locked.error()};

    Opened opened = openDatabase(file);
    if (opened.damaged) {
        Result<fs::path> aside = moveAside(file);
        if (!aside) {
            return Error{"settings store: " + quoted(file) +
                         " is not a usable settings database (" + opened.problem +
                         ") and cannot be moved aside: " + aside.error()};
        }
        log.write("settings store: " + quoted(file) + " is not a usable settings database (" +
                  opened.problem + "); moved it to " + quoted(aside.value()) +
                  " and started with an empty store");
        opened = openDatabase(file);
    }
    if (!opened.problem.empty()) {
        return Error{"settings store: cannot open " + quoted(file) + ": " + opened.problem};
    }

    sqlite3* db = opened.db.get();
    connection->db = std::move(opened.db);
    connection->begin = prepare(db, "BEGIN IMMEDIATE");
    connection->commit = prepare(db, "COMMIT");
    connection->rollback = prepare(db, "ROLLBACK");
    connection->upsert = prepare(db,
                                 "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                                 "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
                                 "value = excluded.value");
    connection->deleteOne = prepare(db, "DELETE FROM settings WHERE key = ?1");
    connection->deleteEvery = prepare(db, "DELETE FROM settings");
    for (const Statement* statement :
         {&connection->begin, &connection->commit, &connection->rollback, &connection->upsert,
          &connection->deleteOne, &connection->deleteEvery}) {
        if (!*statement) {
            return Error{"settings store: cannot prepare statements for " + quoted(file) + ": " +
                         sqlite3_errmsg(db)};
        }
    }
    return std::unique_ptr<SqliteSettingsStore>(
        new SqliteSettingsStore(file, log, std::move(connection), std::move(opened.values)));
}

fs::path SqliteSettingsStore::defaultPath() {
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
        base = dataHome;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr) {
        base = fs::path(user->pw_dir) / ".local" / "share";
    }
    return base / "strikeline" / "settings.db";
}

SqliteSettingsStore::SqliteSettingsStore(fs::path file, Log& log,
                                         std::unique_ptr<Connection> connection, SettingsMap values)
    : MemorySettingsStore(std::move(values)),
      file_(std::move(file)),
      log_(log),
      connection_(std::move(connection)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    commit();
    if (hasPendingChanges()) {
        log_.write("settings store: closing " + quoted(file_) + " without its last changes (" +
                   lastCommitError_ + ")");
    }
}

// A frame changes a handful of keys, so a scan beats a set and never allocates once the
// vector has grown.
void SqliteSettingsStore::onWritten(const SettingsMap::value_type& entry) {
    if (std::find(dirty_.begin(), dirty_.end(), &entry) == dirty_.end()) dirty_.push_back(&entry);
}

void SqliteSettingsStore::onErasing(const SettingsMap::value_type& entry) {
    const auto dirty = std::find(dirty_.begin(), dirty_.end(), &entry);
    if (dirty != dirty_.end()) dirty_.erase(dirty);
    // A pending delete-all already removes the row from the file.
    if (!clearAll_) deleted_.emplace(entry.first);
}

void SqliteSettingsStore::onClearing() {
    if (values().empty() && !hasPendingChanges()) return;
    dirty_.clear();
    deleted_.clear();
    clearAll_ = true;
}

void SqliteSettingsStore::flush() {
    commit();
}

void SqliteSettingsStore::endFrame() {
    commit();
}

// Deletes go first, so a key deleted and then set again in one frame ends up set. The whole
// batch is idempotent, which makes retrying it after a failure safe.
Status SqliteSettingsStore::writePending() {
    Connection& c = *connection_;
    std::string error;
    bool ok = c.run(c.begin.get(), error);
    if (ok && clearAll_) ok = c.run(c.deleteEvery.get(), error);
    for (auto it = deleted_.begin(); ok && it != deleted_.end(); ++it) {
        sqlite3_bind_text(c.deleteOne.get(), 1, it->data(), static_cast<int>(it->size()),
                          SQLITE_STATIC);
        ok = c.run(c.deleteOne.get(), error);
    }
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const auto& [key, value] = **it;
        sqlite3_stmt* upsert = c.upsert.get();
        const std::string_view kind = kKindNames[value.index()];
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(upsert, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = c.run(upsert, error);
    }
    if (ok) ok = c.run(c.commit.get(), error);
    if (ok) return Status::success();
    if (sqlite3_get_autocommit(c.db.get()) == 0) {
        std::string ignored;
        c.run(c.rollback.get(), ignored);
    }
    return Error{error};
}

// Identical failures in a row are logged once: the store retries every frame.
void SqliteSettingsStore::commit() {
    if (!hasPendingChanges()) return;
    const Status written = writePending();
    if (!written) {
        if (written.error() != lastCommitError_) {
            log_.write("settings store: cannot save changes to " + quoted(file_) + " (" +
                       written.error() + "); they stay in memory and are saved at a later frame");
            lastCommitError_ = written.error();
        }
        return;
    }
    clearAll_ = false;
    dirty_.clear();
    deleted_.clear();
    if (!lastCommitError_.empty()) {
        log_.write("settings store: saved the held-back changes to " + quoted(file_));
        lastCommitError_.clear();
    }
}

}  // namespace sl
