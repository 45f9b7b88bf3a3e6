#include "runtime/store/SqliteSettingsStore.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "runtime/platform/Fnv1a.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace sl {

namespace {

namespace fs = std::filesystem;

// The schema this store writes. Version 1 (no checksum, the kind rule as an IN list, which
// costs two temporary b-trees per written row) is read and migrated.
constexpr int kSchemaVersion = 2;
constexpr std::string_view kCreateTable =
    "CREATE TABLE settings ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind = 'int' OR kind = 'float' OR kind = 'string'), "
    "value, "
    "checksum INTEGER NOT NULL"
    ") WITHOUT ROWID";
constexpr std::string_view kCreateTableV1 =
    "CREATE TABLE settings ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
    "value"
    ") WITHOUT ROWID";
// `value` has no declared type, so SQLite keeps each value exactly as bound (no affinity).

// The WAL is checkpointed once it holds this many pages (of 4 KiB), and a checkpoint cuts it
// back to at most this many bytes, so it never grows without bound on a small disk.
constexpr int kCheckpointPages = 256;
constexpr int kWalSizeLimit = 1024 * 1024;

constexpr std::string_view kKindNames[] = {"int", "float", "string"};  // by SettingValue index
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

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

std::string systemText(int error) {
    return std::generic_category().message(error);
}

std::string errnoText() {
    return systemText(errno);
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

// ---- Errors: the environment's, or the file's ----

// A failure of the machine rather than of the file's contents: the file is not to blame and is
// never moved aside for it.
bool isEnvironment(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_NOLFS:
            return true;
        default:
            return false;
    }
}

// SIGXFSZ comes with every write that a file-size limit refuses; SQLite reports such a write
// as a plain I/O error, and its errno is often gone by then. Reset before each operation.
volatile std::sig_atomic_t fileSizeSignals = 0;

extern "C" void countFileSizeSignal(int) {
    fileSizeSignals = 1;
}

// The process would die at the first write beyond a file-size limit: note the signal
// instead (unless the program handles it already), so the write fails with EFBIG.
void catchFileSizeSignal() {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0) return;
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN &&
        current.sa_handler != countFileSizeSignal) {
        return;
    }
    struct sigaction counting {};
    counting.sa_handler = countFileSizeSignal;
    counting.sa_flags = SA_RESTART;
    sigemptyset(&counting.sa_mask);
    sigaction(SIGXFSZ, &counting, nullptr);
}

bool sizeLimitHit(int systemError) {
    return systemError == EFBIG || fileSizeSignals != 0;
}

// A write that failed for want of room: a full disk, a quota, or a file-size limit.
bool isOutOfRoom(int rc, int systemError) {
    return (rc & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT ||
           (isEnvironment(rc) && sizeLimitHit(systemError));
}

// SQLite's words, with the system's reason when there is one ("disk I/O error" alone names
// nothing a person can act on).
std::string describe(sqlite3* db, int rc) {
    const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (isOutOfRoom(rc, systemError)) {
        return sizeLimitHit(systemError)
                   ? "the file has reached this system's size limit (" + systemText(EFBIG) + ")"
                   : "the disk is full";
    }
    if ((rc & 0xff) == SQLITE_READONLY) return "the file or its folder cannot be written";
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (systemError != 0 && isEnvironment(rc)) text += " (" + systemText(systemError) + ")";
    return text;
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

struct LockFailure {
    std::string message;
    bool inUse = false;  // another store holds it; otherwise the environment is to blame
};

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

    // Empty on success.
    LockFailure acquire(const fs::path& file) {
        const fs::path lockPath = withSuffix(file, ".lock");
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return {"cannot create the lock file " + quoted(lockPath) + ": " + errnoText()};
        }
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            const std::string reason = errnoText();
            ::close(fd);
            return {"cannot read the lock file " + quoted(lockPath) + ": " + reason};
        }
        const LockId id{info.st_dev, info.st_ino};

        LockTable& table = lockTable();
        const std::lock_guard guard(table.mutex);
        const auto it = table.held.find(id);
        if (it != table.held.end() && it->second == getpid()) {
            ::close(fd);
            return {quoted(file) + " is already open in this process", true};
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool inUse = errno == EWOULDBLOCK;
            const std::string reason = errnoText();
            ::close(fd);
            if (inUse) {
                return {quoted(file) + " is in use by another process (it holds " +
                            quoted(lockPath) + ")",
                        true};
            }
            return {"cannot lock " + quoted(lockPath) + ": " + reason};
        }
        table.held.insert_or_assign(id, getpid());
        fd_ = fd;
        id_ = id;
        return {};
    }

