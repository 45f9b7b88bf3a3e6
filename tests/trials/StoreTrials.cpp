// Store trials: the settings store under kills at random moments and on damaged files.
//
// Kill trials: a child process writes frames through the real store (many keys of every kind
// per frame, some frames flushed) and reports each frame once endFrame() or flush() has
// returned; it is killed with SIGKILL at a random moment, also while it opens the file or
// commits. After each kill the store is opened the way the game opens it, SQLite's integrity
// check must pass, and every key must hold exactly what the frames up to the last committed one
// wrote: nothing of a reported frame may be missing. The next child continues the frames.
//
// Damage trials: a store of the game's size is made, then damaged in one of several ways
// (truncated, bytes overwritten in the header or in the pages, not SQLite at all, another
// program's database, rows of the wrong kind); the store opened on it must either find the
// damage (one log line, the damaged file kept aside byte for byte, an empty store that works)
// or read exactly what was stored. The machine in the way (an empty file, a folder in place of
// the file, a data folder that cannot be written, a disk that fills during a commit) must give
// one clear log line, leave the file, and let the game play on.
//
// Exit status 0 when every trial held; the summary goes to stdout, each failure to stderr.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/store/SqliteSettingsStore.hpp"
#include "tests/support/ChildProcess.hpp"

namespace {

namespace fs = std::filesystem;
using sl::SettingsStore;
using sl::SettingValue;
using sl::SqliteSettingsStore;

// Copies each line, since the view may not outlive the call. The trials count the lines: none for
// a clean open, exactly one for damage that was found.
class LinesLog : public sl::Log {
public:
    void write(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Decides the exit status. A forked child has its own copy, so a child has to report through its
// pipe or its exit code and not through fail().
int failures = 0;

// Counts and prints but does not stop anything; the caller decides whether the trial can go on.
void fail(const std::string& what) {
    ++failures;
    std::cerr << "FAILED: " << what << '\n';
}

// A missing file or a folder reads as empty, so the environment trials can compare before and
// after even where a folder stands in place of the file.
std::string readFile(const fs::path& path) {
    if (std::error_code ec; !fs::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
}

// Appends to the whole name, giving "settings.db.corrupt-1"; replacing the extension would lose
// the ".db".
fs::path withSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

// Returns "ok" for a sound database, otherwise the first problem reported or "cannot open". The
// open flags leave out creation, so a missing file cannot pass as a new, empty database.
std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement, so it is copied before the statement is
            // finalized.
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // Finalizing a null statement does nothing, so a failed prepare needs no branch. It has to
        // come before sqlite3_close, which refuses to close while a statement is alive.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// sqlite3_open creates a missing file, which the foreign database case relies on after it has
// removed the store.
bool rawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// ---- What every frame writes ----

std::uint64_t mix(std::uint64_t x) {
    // Spreads neighbouring inputs over all 64 bits, so frames 7 and 8 write unrelated keys while
    // one frame gives the same result in every process. Unsigned arithmetic wraps, so the overflow
    // is well defined.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Few enough that frames of up to 60 writes keep overwriting and deleting each other's keys.
constexpr int kKeys = 200;

struct Write {
    std::string key;
    std::optional<SettingValue> value;  // none: the key is deleted
};

// Frame f writes "frame" = f and 1 to 60 other keys, a few of them deleted; every 25th frame
// is flushed rather than ended.
std::vector<Write> frameWrites(int frame) {
    // The result depends on the frame number alone. The writer and the checker both call this, so
    // just the number has to cross the pipe, and a change here changes both sides together.
    std::vector<Write> writes;
    const std::uint64_t h = mix(static_cast<std::uint64_t>(frame));
    const int count = 1 + static_cast<int>(h % 60);
    for (int j = 0; j < count; ++j) {
        const std::uint64_t r = mix(h + static_cast<std::uint64_t>(j) * 7919);
        // The index also fixes the kind of value: key6 is an int (6 % 3 = 0) and key5 a text (5 %
        // 3 = 2), in whatever frame they appear. An index can come up twice in one frame; the
        // later write then wins, so the order of the list matters.
        const int index = static_cast<int>(r % kKeys);
        Write w{"key" + std::to_string(index), std::nullopt};
        // About one write in 23 is a deletion. The shift takes other bits than the low ones, so
        // deletions are not tied to particular keys.
        if ((r >> 20) % 23 != 0) {
            switch (index % 3) {
                case 0:
                    // j stays below 60, so no two writes share a number: frame 3 with j = 5 gives
                    // 305. A value left over from an older frame is therefore noticed.
                    w.value = static_cast<std::int32_t>(frame * 100 + j);
                    break;
                case 1:
                    // Sixty-fourths are exact in binary: frame 3 with j = 5 gives 3.078125. The
                    // checker can compare with == as long as the frame number stays below 2^18.
                    w.value = static_cast<float>(frame) + static_cast<float>(j) / 64.0f;
                    break;
                default:
                    // The frame number followed by up to 1499 letters, so the size of a commit
                    // varies widely. Frame 27 repeats 'b', since 27 % 26 = 1.
                    w.value = std::to_string(frame) +
                              std::string((r >> 32) % 1500, static_cast<char>('a' + frame % 26));
            }
        }
        writes.push_back(std::move(w));
    }
    return writes;
}

bool flushes(int frame) {
    return frame % 25 == 0;
}

// Keeps the order of the list, which decides the outcome when a key appears twice.
void applyWrites(SettingsStore& store, const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        if (!w.value) {
            store.deleteKey(w.key);
        } else if (const auto* i = std::get_if<std::int32_t>(&*w.value)) {
            store.setInt(w.key, *i);
        } else if (const auto* f = std::get_if<float>(&*w.value)) {
            store.setFloat(w.key, *f);
        } else {
            store.setString(w.key, std::get<std::string>(*w.value));
        }
    }
}

// ---- Kill trials ----

using sl::test::Child;
using sl::test::readAll;
using sl::test::spawn;
using sl::test::waitFor;

// Runs in the child until it is killed, and returns on failure alone: 2 when the store does not
// open, 5 when it stops saving, 3 when the pipe fails.
int writer(const fs::path& file, int out) {
    LinesLog log;
    auto opened = SqliteSettingsStore::open(file, log);
    if (!opened) return 2;
    SettingsStore& store = *opened.value();
    // Goes on after the last committed frame, so the children of all runs write one unbroken
    // sequence, which starts at 1 in a new store.
    for (int frame = store.getInt("frame") + 1;; ++frame) {
        // Set in the same frame as the other writes, so the stored number tells which writes have
        // to be there.
        store.setInt("frame", frame);
        applyWrites(store, frameWrites(frame));
        flushes(frame) ? store.flush() : store.endFrame();
        if (store.saving() != SettingsStore::Saving::kWorking) return 5;
        // The report comes after the commit. A kill between the two leaves a committed frame
        // unreported, which the parent allows for; the other order could report a frame that was
        // never saved. Writes this small reach the pipe whole, so the parent does not see half a
        // number.
        if (::write(out, &frame, sizeof frame) != sizeof frame) return 3;
    }
}

struct KillResult {
    int frames = 0;
    int killedBeforeAnyFrame = 0;
};

KillResult killTrials(const fs::path& dir, int runs, std::mt19937& random) {
    // All runs share this file, and it has to be new at the start, because `expected` begins empty
    // at frame 0.
    const fs::path file = dir / "settings.db";
    std::map<std::string, SettingValue> expected;
    int verified = 0;  // frames applied to `expected`
    KillResult result;
    std::uniform_int_distribution<int> delay(0, 30000);  // microseconds
    for (int run = 0; run < runs; ++run) {
        const std::string where = "kill run " + std::to_string(run);
        const Child child = spawn([&](int out) { return writer(file, out); });
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child.pid, SIGKILL);
        // The child's death closes the write end, which ends the read. What it wrote before the
        // kill is still in the pipe, so no report is lost.
        const std::string frames = readAll(child.output);
        const int status = waitFor(child.pid);
        // The writer has no normal end, so an exit without a signal means that it returned one of
        // its error codes.
        if (!WIFSIGNALED(status)) {
            fail(where + ": the writer ended by itself with status " +
                 std::to_string(WEXITSTATUS(status)));
            return result;
        }
        // With no report in this run, the last verified frame is the least the store must hold.
        int reported = verified;
        if (frames.size() >= sizeof(int)) {
            // Only the newest report counts: of 12 bytes, the last 4 hold the third frame. memcpy
            // avoids an unaligned read.
            std::memcpy(&reported, frames.data() + frames.size() - sizeof(int), sizeof(int));
        } else {
            ++result.killedBeforeAnyFrame;
        }

        LinesLog log;
        auto opened = SqliteSettingsStore::openOrMemory(file, log);
        // openOrMemory can succeed with a store that lives in memory alone, so the saving state
        // has to be checked as well.
        if (!opened || opened.value()->saving() != SettingsStore::Saving::kWorking) {
            fail(where + ": the store does not open: " + (opened ? "memory only" : opened.error()));
            return result;
        }
        // Beside the open store, which has recovered its WAL.
        const std::string check = integrity(file);
        if (check != "ok") fail(where + ": integrity check says " + check);
        for (const std::string& line : log.lines) fail(where + ": the store logged: " + line);
        const SettingsStore& store = *opened.value();
        const int stored = store.getInt("frame");
        // After a report of frame 41 the store may hold 41, or 42 when the kill fell between the
        // commit and its report. Less is a lost frame, and more cannot happen with one report per
        // frame.
        if (stored < reported || stored > reported + 1) {
            fail(where + ": the writer reported frame " + std::to_string(reported) +
                 " but the store holds frame " + std::to_string(stored));
            return result;
        }
        // Brings the model up to the stored frame: with 37 verified and 41 stored, it applies
        // frames 38 to 41 in order.
        for (int frame = verified + 1; frame <= stored; ++frame) {
            for (Write& w : frameWrites(frame)) {
                if (w.value) {
                    expected.insert_or_assign(w.key, std::move(*w.value));
                } else {
                    expected.erase(w.key);
                }
            }
        }
        verified = stored;
        for (const auto& [key, value] : expected) {
            bool same = false;
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                // The fallback differs from the expected value, so a key that is missing or of
                // another kind cannot pass as a match.
                same = store.hasKey(key) && store.getInt(key, *i + 1) == *i;
            } else if (const auto* f = std::get_if<float>(&value)) {
                same = store.getFloat(key, *f + 1.0f) == *f;
            } else {
                same = store.hasKey(key) && store.getString(key) == std::get<std::string>(value);
            }
            if (!same) fail(where + ": \"" + key + "\" lost the value of its last frame");
        }
        // `expected` leaves out "frame", which is counted once a frame is stored. The count
        // catches what the loop above cannot see: a deleted key that came back.
        const std::size_t keys = expected.size() + (stored > 0 ? 1 : 0);
        if (store.size() != keys) {
            fail(where + ": the store holds " + std::to_string(store.size()) + " keys, not " +
                 std::to_string(keys));
        }
        // Later runs build on this file and this model, so one failure would repeat in all of
        // them.
        if (failures > 0) return result;
    }
    result.frames = verified;
    return result;
}

// ---- Damage trials ----

// A store of the game's size: 88 keys of every kind, one longer text.
std::map<std::string, SettingValue> baseline() {
    // The counts add up as 50 ints, 33 floats, 4 short texts and one of 3018 characters, 88 in
    // all. Steps of 1.25 are exact in binary, so floats can be compared with ==.
    std::map<std::string, SettingValue> values;
    for (int i = 0; i < 50; ++i) values.emplace("int" + std::to_string(i), i * 37);
    for (int i = 0; i < 33; ++i) values.emplace("float" + std::to_string(i), i * 1.25f);
    for (int i = 0; i < 4; ++i) values.emplace("Customized" + std::to_string(i), "true");
    values.emplace("LastChestOpen", std::string("639028224000000000") + std::string(3000, 'c'));
    return values;
}

// The sizes are compared first, so an extra key fails too. As in the kill trials, a fallback that
// differs from the value shows up a missing number.
bool holdsExactly(const SettingsStore& store, const std::map<std::string, SettingValue>& values) {
    if (store.size() != values.size()) return false;
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            if (!store.hasKey(key) || store.getInt(key, *i + 1) != *i) return false;
        } else if (const auto* f = std::get_if<float>(&value)) {
            if (store.getFloat(key, *f + 1.0f) != *f) return false;
        } else if (!store.hasKey(key) || store.getString(key) != std::get<std::string>(value)) {
            return false;
        }
    }
    return true;
}

