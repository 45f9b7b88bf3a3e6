#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sl {

// One call-back of the host: a message to the scene object named `object`, invoking its
// operation `method` with one string argument.
struct HostMessage {
    std::string object;
    std::string method;
    std::string argument;

    friend bool operator==(const HostMessage&, const HostMessage&) = default;
};

// Where host call-backs go. The runtime queues them and delivers them between frames.
class HostInbox {
public:
    virtual ~HostInbox() = default;
    virtual void post(HostMessage message) = 0;
};

// The phone's host application as the game sees it: named methods taking string arguments.
// Answers come back later through the inbox given to `attach`.
class HostActivity {
public:
    virtual ~HostActivity() = default;
    // REQUIRES: the inbox outlives this host, or attach(nullptr) is called first.
    virtual void attach(HostInbox* inbox) = 0;
    virtual void call(std::string_view method, const std::vector<std::string>& args) = 0;
};

// A host that accepts every command and never answers (headless runs without a host).
class SilentHost : public HostActivity {
public:
    void attach(HostInbox*) override {}
    void call(std::string_view, const std::vector<std::string>&) override {}
};

}  // namespace sl