private:
    int fd_ = -1;
    LockId id_{};
};

// ---- Checksums ----

// ---- Opening and checking the file ----

using Rows = std::vector<std::pair<std::string, SettingValue>>;

enum class Trouble {
    kNone,
    kDamage,       // the file is unusable: move it aside and start afresh
    kEnvironment,  // the machine keeps it from opening; the file is left as it is
};

struct Opened {
    Database db;
    Rows rows;
    std::string problem;  // empty when the file is open and loaded
    Trouble trouble = Trouble::kNone;
    int version = 0;  // the schema version found; 0 for a fresh file
};

Opened failed(Opened opened, std::string problem, Trouble trouble) {
    // Closing must not fold the WAL into a file that is about to be moved aside as evidence.
    if (opened.db) sqlite3_db_config(opened.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    opened.db.reset();
    opened.problem = std::move(problem);
    opened.trouble = trouble;
    return opened;
}

Opened failedSqlite(Opened opened, int rc) {
    std::string problem = describe(opened.db.get(), rc);
    return failed(std::move(opened), std::move(problem),
                  isEnvironment(rc) ? Trouble::kEnvironment : Trouble::kDamage);
}

// Column types are read before any text: reading a blob as text makes SQLite report TEXT.
std::string loadRows(sqlite3* db, int version, Rows& rows, int& rc) {
    std::string problem;
    const std::string_view sql = version == 1 ? "SELECT key, kind, value FROM settings"
                                              : "SELECT key, kind, value, checksum FROM settings";
    rc = query(db, sql, [&](sqlite3_stmt* row) {
        const int keyType = sqlite3_column_type(row, 0);
        const int kindType = sqlite3_column_type(row, 1);
        const int type = sqlite3_column_type(row, 2);
        const int checksumType = version == 1 ? SQLITE_INTEGER : sqlite3_column_type(row, 3);
        if (keyType != SQLITE_TEXT) return (problem = "a key that is not text").empty();
        if (kindType != SQLITE_TEXT) return (problem = "a kind that is not text").empty();
        if (checksumType != SQLITE_INTEGER)
            return (problem = "a checksum that is not a number").empty();
        const std::string_view key = columnText(row, 0);
        const std::string_view kind = columnText(row, 1);
        SettingValue value;
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(row, 2);
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                problem = "the int under \"" + std::string(key) + "\" is out of range";
                return false;
            }
            value.emplace<std::int32_t>(static_cast<std::int32_t>(number));
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
            // SQLite stores a NaN as NULL.
            value.emplace<float>(type == SQLITE_NULL
                                     ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(sqlite3_column_double(row, 2)));
        } else if (kind == "string" && type == SQLITE_TEXT) {
            value.emplace<std::string>(columnText(row, 2));
        } else {
            problem = "the row \"" + std::string(key) + "\" holds no valid " +
                      (kind.empty() ? std::string("kind") : std::string(kind) + " value");
            return false;
        }
        if (version != 1 &&
            sqlite3_column_int64(row, 3) != SqliteSettingsStore::rowChecksum(key, value)) {
            problem = "the row \"" + std::string(key) + "\" fails its checksum";
            return false;
        }
        rows.emplace_back(key, std::move(value));
        return true;
    });
    if (problem.empty()) {
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto twice =
            std::adjacent_find(rows.begin(), rows.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; });
        if (twice != rows.end()) problem = "the key \"" + twice->first + "\" twice";
    }
    return problem;
}

