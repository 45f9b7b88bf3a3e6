/*
 * Handles the simulator's output files in two stages: a path is judged before any work is done,
 * and the text is written once it is complete. Both stages sort paths alike: an existing device or
 * pipe is written into directly, and anything else goes through a temporary file and a rename.
 * That is why the check asks about the folder's permissions and not the old file's. Failures come
 * back as a Status with the reason, and nothing is kept between calls.
 */
#include "apps/strikeline-sim/OutputFile.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sl::sim {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& file) {
    // A bare name such as report.json has an empty parent path, which stands for the current
    // folder.
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::filesystem::path resolved(const std::filesystem::path& p) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and tidies the rest as text, so
    // files not yet created can be compared too.
    std::filesystem::path r = std::filesystem::weakly_canonical(std::filesystem::absolute(p), ec);
    return ec ? std::filesystem::absolute(p, ec).lexically_normal() : r;
}

}  // namespace

Status checkOutput(std::string_view option, const std::filesystem::path& file) {
    if (file.empty()) return {};
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status))
        return Error{fmt::format("{}: {} is a folder", option, file.string())};
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        if (::access(file.c_str(), W_OK) != 0)
            return Error{fmt::format("{}: cannot write {}", option, file.string())};
        return {};
    }
    const std::filesystem::path folder = folderOf(file);
    if (!std::filesystem::is_directory(folder, ec))
        return Error{fmt::format("{}: cannot write {}: there is no folder {}", option,
                                 file.string(), folder.string())};
    // Creating and renaming an entry takes both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Error{fmt::format("{}: cannot write {}: the folder {} is not writable", option,
                                 file.string(), folder.string())};
    return {};
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec))
        return std::filesystem::equivalent(a, b, ec);
    return resolved(a) == resolved(b);
}

namespace {

Status writeAll(int fd, std::string_view text) {
    for (std::string_view rest = text; !rest.empty();) {
        // One call may take only part of the text, so the loop goes on from what is left.
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 sets no errno, so EIO is reported for it.
        if (n <= 0) return Error{std::strerror(n < 0 ? errno : EIO)};
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

Status writeWhole(const std::filesystem::path& file, std::string_view text) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return Error{fmt::format("cannot write {}: {}", file.string(), std::strerror(errno))};
        Status written = writeAll(fd, text);
        // close can report a write that failed late; an earlier error is kept in preference to it.
        if (::close(fd) != 0 && written) written = Error{std::strerror(errno)};
        if (!written)
            return Error{fmt::format("cannot write {}: {}", file.string(), written.error())};
        return {};
    }
    std::filesystem::path temporary = file;
    // The process id keeps two simulators with the same output from sharing a temporary: process
    // 4211 writes report.json.4211.tmp. Staying in the same folder keeps the rename within one
    // file system.
    temporary += fmt::format(".{}.tmp", static_cast<long>(::getpid()));
    const auto failed = [&](std::string_view what, const std::string& reason) -> Status {
        std::filesystem::remove(temporary, ec);
        return Error{fmt::format("cannot write {}: {}: {}", file.string(), what, reason)};
    };
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return failed("cannot create a file beside it", std::strerror(errno));
    Status written = writeAll(fd, text);
    if (::close(fd) != 0 && written) written = Error{std::strerror(errno)};
    if (!written) return failed("the write failed", written.error());
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return failed("cannot put it in place", std::strerror(errno));
    return {};
}

}  // namespace sl::sim