void makeBaseline(const fs::path& file) {
    LinesLog log;
    // No frame is ended here: the writes are saved when the store closes on return, which also
    // leaves the file free to be damaged.
    auto opened = SqliteSettingsStore::open(file, log);
    if (!opened) throw std::runtime_error(opened.error());
    for (const auto& [key, value] : baseline()) {
        const Write w{key, value};
        applyWrites(*opened.value(), {w});
    }
}

struct DamageKind {
    const char* name;
    // Damages `file` (a closed baseline store); `random` picks where.
    std::function<void(const fs::path& file, std::mt19937& random)> damage;
};

std::vector<DamageKind> damageKinds() {
    const auto overwriteRandom = [](const fs::path& file, std::mt19937& random, std::size_t from,
                                    std::size_t to) {
        std::string bytes = readFile(file);
        // Cuts `to` down to the file's size, so npos means the end of the file. The distribution
        // includes both ends, hence to - 1: the header case draws offsets 0 to 99.
        to = std::min(to, bytes.size());
        std::uniform_int_distribution<std::size_t> at(from, to - 1);
        std::uniform_int_distribution<int> count(1, 8);
        std::uniform_int_distribution<int> byte(0, 255);
        // A draw can hit the same offset twice or put back the byte that was there, so a trial may
        // change nothing; such a file has to read back intact.
        for (int n = count(random); n > 0; --n) bytes[at(random)] = static_cast<char>(byte(random));
        writeFile(file, bytes);
    };
    const auto edit = [](const char* sql) {
        return [sql](const fs::path& file, std::mt19937&) {
            // An edit that failed would leave a sound store, and the trial would count as harmless
            // without having tested anything.
            if (!rawSql(file, sql)) throw std::runtime_error(std::string("cannot run ") + sql);
        };
    };
    return {
        {"truncated at a random offset",
         [](const fs::path& file, std::mt19937& random) {
             // Keeps at least one byte and drops at least one; the empty file has a case of its
             // own in main.
             std::uniform_int_distribution<std::uintmax_t> at(1, fs::file_size(file) - 1);
             fs::resize_file(file, at(random));
         }},
        {"random bytes overwritten in the header",
         [=](const fs::path& file, std::mt19937& random) {
             overwriteRandom(file, random, 0, 100);
         }},
        {"random bytes overwritten in the pages",
         [=](const fs::path& file, std::mt19937& random) {
             overwriteRandom(file, random, 100, std::string::npos);
         }},
        {"not SQLite",
         [](const fs::path& file, std::mt19937& random) {
             std::uniform_int_distribution<int> size(1, 8192);
             std::uniform_int_distribution<int> byte(0, 255);
             std::string bytes(static_cast<std::size_t>(size(random)), '\0');
             for (char& c : bytes) c = static_cast<char>(byte(random));
             writeFile(file, bytes);
         }},
        {"a foreign SQLite file",
         [](const fs::path& file, std::mt19937&) {
             // Removed first, so that the SQL builds a new database without the settings table in
             // it.
             fs::remove(file);
             rawSql(file,
                    "CREATE TABLE scores (name TEXT, points INTEGER);"
                    "INSERT INTO scores VALUES ('a', 1)");
         }},
        {"text where an int is read", edit("UPDATE settings SET value = 'x' WHERE key = 'int3'")},
        {"a blob where a float is read",
         edit("UPDATE settings SET value = X'00' WHERE key = 'float3'")},
        {"a NULL where a text is read",
         edit("UPDATE settings SET value = NULL WHERE key = 'Customized1'")},
        {"a huge text where an int is read",
         edit("UPDATE settings SET value = printf('%.*c', 5000000, 'x') WHERE key = 'int4'")},
        {"a blob key", edit("UPDATE settings SET key = CAST('int5' AS BLOB) WHERE key = 'int5'")},
    };
}

