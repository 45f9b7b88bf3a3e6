// A child process for tests that kill a writer or need a second process on one file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace sl::test {

struct Child {
    pid_t pid = -1;
    int output = -1;  // read end of the child's pipe
};

// Forks a child that runs `body` with the write end of a pipe and exits with its result (99
// when it throws; an exception's text goes down the pipe). fork() without exec: the caller has
// one thread, and the child only touches what `body` creates.
inline Child spawn(const std::function<int(int)>& body) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        int code = 99;
        try {
            code = body(fds[1]);
        } catch (const std::exception& e) {
            const std::string text = std::string("exception: ") + e.what();
            if (::write(fds[1], text.data(), text.size()) < 0) code = 98;
        } catch (...) {
        }
        _exit(code);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Everything the child writes until it closes the pipe; closes it.
inline std::string readAll(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, n);
    ::close(fd);
    return out;
}

// The child's wait status.
inline int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace sl::test