// What sqlite_schema must hold: exactly the settings table, as this store creates it.
std::string checkSchema(sqlite3* db, int version, int& rc) {
    const std::string_view expected = version == 1 ? kCreateTableV1 : kCreateTable;
    std::string problem;
    int tables = 0;
    rc = query(db, "SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* row) {
        const std::string_view type = columnText(row, 0);
        const std::string_view name = columnText(row, 1);
        if (type == "trigger") {
            problem = "it holds a trigger, \"" + std::string(name) + "\"";
        } else if (type == "view") {
            problem = "it holds a view, \"" + std::string(name) + "\"";
        } else if (type != "table" || name != "settings") {
            problem = "it holds another " + std::string(type) + ", \"" + std::string(name) + "\"";
        } else if (columnText(row, 2) != expected) {
            problem = "its settings table is not the one this game makes";
        }
        ++tables;
        return problem.empty();
    });
    if (problem.empty() && tables == 0) problem = "it has no settings table";
    return problem;
}

// Writes the rows of a version-1 file into the current table, in one transaction: a kill
// leaves either the old file or the new one.
int migrate(sqlite3* db, const Rows& rows) {
    int rc = execute(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = execute(db, "ALTER TABLE settings RENAME TO settings_v1");
    if (rc == SQLITE_OK) rc = execute(db, kCreateTable);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(
            db, "INSERT INTO settings (key, kind, value, checksum) VALUES (?1, ?2, ?3, ?4)", -1,
            &raw, nullptr);
        const Statement insert(raw);
        for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
            const auto& [key, value] = *it;
            const std::string_view kind = kKindNames[value.index()];
            sqlite3_bind_text(raw, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(raw, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                sqlite3_bind_int(raw, 3, *i);
            } else if (const auto* f = std::get_if<float>(&value)) {
                sqlite3_bind_double(raw, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_text(raw, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            sqlite3_bind_int64(raw, 4, SqliteSettingsStore::rowChecksum(key, value));
            rc = sqlite3_step(raw);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            sqlite3_reset(raw);
        }
    }
    if (rc == SQLITE_OK) rc = execute(db, "DROP TABLE settings_v1");
    if (rc == SQLITE_OK)
        rc = execute(db, "PRAGMA user_version = " + std::to_string(kSchemaVersion));
    if (rc == SQLITE_OK) rc = execute(db, "COMMIT");
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) execute(db, "ROLLBACK");
    return rc;
}

// A URI that opens `file` as a file nobody changes.
std::string immutableUri(const fs::path& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    std::string uri = "file:";
    for (const char c : (ec ? file : absolute).native()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += c;
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri + "?immutable=1";
}

// What the bytes on the disk say before SQLite sees them: SQLite would take a short file
// that is not a database for an empty one, and overwrite it.
Opened precheck(const fs::path& file) {
    Opened opened;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    const bool exists = status.type() != fs::file_type::not_found;
    const std::uintmax_t size = exists ? fs::file_size(file, ec) : 0;
    if (size == 0) {
        // SQLite deletes a WAL found beside an empty or missing file: it is evidence.
        const fs::path wal = withSuffix(file, "-wal");
        if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) {
            return failed(std::move(opened), "a write-ahead log without its database",
                          Trouble::kDamage);
        }
        return opened;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failed(std::move(opened), "cannot read it: " + errnoText(), Trouble::kEnvironment);
    }
    std::array<char, 20> header{};
    const ssize_t got = ::read(fd, header.data(), header.size());
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        return failed(std::move(opened), "cannot read it: " + systemText(readError),
                      Trouble::kEnvironment);
    }
    const std::string_view bytes(header.data(), static_cast<std::size_t>(got));
    if (!bytes.starts_with(kSqliteHeader)) {
        return failed(std::move(opened), "not an SQLite database", Trouble::kDamage);
    }
    // Bytes 18 and 19 give the format versions needed to write and to read: 1 (rollback
    // journal) or 2 (WAL). SQLite opens a file with a higher write version read-only, and
    // every save would fail.
    const auto versionOk = [&](std::size_t at) {
        return bytes.size() > at && (bytes[at] == 1 || bytes[at] == 2);
    };
    if (!versionOk(18) || !versionOk(19)) {
        return failed(std::move(opened), "its header names an unknown file format version",
                      Trouble::kDamage);
    }
    return opened;
}

// Opens `file` and loads it. The checks only read: a file found unusable is left byte for byte
// as it was. Unless `readOnly`, the file is then made ready for writing (WAL mode, the
// current schema) once it is known to be ours.
Opened openDatabase(const fs::path& file, bool readOnly) {
    Opened opened = precheck(file);
    if (opened.trouble != Trouble::kNone) return opened;

    sqlite3* raw = nullptr;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_EXRESCODE;
    std::string name = file.native();
    std::error_code ec;
    if (readOnly && !(fs::exists(withSuffix(file, "-wal"), ec) &&
                      fs::file_size(withSuffix(file, "-wal"), ec) > 0)) {
        // Nothing waits in a WAL: read the file as it lies, without making a -wal or -shm
        // beside it (where there may be no room or no right to).
        name = immutableUri(file);
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    opened.db.reset(raw);
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    sqlite3* db = opened.db.get();
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
        return failed(std::move(opened), "the file is read-only", Trouble::kEnvironment);
    }

    std::string integrity;
    rc = query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        integrity = columnText(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    if (integrity != "ok") {
        return failed(std::move(opened), "integrity check: " + integrity, Trouble::kDamage);
    }

    int objects = 0;
    rc = query(db, "SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* row) {
        objects = sqlite3_column_int(row, 0);
        return false;
    });
    if (rc == SQLITE_OK) {
        rc = query(db, "PRAGMA user_version", [&](sqlite3_stmt* row) {
            opened.version = sqlite3_column_int(row, 0);
            return false;
        });
    }
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    const bool fresh = objects == 0 && opened.version == 0;

    if (!fresh) {
        if (opened.version == 0) {
            return failed(std::move(opened), "tables of another program", Trouble::kDamage);
        }
        if (opened.version != 1 && opened.version != kSchemaVersion) {
            return failed(std::move(opened),
                          "schema version " + std::to_string(opened.version) +
                              ", this game reads 1 and " + std::to_string(kSchemaVersion),
                          Trouble::kDamage);
        }
        std::string problem = checkSchema(db, opened.version, rc);
        if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
        if (!problem.empty()) return failed(std::move(opened), problem, Trouble::kDamage);
        problem = loadRows(db, opened.version, opened.rows, rc);
        if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
        if (!problem.empty()) return failed(std::move(opened), problem, Trouble::kDamage);
    }
    if (readOnly) return opened;

    std::string journal;
    rc = query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* row) {
        journal = columnText(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) return failedSqlite(std::move(opened), rc);
    if (journal != "wal") {
        return failed(std::move(opened), "cannot switch to WAL (journal mode " + journal + ")",
                      Trouble::kEnvironment);
    }
    rc = execute(db, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK) {
        rc = execute(db, "PRAGMA wal_autocheckpoint = " + std::to_string(kCheckpointPages));
    }
    if (rc == SQLITE_OK) {
        rc = execute(db, "PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimit));
    }
    if (rc == SQLITE_OK && fresh) {
        rc = execute(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = execute(db, kCreateTable);
        if (rc == SQLITE_OK) {
            rc = execute(db, "PRAGMA user_version = " + std::to_string(kSchemaVersion));
        }
        if (rc == SQLITE_OK) rc = execute(db, "COMMIT");
        if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) execute(db, "ROLLBACK");
    }
    if (rc == SQLITE_OK && opened.version == 1) rc = migrate(db, opened.rows);
    if (rc != SQLITE_OK) {
        // The file passed every check: whatever fails now is the machine's doing.
        Opened result = failedSqlite(std::move(opened), rc);
        result.trouble = Trouble::kEnvironment;
        return result;
    }
    return opened;
}

// Renames `file` and its -wal and -shm to the first "<file>.corrupt-<n>" free for all three,
// the companions first: a kill half-way then leaves the damaged file where the next start
// finds it again, never a stray -wal that SQLite would delete or replay into a fresh file.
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
        bool clash = false;
        for (const std::string_view suffix : kCompanions) {
            const fs::path from = withSuffix(file, suffix);
            const fs::path to = withSuffix(aside, suffix);
            if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0 &&
                errno != ENOENT) {
                if (errno == EEXIST) {
                    clash = true;
                    break;
                }
                return Error{"cannot move " + quoted(from) + " to " + quoted(to) + ": " +
                             errnoText()};
            }
        }
        if (clash) continue;  // what was moved already stays under this n; the file follows
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == ENOENT && !taken(file)) return aside;  // only companions were there
            return Error{"cannot rename it to " + quoted(aside) + ": " + errnoText()};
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
    Statement begin, commit, rollback, upsert, deleteOne, deleteEvery, syncFull, syncNormal,
        checkpoint, truncate;

    // Runs a prepared statement to completion; on failure `error` describes why.
    bool run(sqlite3_stmt* statement, std::string& error, bool& outOfRoom) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            error = describe(db.get(), rc);
            outOfRoom = isOutOfRoom(rc, sqlite3_system_errno(db.get()));
        }
        sqlite3_reset(statement);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    void runQuietly(sqlite3_stmt* statement) {
        std::string ignored;
        bool alsoIgnored = false;
        run(statement, ignored, alsoIgnored);
    }
};

