/*
 * Exercises a game's settings stores from outside: first the reads, writes and deletes that the
 * in-memory and SQLite stores share, then what the SQLite store promises about its file. Most
 * tests write through one store, close or kill it, and compare what a later open of the same path
 * reads and logs. Work that must die, run under another user or hit a limit happens in a child
 * process, which answers through a pipe. A store has to be destroyed before its file is opened
 * again, because a second open is refused while the first one lives.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/store/MemorySettingsStore.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"
#include "tests/support/ChildProcess.hpp"

namespace sl {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Copies each line it is given, so tests can count and search messages after the call that logged
// them. An empty `lines` is how tests check that an open found nothing to complain about.
class LinesLog : public Log {
public:
    void write(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// A directory of its own for one test or one table case, removed with its contents when the object
// goes out of scope.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
        // directory name only after the call.
        std::string pattern = (fs::temp_directory_path() / "sl-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing; a directory that cannot be
        // removed is left behind without failing the test.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// `+=` appends without a separator, where `/` would start a new component: "settings.db" and
// "-wal" give "settings.db-wal". The path is taken by value, so the caller's stays as it was.
fs::path withSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

// Builds the form in which the store's messages name a path: the native text between plain double
// quotes, with nothing escaped.
std::string quoted(const fs::path& path) {
    std::string out(1, '"');
    out += path.native();
    out += '"';
    return out;
}

// A missing file or a folder reads as empty text. Tests rely on this when they compare "before"
// and "after" for a path where no file was ever made.
std::string readFile(const fs::path& path) {
    if (std::error_code ec; !fs::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file. The temporary stream is closed at the end of the statement, so
// the bytes are in the file when the function returns.
void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
}

// Writes `bytes` over the file's bytes at `offset`.
void overwrite(const fs::path& path, std::size_t offset, std::string_view bytes) {
    // Opening for both input and output keeps the existing contents; output alone would truncate
    // the file first. The file must already exist.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), std::ssize(bytes));
}

// On failure this records the store's error text and returns null, so callers check the pointer
// with ASSERT_NE before using it.
std::unique_ptr<SqliteSettingsStore> openStore(const fs::path& file, Log& log) {
    Result<std::unique_ptr<SqliteSettingsStore>> opened = SqliteSettingsStore::open(file, log);
    EXPECT_TRUE(opened.ok()) << opened.error();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// Runs SQL on the file with a connection of its own, bypassing the store.
void rawSql(const fs::path& file, const char* sql) {
    // ASSERT_EQ leaves only this function when the open fails; the calling test carries on with
    // the failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    // The message was allocated by SQLite and has to be released by it; it is null after success,
    // which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The variant holds one kind at a time, so one of the three tests matches and one setter runs.
void put(SettingsStore& store, const std::string& key, const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.setInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store.setString(key, *s);
}

// Reads `key` with the reader of `kind`'s kind, defaults that no case stores.
SettingValue read(const SettingsStore& store, const std::string& key, const SettingValue& kind) {
    // With these defaults a key that was lost, or came back as another kind, shows up as a
    // mismatch instead of passing as a stored 0 or empty string.
    if (std::holds_alternative<std::int32_t>(kind)) return store.getInt(key, -77);
    if (std::holds_alternative<float>(kind)) return store.getFloat(key, -77.0f);
    return store.getString(key, "<default>");
}

// Floats by their bits, so NaN, -0 and denormals must come back exactly.
std::string show(const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
        // Comparing floats directly would fail for NaN, which differs from itself, and would
        // accept 0 for -0. As bits, 0.0f shows as 0 and -0.0f as 2147483648.
        return "float bits " + std::to_string(std::bit_cast<std::uint32_t>(*f));
    }
    // The size is part of the text because the contents are cut at 40 bytes: the 100000-byte
    // string is compared by its length and its first 40 characters, which also keeps a failure
    // message readable.
    const std::string& s = std::get<std::string>(value);
    return "string of " + std::to_string(s.size()) + " bytes: " + s.substr(0, 40);
}

// ---- Behaviour every store shares ----

class AnySettingsStore : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "memory") {
            store_ = std::make_unique<MemorySettingsStore>();
        } else {
            store_ = openStore(dir_.path() / "settings.db", log_);
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // store_ without checking it.
        ASSERT_NE(store_, nullptr);
    }

    // Members are destroyed in reverse order: the store closes while its log and directory still
    // exist. Keep store_ last.
    TempDir dir_;
    LinesLog log_;
    std::unique_ptr<SettingsStore> store_;
};

// The parameter doubles as the test name's suffix, so it may contain only characters that
// GoogleTest allows in a name.
INSTANTIATE_TEST_SUITE_P(Stores, AnySettingsStore, testing::Values("memory", "sqlite"),
                         [](const auto& info) { return info.param; });

TEST_P(AnySettingsStore, ReadGivesStoredValueOrTheReadersDefault) {
    store_->setInt("count", 7);
    store_->setFloat("ratio", 2.5f);
    store_->setString("name", "seven");
    store_->endFrame();

    // Each reader is a call of its own, so the forms with and without a default are both covered.
    // Comparing variants also compares the kind: an int 7 does not equal a float 7.
    struct Case {
        const char* name;
        std::function<SettingValue(const SettingsStore&)> read;
        SettingValue expected;
    };
    // The rule behind the table: a key stored as another kind reads as if it were absent, without
    // conversion. "ratio" holds 2.5, yet getInt("ratio", 9) gives 9 and not 2. Without a default
    // the readers give 0, 0.0f or an empty string.
    const Case cases[] = {
        {"int", [](auto& s) { return s.getInt("count"); }, 7},
        {"int with default", [](auto& s) { return s.getInt("count", 9); }, 7},
        {"int of a float key", [](auto& s) { return s.getInt("ratio", 9); }, 9},
        {"int of a string key", [](auto& s) { return s.getInt("name"); }, 0},
        {"absent int", [](auto& s) { return s.getInt("missing"); }, 0},
        {"absent int with default", [](auto& s) { return s.getInt("missing", -3); }, -3},
        {"keys are case-sensitive", [](auto& s) { return s.getInt("Count", 4); }, 4},
        {"float", [](auto& s) { return s.getFloat("ratio"); }, 2.5f},
        {"float of an int key", [](auto& s) { return s.getFloat("count", 1.5f); }, 1.5f},
        {"float of a string key", [](auto& s) { return s.getFloat("name"); }, 0.0f},
        {"absent float", [](auto& s) { return s.getFloat("missing"); }, 0.0f},
        {"string", [](auto& s) { return s.getString("name"); }, std::string("seven")},
        {"string of an int key", [](auto& s) { return s.getString("count", "d"); },
         std::string("d")},
        {"string of a float key", [](auto& s) { return s.getString("ratio"); }, std::string()},
        {"absent string", [](auto& s) { return s.getString("missing"); }, std::string()},
        {"absent string with default", [](auto& s) { return s.getString("missing", "x"); },
         std::string("x")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(*store_), c.expected) << c.name;
    // hasKey takes no kind, so a float key counts as present here.
    EXPECT_TRUE(store_->hasKey("ratio"));
    EXPECT_FALSE(store_->hasKey("missing"));
}

TEST_P(AnySettingsStore, WriteReplacesAnyKindAndDeletesRemove) {
    store_->setInt("key", 1);
    // A key holds one value whatever its kind. The string replaces the int 1, so getInt falls back
    // to 5. These reads come before endFrame(), so they also show that a write is visible at once.
    store_->setString("key", "one");
    EXPECT_EQ(store_->getInt("key", 5), 5);
    EXPECT_EQ(store_->getString("key"), "one");
    store_->setFloat("key", 1.0f);
    EXPECT_EQ(store_->getString("key", "gone"), "gone");
    EXPECT_EQ(store_->getFloat("key"), 1.0f);
    store_->setInt("other", 2);
    store_->endFrame();

    store_->deleteKey("key");
    // Deleting a key that is not stored has to be harmless and leave the other keys alone.
    store_->deleteKey("never stored");
    EXPECT_FALSE(store_->hasKey("key"));
    EXPECT_EQ(store_->getFloat("key", 3.0f), 3.0f);
    EXPECT_EQ(store_->getInt("other"), 2);
    store_->endFrame();

    store_->deleteAll();
    EXPECT_FALSE(store_->hasKey("other"));
    // Written in the same frame as deleteAll(), after it. The order has to survive the commit:
    // clearing last would remove "after", and forgetting the clear would bring "other" back.
    store_->setInt("after", 3);
    store_->endFrame();
    EXPECT_EQ(store_->getInt("after"), 3);
    EXPECT_FALSE(store_->hasKey("other"));
}

// ---- The SQLite store ----

class SqliteStoreTest : public testing::Test {
protected:
    // Members are initialised in the order they are declared, and file_ is built from dir_, so
    // dir_ must stay first.
    TempDir dir_;
    const fs::path file_ = dir_.path() / "settings.db";
    LinesLog log_;
};

TEST_F(SqliteStoreTest, ReopenKeepsEveryCommittedChange) {
    // Neither "nested" nor "deeper" exists yet; opening the store has to create both.
    const fs::path file = dir_.path() / "nested" / "deeper" / "settings.db";
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Values at the edges of each kind, and keys that go wrong when they are pasted into SQL,
    // compared without case or taken as missing when empty. The string with a NUL inside is built
    // with its length, 3, because the literal alone would end at the NUL.
    const std::vector<std::pair<std::string, SettingValue>> values = {
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"zero", 0},
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"infinity", kInf},
        {"negative infinity", -kInf},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"empty string", std::string()},
        {"nul inside", std::string("a\0b", 3)},
        {"chinese", std::string("简体中文")},
        {"long", std::string(100000, 'x')},
        {"", std::string("empty key")},
        {"it's \"quoted\"; DROP TABLE settings; --", std::string("quoted")},
        {"key", std::string("lower")},
        {"KEY", std::string("upper")},
    };
    {
        // The braces around each stage close the store, which has to happen before the same file
        // can be opened again in this process.
        auto store = openStore(file, log_);
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : values) put(*store, key, value);
        store->endFrame();
        // Committed in a frame of its own, so that the delete below has a row to remove from the
        // file and is not merely cancelling a queued write.
        store->setInt("dropped", 1);
        store->endFrame();

        // One frame: a delete, a change of kind, a key deleted and set again.
        store->deleteKey("dropped");
        store->setString("int max", "now text");
        // The later write wins over the delete in the same frame, and "key" turns from the string
        // "lower" into the int 5. "KEY" is not touched, and the loop below still expects "upper"
        // for it.
        store->deleteKey("key");
        store->setInt("key", 5);
        store->endFrame();
    }
    {
        auto store = openStore(file, log_);
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : values) {
            // These two were changed after the loop that stored them and are checked by hand
            // below.
            if (key == "int max" || key == "key") continue;
            EXPECT_EQ(show(read(*store, key, value)), show(value)) << "key \"" << key << '"';
        }
        EXPECT_FALSE(store->hasKey("dropped"));
        EXPECT_EQ(store->getString("int max"), "now text");
        EXPECT_EQ(store->getInt("key"), 5);

        store->deleteAll();
        store->setInt("after", 1);
        // The clear and the write go out together through flush(), so the next open must find
        // "after" and none of the older keys.
        store->flush();
    }
    auto store = openStore(file, log_);
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : values) EXPECT_FALSE(store->hasKey(key)) << key;
    EXPECT_EQ(store->getInt("after"), 1);
    // One log serves all three opens, so this covers each of them: a healthy file is opened
    // without a message.
    EXPECT_THAT(log_.lines, testing::IsEmpty());
}

// A page copies the store's folder to lasting storage from this hook: a copy taken there holds
// every write up to that commit; a frame that wrote nothing calls nothing.
TEST_F(SqliteStoreTest, AfterCommitTheFolderAsCopiedHoldsEveryWrite) {
    // The copy lies inside the watched folder, but the hook skips it, since it takes regular files
    // only and does not descend into folders.
    const fs::path copy = dir_.path() / "copy";
    std::vector<bool> calls;
    {
        auto store = openStore(file_, log_);
        ASSERT_NE(store, nullptr);
        // The argument tells which call committed: false for endFrame(), true for flush(). The
        // hook copies while the store is open, so it takes every file whose name starts with
        // "settings.db": "settings.db-wal" has the extension ".db-wal" and is copied, while
        // "settings.db.lock" would be skipped.
        store->setAfterCommit([&](bool flushed) {
            calls.push_back(flushed);
            fs::remove_all(copy);
            fs::create_directories(copy);
            for (const auto& entry : fs::directory_iterator(dir_.path()))
                if (entry.is_regular_file() &&
                    entry.path().filename().string().rfind("settings.db", 0) == 0 &&
                    entry.path().extension() != ".lock")
                    fs::copy_file(entry.path(), copy / entry.path().filename());
        });
        // Nothing was written in this frame, so there is no commit and no call.
        store->endFrame();
        EXPECT_THAT(calls, testing::IsEmpty());
        store->setInt("coins", 120);
        store->endFrame();
        EXPECT_THAT(calls, testing::ElementsAre(false));
        store->setString("layout", "moved");
        store->flush();
        EXPECT_THAT(calls, testing::ElementsAre(false, true));
        store->setInt("coins", 999);  // after the copy: not in it
    }
    auto copied = openStore(copy / "settings.db", log_);
    ASSERT_NE(copied, nullptr);
    // Closing the store saves the last write to its own file but must not run the hook after it,
    // or the copy would have been made again with 999 in it.
    EXPECT_EQ(copied->getInt("coins"), 120);
    EXPECT_EQ(copied->getString("layout"), "moved");
}

TEST_F(SqliteStoreTest, WriteThatChangesNothingQueuesNothing) {
    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    // A delete that finds nothing is no change, so it must not cause a commit at the end of the
    // frame.
    store->deleteAll();
    store->deleteKey("absent");
    EXPECT_FALSE(store->hasPendingChanges()) << "delete on an empty store";

    store->setInt("a", 1);
    store->setFloat("z", 0.0f);
    store->setFloat("n", std::numeric_limits<float>::quiet_NaN());
    store->setString("s", "text");
    EXPECT_TRUE(store->hasPendingChanges());
    store->endFrame();
    EXPECT_FALSE(store->hasPendingChanges());

    // Writing the same values again, as a game may do each frame, must not queue work. The NaN is
    // the hard case: compared with `==` it differs from itself and would be queued every time.
    store->setInt("a", 1);
    store->setFloat("z", 0.0f);
    store->setFloat("n", std::numeric_limits<float>::quiet_NaN());
    store->setString("s", "text");
    EXPECT_FALSE(store->hasPendingChanges()) << "same values again";

    // The opposite case: `==` calls 0 and -0 equal, but the stored bits differ, so the change has
    // to be queued. Comparing bits satisfies both cases.
    store->setFloat("z", -0.0f);
    EXPECT_TRUE(store->hasPendingChanges()) << "-0 differs from 0";
    store->endFrame();
    // The kind belongs to the value: "a" holds the int 1, and the float 1 has to replace it.
    store->setFloat("a", 1.0f);
    EXPECT_TRUE(store->hasPendingChanges()) << "same number, other kind";
}

// ---- Processes: kills and a second process ----

using sl::test::Child;
using sl::test::readAll;
using sl::test::spawn;
using sl::test::waitFor;

// Reads `size` bytes, or fewer if the child closes the pipe first.
std::string readSome(int fd, std::size_t size) {
    // A pipe may hand over fewer bytes than asked for, hence the loop. Both the end of the pipe
    // and a read error stop it, and the resize then drops the unfilled rest.
    std::string out(size, '\0');
    std::size_t got = 0;
    ssize_t n = 0;
    while (got < size && (n = ::read(fd, out.data() + got, size - got)) > 0) got += n;
    out.resize(got);
    return out;
}

// A short write counts as failure. Children turn a false result into an exit code of their own.
bool report(int fd, std::string_view text) {
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST_F(SqliteStoreTest, KillLosesOnlyTheUnfinishedFrame) {
    const Child child = spawn([&](int out) {
        LinesLog log;
        auto opened = SqliteSettingsStore::open(file_, log);
        // A child that cannot open the store exits without reporting, so the parent sees the pipe
        // close and its check for "ready" fails.
        if (!opened) return 2;
        SqliteSettingsStore& store = *opened.value();
        store.setInt("kept", 1);
        store.setString("text", "kept");
        store.endFrame();
        // These two changes belong to a frame that is never ended. They are made before "ready" is
        // sent, so they are pending by the time the parent kills the child.
        store.setInt("kept", 2);
        store.setInt("lost", 1);
        if (!report(out, "ready")) return 3;
        // The child must not return: that would destroy the store, which saves pending changes.
        // The loop covers pause() coming back after a handled signal.
        for (;;) pause();
    });
    const std::string ready = readSome(child.output, 5);
    // SIGKILL cannot be caught, so no destructor gets the chance to save. Waiting for "ready"
    // first makes sure that the first frame was committed.
    kill(child.pid, SIGKILL);
    ::close(child.output);
    // The file can be opened here only after the child has ended and its hold on it is gone, so
    // this wait comes before the open.
    waitFor(child.pid);
    ASSERT_EQ(ready, "ready");

    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("kept"), 1);
    EXPECT_EQ(store->getString("text"), "kept");
    EXPECT_FALSE(store->hasKey("lost"));
    EXPECT_THAT(log_.lines, testing::IsEmpty());
}

// Each child continues the frame count stored by the one before and reports every frame after
// endFrame() returns; it is killed at a random moment, also while opening or committing.
TEST_F(SqliteStoreTest, KillAtAnyMomentKeepsEveryReportedFrame) {
    constexpr int kRuns = 120;
    const unsigned seed = std::random_device{}();
    // Any failure below prints the seed, with which the same series of delays can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    const auto frameKey = [](int frame) { return std::string("f").append(std::to_string(frame)); };

    // The lower bound for what the file must hold, carried from one run to the next.
    int reported = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Child child = spawn([&](int out) {
            LinesLog log;
            auto opened = SqliteSettingsStore::open(file_, log);
            if (!opened) return 2;
            SqliteSettingsStore& store = *opened.value();
            // An absent "frame" reads as 0, so the first child begins with frame 1 and each later
            // child with the one after the last stored frame.
            for (int frame = store.getInt("frame") + 1;; ++frame) {
                // Four writes make up one frame: the counter, a key of its own such as "f12", and
                // two keys that are overwritten each time. After a kill they must agree with each
                // other, which shows that a frame is stored whole or not at all.
                store.setInt("frame", frame);
                store.setInt(frameKey(frame), frame);
                store.setFloat("half", frame * 0.5f);
                store.setString("name", "frame " + std::to_string(frame));
                store.endFrame();
                // Sent after endFrame() has returned, so a number seen by the parent stands for a
                // finished commit. A write this small to a pipe is not split, so the parent
                // receives whole ints.
                if (::write(out, &frame, sizeof frame) != sizeof frame) return 3;
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child.pid, SIGKILL);
        // What the child wrote stays in the pipe after its death, so reading after the kill loses
        // no report.
        const std::string frames = readAll(child.output);
        const int status = waitFor(child.pid);
        // The child loops until it is killed. An exit of its own means that it could not open the
        // store (2) or write to the pipe (3).
        ASSERT_TRUE(WIFSIGNALED(status))
            << "run " << run << ": child exited with " << WEXITSTATUS(status);
        // The last int is the newest report. A child killed before its first report leaves
        // `reported` at the count checked in the previous run, which still has to be there.
        if (frames.size() >= sizeof(int)) {
            std::memcpy(&reported, frames.data() + frames.size() - sizeof(int), sizeof(int));
        }

        LinesLog log;
        auto store = openStore(file_, log);
        ASSERT_NE(store, nullptr) << "run " << run;
        ASSERT_THAT(log.lines, testing::IsEmpty()) << "run " << run;
        // The child may have committed one frame more than it lived to report.
        const int stored = store->getInt("frame");
        // A child killed between the commit of frame 58 and its report leaves reported = 57 and
        // stored = 58. Less than 57 would be a lost frame, and more than 58 cannot have been
        // written.
        ASSERT_GE(stored, reported) << "run " << run;
        ASSERT_LE(stored, reported + 1) << "run " << run;
        for (int frame = 1; frame <= stored; ++frame) {
            ASSERT_EQ(store->getInt(frameKey(frame), -1), frame) << "run " << run;
        }
        // The counter and the frame's own key are written together, so a key beyond the counter
        // would be part of a torn frame.
        ASSERT_FALSE(store->hasKey(frameKey(stored + 1))) << "run " << run;
        if (stored > 0) {
            ASSERT_EQ(store->getFloat("half"), stored * 0.5f) << "run " << run;
            ASSERT_EQ(store->getString("name"), "frame " + std::to_string(stored)) << "run " << run;
        }
        // The stored count may be one ahead of the last report. It has just been seen in the file,
        // so the next run may not fall below it.
        reported = stored;
    }
    // A child could have moved the file aside while opening it, and its own log died with it. The
    // file names still show it.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr("corrupt")));
    }
}

TEST_F(SqliteStoreTest, SecondProcessIsRefusedUntilTheFirstCloses) {
    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    // Exit code 0 means that the answer was delivered, whether the open succeeded or not; the text
    // tells which. 3 means that the pipe failed.
    const auto tryOpen = [&](int out) {
        LinesLog log;
        auto opened = SqliteSettingsStore::open(file_, log);
        return report(out, opened ? std::string("opened") : opened.error()) ? 0 : 3;
    };

    Child child = spawn(tryOpen);
    const std::string refusal = readAll(child.output);
    EXPECT_EQ(waitFor(child.pid), 0);
    EXPECT_THAT(refusal, HasSubstr(quoted(file_) + " is in use by another process"));

    // The game's way of opening does not play on in memory beside another game.
    child = spawn([&](int out) {
        LinesLog log;
        auto opened = SqliteSettingsStore::openOrMemory(file_, log);
        return report(out, opened ? std::string("opened") : opened.error()) ? 0 : 3;
    });
    EXPECT_THAT(readAll(child.output), HasSubstr("is in use by another process"));
    EXPECT_EQ(waitFor(child.pid), 0);

    // Destroying the store gives the file up, so the same attempt in a new child now succeeds.
    store.reset();
    child = spawn(tryOpen);
    EXPECT_EQ(readAll(child.output), "opened");
    EXPECT_EQ(waitFor(child.pid), 0);
}

TEST_F(SqliteStoreTest, SecondOpenInThisProcessIsRefusedUntilTheFirstCloses) {
    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    // The second spelling contains a "." component and names the same file, so comparing the paths
    // as plain text would not be enough to find the open store.
    for (const fs::path& spelling : {file_, dir_.path() / "." / "settings.db"}) {
        const auto second = SqliteSettingsStore::open(spelling, log_);
        ASSERT_FALSE(second.ok()) << spelling;
        EXPECT_THAT(second.error(), HasSubstr("is already open in this process")) << spelling;
    }
    store.reset();
    // The returned store is a temporary and closes again at the end of this statement.
    EXPECT_NE(openStore(file_, log_), nullptr);
}

TEST_F(SqliteStoreTest, DirectoryThatCannotBeMadeIsAnError) {
    // A plain file stands where the store needs a directory. open() returns an error here; falling
    // back to memory is left to openOrMemory().
    writeFile(dir_.path() / "plain file", "x");
    const auto opened = SqliteSettingsStore::open(dir_.path() / "plain file" / "settings.db", log_);
    ASSERT_FALSE(opened.ok());
    EXPECT_THAT(opened.error(), HasSubstr("cannot create the directory"));
}

TEST_F(SqliteStoreTest, PathThatIsAFolderIsRefusedAndLeftAlone) {
    const fs::path folder = dir_.path() / "settings.db";
    fs::create_directory(folder);
    // The file inside proves that the folder was neither emptied nor moved aside, which is what
    // happens to a damaged database file.
    writeFile(folder / "keep", "x");
    const auto opened = SqliteSettingsStore::open(folder, log_);
    ASSERT_FALSE(opened.ok());
    EXPECT_THAT(opened.error(), HasSubstr("not a regular file"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(folder / "keep"));
}

// ---- Unusable files ----

// Makes a valid store file holding "level" = 3, then changes it behind the store's back.
void storeThenEdit(const fs::path& file, const char* sql) {
    {
        LinesLog log;
        auto store = openStore(file, log);
        ASSERT_NE(store, nullptr);
        // No endFrame() is needed: closing the store at the brace saves the value. It also ends
        // the store's connection before the raw one edits the file.
        store->setInt("level", 3);
    }
    rawSql(file, sql);
}

TEST_F(SqliteStoreTest, UnusableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // A fixed pattern, so failures repeat: the bytes run 11, 48, 85 and so on, wrapping at 256,
    // and do not begin like a database.
    const std::string garbage = [] {
        std::string bytes(4096, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
        return bytes;
    }();
    // `make` puts the unusable file at the path it is given, together with any side files the case
    // needs.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes", [&](const fs::path& f) { writeFile(f, garbage); }},
        {"garbage with -wal and -shm",
         [&](const fs::path& f) {
             writeFile(f, garbage);
             writeFile(withSuffix(f, "-wal"), "not a wal");
             writeFile(withSuffix(f, "-shm"), "not a shm");
         }},
        {"truncated database",
         [](const fs::path& f) {
             {
                 LinesLog log;
                 auto store = openStore(f, log);
                 ASSERT_NE(store, nullptr);
                 // 2000 strings of 100 bytes fill many pages, so cutting the file in half below
                 // keeps a readable header but loses pages that it refers to.
                 for (int i = 0; i < 2000; ++i) {
                     store->setString("key " + std::to_string(i), std::string(100, 'v'));
                 }
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"another program's database",
         [](const fs::path& f) { rawSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
        {"settings table of another shape",
         [](const fs::path& f) {
             // Version 1 is one the store can read and migrate, so the version alone does not give
             // this file away; its columns do.
             rawSql(f,
                    "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
                    "PRAGMA user_version = 1");
         }},
        {"newer schema version",
         [](const fs::path& f) { storeThenEdit(f, "PRAGMA user_version = 3"); }},
        {"unsupported schema format in the header (byte 44)",
         [](const fs::path& f) {
             // "SELECT 1" alters nothing; it is used to get a valid store file, whose header is
             // then changed directly.
             storeThenEdit(f, "SELECT 1");
             overwrite(f, 44, std::string("\0\0\0\5", 4));
         }},
        {"a write version beyond SQLite's in the header (byte 18), which makes it read-only",
         [](const fs::path& f) {
             storeThenEdit(f, "SELECT 1");
             // Such a file can still be read. It has to be told apart from a file that is
             // read-only through its permissions, which is left in place.
             overwrite(f, 18, "\xc5");
         }},
        {"a one-byte file", [](const fs::path& f) { writeFile(f, "x"); }},
        {"a short text file", [](const fs::path& f) { writeFile(f, "{\"level\": 3}\n"); }},
        {"a -wal left without its database",
         [](const fs::path& f) { writeFile(withSuffix(f, "-wal"), std::string(4096, 'w')); }},
        {"a key that is a blob",
         [](const fs::path& f) {
             // A TEXT column does not convert blobs, so SQLite accepts this row and the store has
             // to notice the key's type itself.
             storeThenEdit(f,
                           "INSERT INTO settings (key, kind, value, checksum) "
                           "VALUES (X'73636F7265', 'int', 5, 0)");
         }},
        {"keys that ignore case",
         [](const fs::path& f) {
             // Rows are copied with their checksums, so the table differs from a good one in the
             // collation alone. With it "key" and "KEY" would be one key, while the store keeps
             // them apart.
             storeThenEdit(f,
                           "ALTER TABLE settings RENAME TO old;"
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, "
                           "kind TEXT NOT NULL, value, checksum INTEGER NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO settings SELECT * FROM old; DROP TABLE old");
         }},
        {"a trigger that deletes every write",
         [](const fs::path& f) {
             // With this trigger each insert would succeed and leave no row behind, so the store
             // would report saving as working while nothing was kept.
             storeThenEdit(f,
                           "CREATE TRIGGER forget AFTER INSERT ON settings "
                           "BEGIN DELETE FROM settings WHERE key = new.key; END");
         }},
        {"a view",
         [](const fs::path& f) {
             storeThenEdit(f, "CREATE VIEW levels AS SELECT * FROM settings");
         }},
        {"an index of another program",
         [](const fs::path& f) { storeThenEdit(f, "CREATE INDEX by_kind ON settings (kind)"); }},
        {"a value changed behind the checksum",
         [](const fs::path& f) {
             // 30 is a perfectly good int; the checksum left over from 3 is what gives the change
             // away.
             storeThenEdit(f, "UPDATE settings SET value = 30 WHERE key = 'level'");
         }},
        {"a kind changed behind the checksum",
         [](const fs::path& f) {
             // Kind and value still fit together here, so a check of the type alone would accept
             // the row.
             storeThenEdit(f,
                           "UPDATE settings SET kind = 'float', value = 3.0 WHERE key = 'level'");
         }},
        {"one byte of a stored text changed on the disk",
         [](const fs::path& f) {
             {
                 LinesLog log;
                 auto store = openStore(f, log);
                 ASSERT_NE(store, nullptr);
                 store->setInt("level", 3);
                 store->setString("LastChestOpen", "639028224000000000");
             }
             const std::string bytes = readFile(f);
             // The store is closed, and SQLite keeps text as plain bytes in its pages, so the
             // value can be found by searching the file.
             const std::size_t at = bytes.find("639028224000000000");
             ASSERT_NE(at, std::string::npos);
             // Turns the fourth digit from 0 into 7. The database stays well formed for SQLite, so
             // the row's checksum has to catch it.
             overwrite(f, at + 3, "7");
         }},
        {"a NULL where an int is read",
         [](const fs::path& f) {
             storeThenEdit(f, "UPDATE settings SET value = NULL WHERE key = 'level'");
         }},
        {"a blob where an int is read",
         [](const fs::path& f) {
             storeThenEdit(f, "UPDATE settings SET value = X'03' WHERE key = 'level'");
         }},
        {"a huge text where an int is read",
         [](const fs::path& f) {
             storeThenEdit(f,
                           "UPDATE settings SET value = printf('%.*c', 1000000, 'x') "
                           "WHERE key = 'level'");
         }},
        {"a checksum that is text",
         [](const fs::path& f) {
             storeThenEdit(f, "UPDATE settings SET checksum = 'sum' WHERE key = 'level'");
         }},
        {"int row holding text",
         [](const fs::path& f) {
             storeThenEdit(f, "UPDATE settings SET value = 'three' WHERE key = 'level'");
         }},
        {"int row out of range",
         [](const fs::path& f) {
             // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would read as 0, so the
             // range has to be checked before the value is narrowed.
             storeThenEdit(f, "UPDATE settings SET value = 4294967296 WHERE key = 'level'");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that the first free name for the moved file is
        // ".corrupt-1" every time.
        const TempDir dir;
        const fs::path file = dir.path() / "settings.db";
        const fs::path aside = withSuffix(file, ".corrupt-1");
        c.make(file);
        // Read before the open, which moves the file. In the case that leaves a lone -wal there is
        // no main file, so this is empty, and so is the comparison below.
        const std::string original = readFile(file);
        const bool hadWal = fs::exists(withSuffix(file, "-wal"));
        const std::string originalWal = readFile(withSuffix(file, "-wal"));

        LinesLog log;
        auto store = openStore(file, log);
        ASSERT_NE(store, nullptr);
        // Nothing is salvaged, even when a single row was at fault: the store starts empty and the
        // old contents remain in the file set aside.
        EXPECT_FALSE(store->hasKey("level"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_THAT(log.lines[0], HasSubstr(quoted(file)));
        EXPECT_THAT(log.lines[0], HasSubstr(quoted(aside)));
        EXPECT_THAT(log.lines[0], HasSubstr("started with an empty store"));
        EXPECT_EQ(readFile(aside), original) << "the moved file is unchanged";
        // The -wal may hold data that the main file lacks, so it has to move along under the
        // matching name, "settings.db.corrupt-1-wal".
        if (hadWal) {
            EXPECT_EQ(readFile(withSuffix(aside, "-wal")), originalWal);
        }

        // The replacement must be a working store: it takes a write, closes, and opens again
        // without a second message.
        store->setInt("level", 4);
        store->endFrame();
        store.reset();
        store = openStore(file, log);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("level"), 4);
        EXPECT_EQ(log.lines.size(), 1u) << "the fresh file is accepted";
    }
}

TEST_F(SqliteStoreTest, MovingAsideOverwritesNothing) {
    writeFile(file_, "garbage, the second time");
    writeFile(withSuffix(file_, ".corrupt-1"), "first");
    // There is no ".corrupt-2" itself, only a side file for it. The number still counts as taken,
    // since a database moved there would end up beside a foreign -shm; so 3 is the first free one.
    writeFile(withSuffix(file_, ".corrupt-2-shm"), "second's shm");

    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(readFile(withSuffix(file_, ".corrupt-1")), "first");
    EXPECT_EQ(readFile(withSuffix(file_, ".corrupt-2-shm")), "second's shm");
    EXPECT_FALSE(fs::exists(withSuffix(file_, ".corrupt-2")));
    EXPECT_EQ(readFile(withSuffix(file_, ".corrupt-3")), "garbage, the second time");
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_THAT(log_.lines[0], HasSubstr(quoted(withSuffix(file_, ".corrupt-3"))));
}

// ---- The first schema ----

// The first value of the first row of `sql`, as text.
std::string rawValue(const fs::path& file, const char* sql) {
    // Gives an empty string for any failure, for a result without rows and for NULL, so a test
    // that expects a value fails in each of these cases.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement and is gone after sqlite3_finalize, so it is
            // copied first. The statement in turn has to be finalized before the connection can
            // close.
            const auto* text = sqlite3_column_text(statement, 0);
            if (text != nullptr) out = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return out;
}

TEST_F(SqliteStoreTest, FileOfTheFirstSchemaIsReadAndMigrated) {
    // The first schema has no checksum column and limits `kind` with a CHECK. Its rows therefore
    // cannot be verified, only read and rewritten in the newer shape.
    rawSql(file_,
           "PRAGMA journal_mode = WAL;"
           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK "
           "(kind IN ('int', 'float', 'string')), value) WITHOUT ROWID;"
           "INSERT INTO settings VALUES ('level', 'int', 7), ('FireX', 'float', 1.5), "
           "('odd', 'float', NULL), ('LastChestOpen', 'string', '639028224000000000');"
           "PRAGMA user_version = 1");
    {
        auto store = openStore(file_, log_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("level"), 7);
        EXPECT_EQ(store->getFloat("FireX"), 1.5f);
        // SQLite stores a NaN as NULL, so a NULL in a float row of this schema is a NaN and no
        // sign of damage.
        EXPECT_TRUE(std::isnan(store->getFloat("odd")));
        EXPECT_EQ(store->getString("LastChestOpen"), "639028224000000000");
        EXPECT_EQ(store->size(), 4u);
        store->setInt("score", 5);
    }
    // Checked after the store has closed: the file itself was migrated, not just the values in
    // memory.
    EXPECT_EQ(rawValue(file_, "PRAGMA user_version"), "2");
    EXPECT_THAT(rawValue(file_, "SELECT sql FROM sqlite_schema"), HasSubstr("checksum"));
    EXPECT_THAT(rawValue(file_, "SELECT sql FROM sqlite_schema"), testing::Not(HasSubstr(" IN ")));
    // One entry means that the migration left no helper table or old copy behind.
    EXPECT_EQ(rawValue(file_, "SELECT count(*) FROM sqlite_schema"), "1");

    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("level"), 7);
    EXPECT_EQ(store->getInt("score"), 5);
    // The four migrated rows and "score", which was saved by closing the store.
    EXPECT_EQ(store->size(), 5u);
    EXPECT_THAT(log_.lines, testing::IsEmpty());
}

// ---- The machine in the way: read-only, full, a folder ----

constexpr uid_t kNobody = 65534;

// Runs `body` in a child, as an ordinary user when the tests run as root (root writes through
// read-only modes), with `dir` handed to that user. The child reports through the pipe.
Child spawnAsUser(const fs::path& dir, const std::function<int(int)>& body) {
    // Ownership is changed in the parent, while it still has root's rights; the child gives them
    // up before `body` runs. Without root, everything runs as the current user.
    const bool root = geteuid() == 0;
    if (root) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (lchown(entry.path().c_str(), kNobody, kNobody) != 0)
                throw std::runtime_error("chown");
        }
        if (chown(dir.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown");
    }
    return spawn([&, root](int out) {
        // The group has to change first: after setuid the process is no longer allowed to change
        // it. 90 is an exit code that no body here returns.
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 90;
        return body(out);
    });
}

// Call this in a child only: it sets the hard limit too, which an ordinary process cannot raise
// again. A write past the limit sends SIGXFSZ, which ends a process by default, so the tests also
// check that the child exits by itself.
void limitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::string savingName(SettingsStore::Saving saving) {
    switch (saving) {
        case SettingsStore::Saving::kWorking:
            return "working";
        case SettingsStore::Saving::kFailing:
            return "failing";
        case SettingsStore::Saving::kMemoryOnly:
            return "memory only";
    }
    // Reached for a value outside the three names. There is no default label, so a compiler can
    // warn when a new one is not handled.
    return "?";
}

TEST_F(SqliteStoreTest, EnvironmentFailureLeavesTheFileAndPlaysOnInMemory) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> prepare;  // in the child, before the open
        const char* logSays;
        bool levelReadable;    // the memory store starts with what the file holds
        bool damaged = false;  // the file is moved aside as well
    };
    // Runs inside the child, so the file belongs to the user who will open it later. Closing the
    // store saves "level".
    const auto makeStore = [](const fs::path& file) {
        LinesLog log;
        auto opened = SqliteSettingsStore::open(file, log);
        if (opened) opened.value()->setInt("level", 3);
    };
    const Case cases[] = {
        {"read-only file",
         [&](const fs::path& f) {
             makeStore(f);
             fs::permissions(f, fs::perms::owner_read);
         },
         "read-only", true},
        {"read-only folder",
         [&](const fs::path& f) {
             makeStore(f);
             // The file itself stays writable, but nothing can be created beside it, and SQLite
             // needs side files there to write.
             fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "cannot be written", true},
        {"read-only folder, the store never made",
         [](const fs::path& f) {
             fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied", false},
        {"a folder in place of the file", [](const fs::path& f) { fs::create_directory(f); },
         "not a regular file", false},
        {"a file in place of the folder",
         [](const fs::path& f) { writeFile(f.parent_path(), "x"); }, "Not a directory", false},
        {"a file-size limit before the store is made", [](const fs::path&) { limitFileSize(0); },
         "size limit", false},
        {"a damaged file on a full disk",
         [](const fs::path& f) {
             // Renaming a file does not make it grow, so the damaged file can still be moved
             // aside; it is the new store that cannot be written.
             writeFile(f, "not a database");
             limitFileSize(0);
         },
         "but cannot start a new store there", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        fs::create_directory(dir.path() / "data");
        // `prepare` writes a plain file at the parent path, which must not exist yet. "data" does,
        // so that case goes one level deeper: "data/data" becomes the file and
        // "data/data/settings.db" the path to open.
        const fs::path file =
            dir.path() / "data" /
            (std::string_view(c.name).starts_with("a file in place") ? "data/settings.db"
                                                                     : "settings.db");
        const Child child = spawnAsUser(dir.path(), [&](int out) {
            c.prepare(file);
            // Taken after `prepare`, so it holds what the store finds. For the damaged case the
            // path is empty afterwards, hence the expected "file unchanged: no".
            const std::string before = readFile(file);
            LinesLog log;
            auto opened = SqliteSettingsStore::openOrMemory(file, log);
            if (!opened) return report(out, "refused: " + opened.error()) ? 4 : 3;
            SettingsStore& store = *opened.value();
            // Setting, ending a frame and flushing must all work without a file, and the score
            // must still be readable afterwards.
            store.setInt("score", 10);
            store.endFrame();
            store.flush();
            std::string text = "saving: " + savingName(store.saving()) + "\n";
            text += "notice: " + std::string(store.savingNotice()) + "\n";
            text += "level: " + std::to_string(store.getInt("level")) + "\n";
            text += "score: " + std::to_string(store.getInt("score")) + "\n";
            text +=
                "file unchanged: " + std::string(readFile(file) == before ? "yes" : "no") + "\n";
            for (const std::string& line : log.lines) text += "log: " + line + "\n";
            return report(out, text) ? 0 : 3;
        });
        // The pipe is drained before waiting: a child blocked on a full pipe would not exit.
        const std::string said = readAll(child.output);
        const int status = waitFor(child.pid);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), 0) << said;
        EXPECT_THAT(said, HasSubstr("saving: memory only\n"));
        EXPECT_THAT(said, HasSubstr("notice: Progress will not be saved"));
        // 3 comes from the existing file, loaded into the memory store; 0 is getInt's answer for
        // an absent key.
        EXPECT_THAT(said, HasSubstr(c.levelReadable ? "level: 3\n" : "level: 0\n"));
        EXPECT_THAT(said, HasSubstr("score: 10\n"));
        EXPECT_THAT(said, HasSubstr(c.damaged ? "file unchanged: no\n" : "file unchanged: yes\n"));
        EXPECT_THAT(said, HasSubstr(c.logSays));
        EXPECT_THAT(said, HasSubstr("progress of this session will be lost"));
        // That message belongs to a damaged file that was replaced by a new one on disk, which did
        // not happen in any of these cases.
        EXPECT_THAT(said, testing::Not(HasSubstr("started with an empty store")));
        EXPECT_EQ(fs::exists(withSuffix(file, ".corrupt-1")), c.damaged);
        // The attempt to open must clean up after itself; a -wal left here would lie beside a file
        // that nobody is writing.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr("-wal"))) << said;
        }
    }
}

// A file-size limit stands in for a disk that fills while the game plays.
TEST_F(SqliteStoreTest, FullDiskKeepsEveryEarlierFrameAndSaysSavingFailed) {
    const Child child = spawn([&](int out) {
        LinesLog log;
        auto opened = SqliteSettingsStore::open(file_, log);
        if (!opened) return 2;
        SqliteSettingsStore& store = *opened.value();
        store.setInt("level", 3);
        store.flush();
        // The limit applies to each file separately, so it stops the -wal as well as the database.
        // The flush comes first, so that "level" is stored before the limit takes effect.
        limitFileSize(fs::file_size(file_) + 256 * 1024);
        int failedFrames = 0;
        // Each frame adds a key with 3000 bytes, and about 87 such values fill 256 KiB, so the
        // limit is met long before 10000. That bound ends the loop if saving never fails, and the
        // child then exits with 4.
        for (int frame = 1; failedFrames < 5 && frame < 10000; ++frame) {
            store.setString("frame" + std::to_string(frame), std::string(3000, 'a' + frame % 26));
            store.endFrame();
            // A frame is reported only while saving works after its endFrame(), so the parent may
            // demand every reported frame.
            if (store.saving() == SettingsStore::Saving::kWorking) {
                if (::write(out, &frame, sizeof frame) != sizeof frame) return 3;
            } else {
                ++failedFrames;
            }
        }
        if (store.saving() != SettingsStore::Saving::kFailing) return 4;
        if (store.savingNotice().find("Saving failed: the file has reached") != 0) {
            report(out, std::string(store.savingNotice()));
            return 5;
        }
        // Five failed frames must yield one message, not five. If the check fails, the lines go
        // into the pipe, and the parent prints the last 200 bytes.
        if (log.lines.size() != 1 || log.lines[0].find("size limit") == std::string::npos) {
            for (const std::string& line : log.lines) report(out, "[[" + line + "]]\n");
            return 6;
        }
        return 0;
    });
    const std::string frames = readAll(child.output);
    const int status = waitFor(child.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0)
        << frames.substr(frames.size() - std::min<std::size_t>(frames.size(), 200));
    ASSERT_GE(frames.size(), sizeof(int));
    int reported = 0;
    // Exit code 0 means that no text followed the numbers, so the last four-byte int is the newest
    // saved frame.
    std::memcpy(&reported, frames.data() + frames.size() - sizeof(int), sizeof(int));

    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    EXPECT_THAT(log_.lines, testing::IsEmpty());
    EXPECT_EQ(store->getInt("level"), 3);
    for (int frame = 1; frame <= reported; ++frame) {
        ASSERT_EQ(store->getString("frame" + std::to_string(frame)),
                  std::string(3000, 'a' + frame % 26))
            << "frame " << frame;
    }
    // Beyond the values that the store reads back, this asks SQLite to check the structure of the
    // whole file after the failed writes.
    EXPECT_EQ(rawValue(file_, "PRAGMA integrity_check"), "ok");
}

TEST_F(SqliteStoreTest, WriteAheadLogStaysBounded) {
    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    std::uintmax_t largest = 0;
    // 40 keys are rewritten in turn: some 60 KB of live data, but 4.5 MB written in all. The log
    // stays below the bound only if its space is reused while the store is open.
    for (int frame = 0; frame < 3000; ++frame) {
        store->setString("layout" + std::to_string(frame % 40),
                         std::string(1500, 'a' + frame % 26));
        store->endFrame();
        // Measured after each frame because the peak counts, and while the store is open because
        // SQLite normally removes the -wal when the last connection closes.
        largest = std::max(largest, fs::file_size(withSuffix(file_, "-wal")));
    }
    EXPECT_LE(largest, 1200u * 1024u);
}

// ---- Failed commits ----

TEST_F(SqliteStoreTest, FailedCommitIsLoggedKeptAndRetried) {
    auto store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    store->setInt("before", 1);
    store->endFrame();

    // Another connection holding the write lock makes every commit fail with "locked".
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once without writing anything, so the file stays as it was
    // while the store is shut out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("during", 2);
    store->endFrame();
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_THAT(log_.lines[0], HasSubstr("cannot save changes to " + quoted(file_)));
    EXPECT_TRUE(store->hasPendingChanges());
    // A failed commit takes nothing back in memory: the game goes on with its newest values.
    EXPECT_EQ(store->getInt("during"), 2);
    // A new key and a delete join the changes already waiting; all of them have to reach the file
    // with the next commit that succeeds.
    store->setString("later", "three");
    store->deleteKey("before");
    store->flush();
    EXPECT_EQ(log_.lines.size(), 1u) << "the same failure is not logged every frame";

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing new was written in this frame. The changes still pending are reason enough to try
    // the commit again.
    store->endFrame();
    EXPECT_FALSE(store->hasPendingChanges());
    ASSERT_EQ(log_.lines.size(), 2u);
    EXPECT_THAT(log_.lines[1], HasSubstr("saved the held-back changes"));

    store.reset();
    store = openStore(file_, log_);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->hasKey("before"));
    EXPECT_EQ(store->getInt("during"), 2);
    EXPECT_EQ(store->getString("later"), "three");
}

// ---- Where the file lives ----

class EnvVar {
public:
    // Sets the variable, or unsets it when `value` is null, until the object is destroyed. `name`
    // is kept as a pointer, so it has to outlive the object; the tests pass literals.
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied, because the text that getenv points to may change with the next setenv. An empty
        // optional means "was not set", which differs from "was set to nothing".
        if (const char* old = std::getenv(name)) old_ = old;
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SqliteStorePathTest, DefaultPathFollowsXdgDataHome) {
    struct Case {
        const char* dataHome;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all lead to
    // .local/share below HOME, as the XDG base directory rules ask.
    const Case cases[] = {
        {"/data", "/data/strikeline/settings.db"},
        {nullptr, "/home/u/.local/share/strikeline/settings.db"},
        {"", "/home/u/.local/share/strikeline/settings.db"},
        {"relative/dir", "/home/u/.local/share/strikeline/settings.db"},
    };
    // A fixed HOME makes the expected fallback paths the same on every machine.
    const EnvVar home("HOME", "/home/u");
    for (const Case& c : cases) {
        const EnvVar dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(SqliteSettingsStore::defaultPath(), c.expected)
            << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)");
    }
}

}  // namespace
}  // namespace sl