struct Tally {
    int found = 0;     // damage found: moved aside, logged, a fresh store that works
    int harmless = 0;  // the damage touched nothing the store reads: every value intact
};

Tally damageTrial(const fs::path& dir, const DamageKind& kind, int count, std::mt19937& random) {
    Tally tally;
    for (int n = 0; n < count; ++n) {
        const std::string where = std::string(kind.name) + " #" + std::to_string(n);
        // The name repeats for each kind of damage, so the folder is removed at the end of a trial
        // to give the next kind a clean start.
        const fs::path folder = dir / ("damage-" + std::to_string(n));
        fs::create_directories(folder);
        const fs::path file = folder / "settings.db";
        makeBaseline(file);
        kind.damage(file, random);
        // Taken after the damage and before the open, as the reference for the file that is moved
        // aside.
        const std::string damaged = readFile(file);

        LinesLog log;
        auto opened = SqliteSettingsStore::openOrMemory(file, log);
        if (!opened) {
            fail(where + ": refused: " + opened.error());
            continue;
        }
        SettingsStore& store = *opened.value();
        const fs::path aside = withSuffix(file, ".corrupt-1");
        // A store that opens in silence claims that nothing was wrong, so it has to hold the whole
        // baseline. Otherwise all signs of found damage must appear together; a mix of the two,
        // such as a log line without a moved file, is a failure.
        if (log.lines.empty() && store.saving() == SettingsStore::Saving::kWorking &&
            !fs::exists(aside)) {
            if (holdsExactly(store, baseline())) {
                ++tally.harmless;
            } else {
                fail(where + ": opened without a word, but the values changed");
            }
        } else if (log.lines.size() == 1 && fs::exists(aside) && readFile(aside) == damaged &&
                   log.lines[0].find("moved it to") != std::string::npos &&
                   store.saving() == SettingsStore::Saving::kWorking && store.size() == 0) {
            ++tally.found;
        } else {
            fail(where + ": " +
                 (log.lines.empty() ? std::string("no log line") : log.lines.front()) +
                 (log.lines.size() > 1 ? " (and more lines)" : ""));
        }
        // The store plays on: a write survives a restart.
        store.setInt("after", n);
        store.endFrame();
        // Assigning an error destroys the store and closes its file, so the next open acts as a
        // restart. `store` refers to the destroyed object from here on and must not be used.
        opened = sl::Error{""};
        auto again = SqliteSettingsStore::open(file, log);
        // n starts at 0, so the fallback of -1 cannot pass for the written value.
        if (!again || again.value()->getInt("after", -1) != n) {
            std::string why =
                again ? "\"after\" reads " + std::to_string(again.value()->getInt("after", -1))
                      : again.error();
            for (const std::string& line : log.lines) why += "; log: " + line;
            fail(where + ": the store does not work on after it: " + why);
            std::error_code ec;
            // Keeps the store and the damaged bytes it came from for a closer look. They outlast
            // the run when --dir is given, since main removes its temporary folder.
            fs::copy_file(file, dir / ("failed-" + std::to_string(n)), ec);
            writeFile(dir / ("failed-" + std::to_string(n) + ".damaged"), damaged);
        }
        // Closes the file before its folder is deleted.
        again = sl::Error{""};
        fs::remove_all(folder);
    }
    return tally;
}

