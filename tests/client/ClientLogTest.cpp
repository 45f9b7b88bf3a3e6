/*
 * Checks what the client log writes to its file and what reaches the terminal, by pointing
 * standard error at a file and reading that back. Each test works in its own temporary folder,
 * made before it and removed after it. The log is created and destroyed inside the diverted call,
 * so both files are complete when they are compared.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/strikeline/ClientLog.hpp"

namespace sl::client {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing log shows up as a failed
// comparison.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ClientLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it picked over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/strikeline-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error code overload keeps a failed removal from throwing.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // What `write` sends to the terminal while it runs.
    template <class F>
    std::string terminalOf(F write) {
        const fs::path file = dir / "terminal.txt";
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        {
            // The inner scope ends the diversion before the descriptor is closed and the file is
            // read.
            const StderrDiverted diverted(fd);
            write();
        }
        ::close(fd);
        return readFile(file);
    }
    fs::path dir;
};

TEST_F(ClientLogTest, TheFileHoldsEveryLineAndTheTerminalOnlyWarningsUnlessVerbose) {
    const fs::path file = dir / "state" / "strikeline" / "strikeline.log";
    // Both rounds use the same path. The second must find just one copy of the three lines, which
    // shows that a start does not append to the previous log.
    for (bool verbose : {false, true}) {
        const std::string terminal = terminalOf([&] {
            ClientLog log(file, verbose);
            log.info("Distance: 4.5");
            log.info("----观看奖励视频----");
            log.write("settings store: cannot save changes");
        });
        EXPECT_EQ(readFile(file),
                  "Distance: 4.5\n----观看奖励视频----\nsettings store: cannot save changes\n");
        EXPECT_EQ(terminal, verbose ? readFile(file) : "settings store: cannot save changes\n")
            << verbose;
    }
    // Each start begins afresh and keeps the last run's log beside it.
    EXPECT_TRUE(fs::exists(file.string() + ".old"));
}

TEST_F(ClientLogTest, AnUnwritableFileIsSaidOnceAndWarningsStillShow) {
    // A regular file in the path blocks the creation of the folder even for root, whom permission
    // bits would not stop.
    std::ofstream(dir / "state") << "a file where the folder would go";
    const std::string terminal = terminalOf([&] {
        ClientLog log(dir / "state" / "strikeline" / "strikeline.log", false);
        EXPECT_FALSE(log.fileOpen());
        EXPECT_EQ(log.fileDescriptor(), -1);
        log.info("Distance: 1");
        log.write("Fonts: none");
    });
    EXPECT_NE(terminal.find("cannot write the log"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("Distance"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("Fonts: none\n"), std::string::npos) << terminal;
}

TEST_F(ClientLogTest, DivertedOutputGoesToTheFileOrNowhereAndTheTerminalComesBack) {
    const std::string terminal = terminalOf([&] {
        {
            // This diversion is nested in that of terminalOf, so ending it must bring back the
            // stderr it found, the test's file, and not the process's first one. Only then does
            // "after" land in the captured text.
            const StderrDiverted nowhere(-1);
            std::fputs("ALSA lib: cannot find card '0'\n", stderr);
        }
        std::fputs("after\n", stderr);
    });
    EXPECT_EQ(terminal, "after\n");
}

}  // namespace
}  // namespace sl::client
