#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/platform/Log.hpp"

namespace sl::client {

// The program's log: every line goes to a file, warnings also to the terminal (stderr), and
// with `verbose` every line does. The game's own trace (about 50 "Distance:" lines a second in
// a level, its Chinese debug lines) thus stays out of the terminal unless asked for.
class ClientLog : public Log {
public:
    // $XDG_STATE_HOME/strikeline/strikeline.log, or ~/.local/state/strikeline/strikeline.log.
    static std::filesystem::path defaultPath();

    // Opens `file` afresh (its folder made as needed); the last run's log is kept beside it
    // with ".old" added. When it cannot be written the terminal says so once, and the lines
    // that would have gone only there are lost.
    ClientLog(std::filesystem::path file, bool verbose);
    ~ClientLog() override;
    ClientLog(const ClientLog&) = delete;
    ClientLog& operator=(const ClientLog&) = delete;

    void write(std::string_view line) override;
    void info(std::string_view line) override;

    const std::filesystem::path& file() const { return path_; }
    bool fileOpen() const { return file_ != nullptr; }
    // The file descriptor that output not meant for the terminal goes to; -1 when none.
    int fileDescriptor() const;

private:
    void toFile(std::string_view line);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool verbose_;
};

// While it lives, what the process writes to stderr itself (a sound library's error chatter
// on a machine without a sound card) goes to `fd` instead, or nowhere with -1.
class StderrDiverted {
public:
    explicit StderrDiverted(int fd);
    ~StderrDiverted();
    StderrDiverted(const StderrDiverted&) = delete;
    StderrDiverted& operator=(const StderrDiverted&) = delete;

private:
    int saved_ = -1;
};

}  // namespace sl::client