// ---- The machine in the way ----

constexpr uid_t kNobody = 65534;

struct EnvironmentCase {
    const char* name;
    std::function<void(const fs::path& file)> prepare;  // in the child, before the open
    const char* outcome;                                // for the summary
    bool keepsValues = false;  // the memory store starts with the file's "level" = 3
};

// Runs the case in a child, as an ordinary user when the trials run as root (root writes
// through read-only modes); the child opens the store the game's way and writes a frame.
bool environmentTrial(const fs::path& dir, const EnvironmentCase& c) {
    const fs::path folder = dir / "env";
    fs::create_directories(folder / "data");
    const fs::path file = folder / "data" / "settings.db";
    const bool root = geteuid() == 0;
    if (root) {
        // The child gives up root and then needs search permission on this folder to reach its
        // files; a folder made by mkdtemp is open to its owner alone.
        fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
        }
        // The iterator visits what is inside `folder` but not the folder itself.
        if (chown(folder.c_str(), kNobody, kNobody) != 0) return false;
    }
    const Child child = spawn([&](int out) {
        // The group has to go first: once the user is no longer root, the process may not change
        // its group.
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 90;
        // Runs after the change of user, so the child owns the files it makes and can take away
        // its own write permission.
        c.prepare(file);
        const std::string before = readFile(file);
        LinesLog log;
        auto opened = SqliteSettingsStore::openOrMemory(file, log);
        if (!opened) return 4;
        SettingsStore& store = *opened.value();
        store.setInt("score", 10);
        store.endFrame();
        // Complaints come first and the log lines last, in brackets. A child with nothing to
        // complain about therefore sends text that starts with "[", which is what the parent
        // checks.
        std::string text;
        if (store.saving() != SettingsStore::Saving::kMemoryOnly) text += "saving goes on; ";
        if (store.savingNotice().empty()) text += "no notice; ";
        if (store.getInt("score") != 10) text += "the write is lost; ";
        if (c.keepsValues && store.getInt("level") != 3) text += "the file's values are lost; ";
        if (readFile(file) != before) text += "the file changed; ";
        if (log.lines.size() != 1) text += std::to_string(log.lines.size()) + " log lines; ";
        for (const std::string& line : log.lines) text += "[" + line + "] ";
        if (::write(out, text.data(), text.size()) < 0) return 3;
        return 0;
    });
    const std::string said = readAll(child.output);
    const int status = waitFor(child.pid);
    fs::remove_all(folder);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.starts_with("[");
    if (!ok) fail(std::string(c.name) + ": status " + std::to_string(status) + ": " + said);
    return ok;
}

