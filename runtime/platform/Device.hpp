#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace sl {

class Log;

// The small device services: network reachability, the busy indicator, the web browser and
// quitting. One interface, because each is a single call and tests fake them together.
class Device {
public:
    virtual ~Device() = default;
    virtual bool networkReachable() const = 0;
    // Shows the busy indicator in its large style; the platform decides when it goes away.
    virtual void showBusyIndicator() = 0;
    // Opens an http or https address in the system browser; returns false when refused.
    virtual bool openUrl(std::string_view url) = 0;
    virtual void quit() = 0;
};

// True for an address that may be handed to the browser: http or https with a host part,
// and no characters that a browser or launcher could read as something else.
bool isOpenableUrl(std::string_view url);

// A device for headless runs and tests: every effect is recorded, nothing leaves the process.
class RecordingDevice : public Device {
public:
    explicit RecordingDevice(Log& log) : log_(log) {}
    bool networkReachable() const override { return network; }
    void showBusyIndicator() override { ++busyShown; }
    bool openUrl(std::string_view url) override;
    void quit() override { quitRequested = true; }

    bool network = true;        // what networkReachable() reports
    int busyShown = 0;          // times showBusyIndicator() ran
    std::string lastOpenedUrl;  // last address accepted by openUrl
    bool quitRequested = false;

private:
    Log& log_;
};

// The desktop device: the browser is started with xdg-open, without a shell, and not waited for.
class DesktopDevice : public Device {
public:
    explicit DesktopDevice(Log& log) : log_(log) {}
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;
    bool networkReachable() const override;
    void showBusyIndicator() override {}
    bool openUrl(std::string_view url) override;
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void reapFinishedLaunchers();

    Log& log_;
    bool quitRequested_ = false;
    std::vector<pid_t> launchers_;  // xdg-open processes started and not yet reaped
};

}  // namespace sl
