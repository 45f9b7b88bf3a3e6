#include "runtime/platform/Device.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/platform/Log.hpp"

extern char** environ;

namespace sl {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

void logRefused(Log& log, std::string_view url) {
    log.write("Refused to open address: " + std::string(url));
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    // A leading '-' would read as an option to the launcher; the scheme test already rules it
    // out, since the address must start with the scheme's letters.
    std::size_t schemeLength = 0;
    if (startsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else if (startsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else {
        return false;
    }
    const bool hasSpaceOrControl = std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    if (hasSpaceOrControl) return false;

    std::string_view authority = url.substr(schemeLength);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    const std::string_view host =
        authority.starts_with('[') ? authority : authority.substr(0, authority.find(':'));
    return !host.empty();
}

bool RecordingDevice::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        logRefused(log_, url);
        return false;
    }
    lastOpenedUrl = url;
    return true;
}

DesktopDevice::~DesktopDevice() {
    reapFinishedLaunchers();
}

bool DesktopDevice::networkReachable() const {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !reachable;
         entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool linkUp = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
        const bool hasAddress =
            entry->ifa_addr != nullptr &&
            (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        reachable = linkUp && (flags & IFF_LOOPBACK) == 0 && hasAddress;
    }
    freeifaddrs(interfaces);
    return reachable;
}

bool DesktopDevice::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        logRefused(log_, url);
        return false;
    }
    reapFinishedLaunchers();

    // The address goes to xdg-open as one argument; no shell ever reads it.
    std::string program = "xdg-open";
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_.write("Could not open address: " + address + " (xdg-open: " + std::strerror(error) +
                   ")");
        return false;
    }
    launchers_.push_back(pid);
    return true;
}

void DesktopDevice::reapFinishedLaunchers() {
    // Launchers are not waited for, as the browser may keep one running; finished ones are
    // collected here so they do not linger as zombies. An error (ECHILD when the process
    // ignores SIGCHLD and the system reaps for it) also means there is nothing left to wait for.
    std::erase_if(launchers_, [](pid_t pid) {
        int status = 0;
        const pid_t result = waitpid(pid, &status, WNOHANG);
        return result != 0 && !(result == -1 && errno == EINTR);
    });
}

}  // namespace sl