// A file-size limit stands in for a disk that fills during a frame's commit.
bool fullDiskTrial(const fs::path& dir) {
    const fs::path file = dir / "full" / "settings.db";
    fs::create_directories(file.parent_path());
    const Child child = spawn([&](int out) {
        LinesLog log;
        auto opened = SqliteSettingsStore::openOrMemory(file, log);
        if (!opened) return 2;
        SettingsStore& store = *opened.value();
        store.setInt("level", 3);
        // Puts the first value on disk before the file is measured for the limit.
        store.flush();
        const rlim_t limit = fs::file_size(file) + 192 * 1024;
        const rlimit fsize{limit, limit};
        // The limit applies to the child alone, so the parent can still write when it opens the
        // store afterwards.
        setrlimit(RLIMIT_FSIZE, &fsize);
        int failed = 0;
        // Goes on until ten frames have failed, to show that repeated failures still give one log
        // line and leave the store usable. The upper bound ends the loop if the limit is never
        // reached.
        for (int frame = 1; failed < 10 && frame < 100000; ++frame) {
            store.setString("frame" + std::to_string(frame), std::string(2500, 'f'));
            store.endFrame();
            if (store.saving() == SettingsStore::Saving::kWorking) {
                // Reports a frame only while saving works; these are the frames the parent insists
                // on finding.
                if (::write(out, &frame, sizeof frame) != sizeof frame) return 3;
            } else {
                ++failed;
            }
        }
        // The state has to be kFailing and not kMemoryOnly, because the store did open on its
        // file.
        if (store.saving() != SettingsStore::Saving::kFailing || store.savingNotice().empty())
            return 4;
        return log.lines.size() == 1 ? 0 : 5;
    });
    const std::string frames = readAll(child.output);
    const int status = waitFor(child.pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("a disk that fills during a commit: the writer ended with status " +
             std::to_string(status));
        return false;
    }
    int reported = 0;
    if (frames.size() >= sizeof(int)) {
        std::memcpy(&reported, frames.data() + frames.size() - sizeof(int), sizeof(int));
    }
    LinesLog log;
    auto opened = SqliteSettingsStore::open(file, log);
    // At least one frame must have been saved before the limit, or the loop below would pass
    // without checking anything.
    bool ok = opened && log.lines.empty() && integrity(file) == "ok" && reported > 0;
    for (int frame = 1; ok && frame <= reported; ++frame) {
        ok = opened.value()->getString("frame" + std::to_string(frame)) == std::string(2500, 'f');
    }
    if (!ok) fail("a disk that fills during a commit: a frame saved before it is lost");
    return ok;
}