struct SqliteSettingsStore::Opening {
    std::unique_ptr<SqliteSettingsStore> store;
    std::string error;      // why there is no store
    bool fallBack = false;  // the environment is to blame: a memory store may stand in
    Rows readable;          // what a read-only look at the file found, for that memory store
};

SqliteSettingsStore::Opening SqliteSettingsStore::openFile(const fs::path& file, Log& log) {
    catchFileSizeSignal();
    fileSizeSignals = 0;
    Opening result;
    const auto fail = [&](std::string reason, bool fallBack) {
        result.error = "settings store: " + std::move(reason);
        result.fallBack = fallBack;
        return std::move(result);
    };
    // Only a file can be a store: a folder or a device named by mistake is left alone.
    if (std::error_code ec; fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        return fail(quoted(file) + " exists and is not a regular file", true);
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            return fail(
                "cannot create the directory " + quoted(file.parent_path()) + ": " + ec.message(),
                true);
        }
    }
    auto connection = std::make_unique<Connection>();
    if (LockFailure locked = connection->lock.acquire(file); !locked.message.empty()) {
        return fail(std::move(locked.message), !locked.inUse);
    }

    Opened opened = openDatabase(file, false);
    std::string movedAside;  // what the log is told once the fresh store is open
    if (opened.trouble == Trouble::kDamage) {
        Result<fs::path> aside = moveAside(file);
        if (!aside) {
            return fail(quoted(file) + " is not a usable settings database (" + opened.problem +
                            ") and cannot be moved aside: " + aside.error(),
                        true);
        }
        movedAside = quoted(file) + " is not a usable settings database (" + opened.problem +
                     "); moved it to " + quoted(aside.value());
        opened = openDatabase(file, false);
        if (opened.trouble != Trouble::kNone) {
            return fail(movedAside + ", but cannot start a new store there: " + opened.problem,
                        true);
        }
        log.write("settings store: " + movedAside + " and started with an empty store");
    }
    if (opened.trouble != Trouble::kNone) {
        result.fallBack = opened.trouble == Trouble::kEnvironment;
        if (result.fallBack) {
            Opened look = openDatabase(file, true);
            if (look.trouble == Trouble::kNone) result.readable = std::move(look.rows);
        }
        result.error = "settings store: cannot open " + quoted(file) + ": " + opened.problem;
        return result;
    }

    sqlite3* db = opened.db.get();
    connection->db = std::move(opened.db);
    Connection& c = *connection;
    c.begin = prepare(db, "BEGIN IMMEDIATE");
    c.commit = prepare(db, "COMMIT");
    c.rollback = prepare(db, "ROLLBACK");
    c.upsert = prepare(db,
                       "INSERT INTO settings (key, kind, value, checksum) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
                       "value = excluded.value, checksum = excluded.checksum");
    c.deleteOne = prepare(db, "DELETE FROM settings WHERE key = ?1");
    c.deleteEvery = prepare(db, "DELETE FROM settings");
    c.syncFull = prepare(db, "PRAGMA synchronous = FULL");
    c.syncNormal = prepare(db, "PRAGMA synchronous = NORMAL");
    c.checkpoint = prepare(db, "PRAGMA wal_checkpoint(PASSIVE)");
    c.truncate = prepare(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    for (const Statement* statement :
         {&c.begin, &c.commit, &c.rollback, &c.upsert, &c.deleteOne, &c.deleteEvery, &c.syncFull,
          &c.syncNormal, &c.checkpoint, &c.truncate}) {
        if (!*statement) {
            return fail("cannot prepare statements for " + quoted(file) + ": " + sqlite3_errmsg(db),
                        true);
        }
    }
    result.store.reset(new SqliteSettingsStore(file, log, std::move(connection)));
    for (auto& [key, value] : opened.rows) result.store->load(key, std::move(value));
    return result;
}

