/*
 * Sends log lines to a file, to stderr or to both, and can point the process's stderr elsewhere
 * for a while. Both write and info pass through toFile, which drops the line when no file is open;
 * they differ in whether stderr depends on verbose_. StderrDiverted swaps the descriptor itself,
 * so it also catches libraries that bypass stdio, and ClientLog's own terminal lines while it
 * lives.
 */
#include "apps/strikeline/ClientLog.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

namespace sl::client {

namespace fs = std::filesystem;

namespace {

void writeLine(std::FILE* out, std::string_view line) {
    // One locked write per line, so lines from other threads never interleave inside it.
    flockfile(out);
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Flushing per line keeps stdio text in order with output written straight to the same
    // descriptor.
    std::fflush(out);
    funlockfile(out);
}

}  // namespace

fs::path ClientLog::defaultPath() {
    fs::path base;
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    // The XDG rules ignore a relative XDG_STATE_HOME.
    if (stateHome != nullptr && fs::path(stateHome).is_absolute()) {
        base = stateHome;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "state";
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr) {
        base = fs::path(user->pw_dir) / ".local" / "state";
    }
    // With no base found the path stays relative, so the log lands under the working directory.
    return base / "strikeline" / "strikeline.log";
}

ClientLog::ClientLog(fs::path file, bool verbose) : path_(std::move(file)), verbose_(verbose) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    // Only a regular file is set aside, so a device given as the path is not renamed. An older
    // ".old" is replaced.
    if (fs::is_regular_file(path_, ec)) {
        fs::path old = path_;
        old += ".old";
        fs::rename(path_, old, ec);
    }
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_)
        writeLine(stderr, "strikeline: cannot write the log " + path_.string() + " (" +
                              std::strerror(errno) + "); only warnings are shown");
}

ClientLog::~ClientLog() {
    if (file_) std::fclose(file_);
}

int ClientLog::fileDescriptor() const {
    return file_ ? fileno(file_) : -1;
}

void ClientLog::toFile(std::string_view line) {
    if (file_) writeLine(file_, line);
}

void ClientLog::write(std::string_view line) {
    toFile(line);
    writeLine(stderr, line);
}

void ClientLog::info(std::string_view line) {
    toFile(line);
    if (verbose_) writeLine(stderr, line);
}

StderrDiverted::StderrDiverted(int fd) {
    std::fflush(stderr);
    const int target = fd >= 0 ? fd : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (target < 0) return;
    saved_ = ::dup(STDERR_FILENO);
    // The duplicate shares the log's file offset, so diverted output and log lines follow one
    // another instead of overwriting.
    if (saved_ >= 0) ::dup2(target, STDERR_FILENO);
    // Only the descriptor opened here is closed; a passed `fd` stays the caller's.
    if (fd < 0) ::close(target);
}

StderrDiverted::~StderrDiverted() {
    if (saved_ < 0) return;
    // Text still buffered must leave before the switch back, or it would reach the terminal.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace sl::client