std::vector<EnvironmentCase> environmentCases() {
    const auto makeStore = [](const fs::path& file) {
        LinesLog log;
        auto opened = SqliteSettingsStore::open(file, log);
        // A store that fails to open is not reported here, but the trial then misses "level" = 3
        // and fails. The store closes on return, before the caller changes any permissions.
        if (opened) opened.value()->setInt("level", 3);
    };
    return {
        {"a folder in place of the file", [](const fs::path& f) { fs::create_directory(f); },
         "memory store, one log line, the folder left alone"},
        {"a data folder that cannot be written",
         [=](const fs::path& f) {
             makeStore(f);
             // The file itself stays writable, but SQLite cannot create its journal or WAL files
             // beside it.
             fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "memory store holding the file's values, one log line, the file unchanged", true},
        {"a read-only file",
         [=](const fs::path& f) {
             makeStore(f);
             // The opposite case: the folder accepts new files, but the database cannot be
             // changed.
             fs::permissions(f, fs::perms::owner_read);
         },
         "memory store holding the file's values, one log line, the file unchanged", true},
    };
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Store trials: kills at random moments and damaged files, on the real store."};
    int kills = 200;
    int damaged = 20;
    unsigned seed = std::random_device{}();
    std::string dirOption;
    app.add_option("--kills", kills, "kill trials to run")->check(CLI::NonNegativeNumber);
    app.add_option("--damaged", damaged, "damaged files to try of each kind")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "random seed (default: a fresh one, printed)");
    app.add_option("--dir", dirOption, "folder for the trial files (default: a temporary one)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit gives 0 for --help. Other parse errors become 2, which leaves 1 to mean that a
        // trial failed.
        return app.exit(e) == 0 ? 0 : 2;
    }

    fs::path dir = dirOption;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "sl-store-trials-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "cannot make a temporary folder\n";
            return 2;
        }
        dir = pattern;
    }
    fs::create_directories(dir);
    std::cout << "store trials, seed " << seed << " (--seed " << seed << " repeats them)\n";
    // One generator serves the trials in turn, so a seed repeats the same draws only with the same
    // --kills and --damaged. Where a kill lands in the writer's work still depends on the
    // machine's timing.
    std::mt19937 random(seed);
    const auto started = std::chrono::steady_clock::now();

    const KillResult killed = killTrials(dir / "kills", kills, random);
    std::cout << "kills: " << kills << " SIGKILLs, " << killed.frames << " frames committed, "
              << killed.killedBeforeAnyFrame << " kills before the first frame of a run\n";

    for (const DamageKind& kind : damageKinds()) {
        const Tally tally = damageTrial(dir, kind, damaged, random);
        std::cout << "damaged: " << kind.name << ": " << damaged << " tried, " << tally.found
                  << " found and moved aside, " << tally.harmless << " harmless (values intact)\n";
    }
    {
        // An empty file is what a kill during the very first start leaves: a new store, quietly.
        const fs::path file = dir / "empty" / "settings.db";
        fs::create_directories(file.parent_path());
        writeFile(file, "");
        LinesLog log;
        auto opened = SqliteSettingsStore::openOrMemory(file, log);
        const bool ok = opened && log.lines.empty() &&
                        opened.value()->saving() == SettingsStore::Saving::kWorking;
        if (!ok) fail("an empty file: not opened as a new store");
        std::cout << "damaged: an empty file: " << (ok ? "opened as a new store" : "FAILED")
                  << '\n';
    }
    for (const EnvironmentCase& c : environmentCases()) {
        const bool ok = environmentTrial(dir, c);
        std::cout << "environment: " << c.name << ": " << (ok ? c.outcome : "FAILED") << '\n';
    }
    const bool full = fullDiskTrial(dir);
    std::cout << "environment: a disk that fills during a commit: "
              << (full ? "every earlier frame kept, saving reported as failing, one log line"
                       : "FAILED")
              << '\n';

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "failures: " << failures << " (" << seconds << " s)\n";
    // A folder given with --dir is kept, along with the copies of failed stores in it.
    if (dirOption.empty()) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return failures == 0 ? 0 : 1;
}