Result<std::unique_ptr<SqliteSettingsStore>> SqliteSettingsStore::open(const fs::path& file,
                                                                       Log& log) {
    Opening opening = openFile(file, log);
    if (!opening.store) return Error{std::move(opening.error)};
    return std::move(opening.store);
}

Result<std::unique_ptr<SettingsStore>> SqliteSettingsStore::openOrMemory(const fs::path& file,
                                                                         Log& log) {
    Opening opening = openFile(file, log);
    if (opening.store) return std::unique_ptr<SettingsStore>(std::move(opening.store));
    if (!opening.fallBack) return Error{std::move(opening.error)};
    log.write(opening.error + "; playing on without saving: progress of this session will be lost");
    auto store = std::make_unique<MemorySettingsStore>(
        "Progress will not be saved: the settings file cannot be written.");
    for (auto& [key, value] : opening.readable) {
        std::visit(
            [&, &k = key](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>) store->setInt(k, v);
                if constexpr (std::is_same_v<T, float>) store->setFloat(k, v);
                if constexpr (std::is_same_v<T, std::string>) store->setString(k, v);
            },
            value);
    }
    return std::unique_ptr<SettingsStore>(std::move(store));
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

std::int64_t SqliteSettingsStore::rowChecksum(std::string_view key, const SettingValue& value) {
    Fnv1a sum;
    sum.add(static_cast<std::uint32_t>(value.index()));
    sum.add(static_cast<std::uint32_t>(key.size()));
    sum.add(key);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sum.add(static_cast<std::uint32_t>(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
        sum.add(std::isnan(*f) ? 0x7fc00000u : std::bit_cast<std::uint32_t>(*f));
    } else {
        sum.add(std::get<std::string>(value));
    }
    return std::bit_cast<std::int64_t>(sum.value());
}

SqliteSettingsStore::SqliteSettingsStore(fs::path file, Log& log,
                                         std::unique_ptr<Connection> connection)
    : file_(std::move(file)), log_(log), connection_(std::move(connection)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    commit(false);
    if (hasPendingChanges()) {
        log_.write("settings store: closing " + quoted(file_) + " without its last changes (" +
                   lastCommitError_ + ")");
    }
}

void SqliteSettingsStore::onChanged(std::uint32_t index) {
    if (index >= isDirty_.size()) isDirty_.resize(slotCount(), 0);
    if (isDirty_[index] != 0) return;
    isDirty_[index] = 1;
    dirty_.push_back(index);
}

void SqliteSettingsStore::onClearing() {
    if (size() == 0 && !hasPendingChanges()) return;
    for (const std::uint32_t index : dirty_) isDirty_[index] = 0;
    dirty_.clear();
    clearAll_ = true;
}

void SqliteSettingsStore::flush() {
    commit(true);
    if (afterCommit_ && lastCommitError_.empty()) afterCommit_(true);
}

void SqliteSettingsStore::endFrame() {
    const bool pending = hasPendingChanges();
    commit(false);
    if (afterCommit_ && pending && !hasPendingChanges()) afterCommit_(false);
}

// Deletes go first, so a key deleted and then set again in one frame ends up set. The whole
// batch is idempotent, which makes retrying it after a failure safe.
Status SqliteSettingsStore::writePending(bool durable, bool& outOfRoom) {
    Connection& c = *connection_;
    std::string error;
    outOfRoom = false;
    fileSizeSignals = 0;
    if (durable) c.runQuietly(c.syncFull.get());
    bool ok = c.run(c.begin.get(), error, outOfRoom);
    if (ok && clearAll_) ok = c.run(c.deleteEvery.get(), error, outOfRoom);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const Slot& s = slot(*it);
        if (!s.present) {
            sqlite3_bind_text(c.deleteOne.get(), 1, s.key.data(), static_cast<int>(s.key.size()),
                              SQLITE_STATIC);
            ok = c.run(c.deleteOne.get(), error, outOfRoom);
            continue;
        }
        sqlite3_stmt* upsert = c.upsert.get();
        const std::string_view kind = kKindNames[s.value.index()];
        sqlite3_bind_text(upsert, 1, s.key.data(), static_cast<int>(s.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<std::int32_t>(&s.value)) {
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&s.value)) {
            sqlite3_bind_double(upsert, 3, *f);
        } else {
            const std::string& text = std::get<std::string>(s.value);
            sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        sqlite3_bind_int64(upsert, 4, rowChecksum(s.key, s.value));
        ok = c.run(upsert, error, outOfRoom);
    }
    if (ok) ok = c.run(c.commit.get(), error, outOfRoom);
    if (!ok && sqlite3_get_autocommit(c.db.get()) == 0) c.runQuietly(c.rollback.get());
    if (durable) c.runQuietly(c.syncNormal.get());
    if (ok) return Status::success();
    return Error{error};
}

// Identical failures in a row are logged once: the store retries every frame.
void SqliteSettingsStore::commit(bool durable) {
    if (!hasPendingChanges()) {
        if (durable && unsynced_) {
            // The commits since the last full sync are in the WAL, unsynced; a checkpoint
            // syncs the WAL before copying it.
            Connection& c = *connection_;
            std::string error;
            bool outOfRoom = false;
            if (c.run(c.checkpoint.get(), error, outOfRoom)) unsynced_ = false;
        }
        return;
    }
    bool outOfRoom = false;
    Status written = writePending(durable, outOfRoom);
    if (!written && outOfRoom) {
        // The WAL keeps the space it grew to: fold it into the file, cut it to nothing and
        // try once more in the room that gives back.
        connection_->runQuietly(connection_->truncate.get());
        written = writePending(durable, outOfRoom);
    }
    if (!written) {
        if (written.error() != lastCommitError_) {
            log_.write("settings store: cannot save changes to " + quoted(file_) + " (" +
                       written.error() + "); they stay in memory and are saved at a later frame");
            lastCommitError_ = written.error();
            notice_ = "Saving failed: " + written.error() +
                      ". Progress is kept while the game runs and saved as soon as it can be.";
        }
        return;
    }
    clearAll_ = false;
    for (const std::uint32_t index : dirty_) isDirty_[index] = 0;
    dirty_.clear();
    unsynced_ = !durable;
    if (!lastCommitError_.empty()) {
        log_.write("settings store: saved the held-back changes to " + quoted(file_));
        lastCommitError_.clear();
        notice_.clear();
    }
}

}  // namespace sl
