#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace game {

// Subscribers taking a string, each added under an owner (the subscribing component) so that
// it can be removed again. Notifying an empty list does nothing.
class SubscriberList {
public:
    using Handler = std::function<void(const std::string&)>;
    // Adding an owner that is already subscribed replaces its handler (one entry per owner).
    void add(const void* owner, Handler handler);
    void remove(const void* owner);
    // Calls every handler subscribed when the notification began, in subscription order.
    void notify(const std::string& value) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const void* owner;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

class AdMander;

// The bridge's class-wide fields, alive for the life of the runtime.
struct AdManderShared {
    sl::Ref<AdMander> Instance;  // the one live bridge
    bool showAge = true;         // the age notice has not been shown in this run
    std::string platformString;  // the store channel last reported by the host
    SubscriberList platformChangeAction;
    std::string PAURL;              // the privacy page; starts as the content's default
    bool PAURLInitialised = false;  // PAURL has taken the content's default
    SubscriberList ageTextAction;
};

// The one place where the game talks to the phone's host application: string commands out,
// call-backs in by name, and the reward protocol that invokes an operation of the requesting
// component once the host reports a rewarded video as watched.
class AdMander : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "AdMander";

    bool cheating = false;                         // editor-set: grant at once, send nothing
    std::vector<sl::Ref<sl::GameObject>> objects;  // pending reward targets, oldest first

    // The class-wide fields of this runtime (PAURL holds the content's "privacyUrl" default).
    static AdManderShared& shared(sl::Runtime& runtime);
    // The live bridge, or nullptr after a log line naming `action` as skipped.
    static AdMander* Instance(sl::Runtime& runtime, std::string_view action);

    // Logs the event; sends "BtnClick" with it unless cheating.
    void BtnClick(const std::string& ADname);
    // Asks for a rewarded video on behalf of `target`: "{id},{functionName},{className}" with
    // ",{param}" when param is not empty. Cheating grants before this returns; otherwise the
    // host's RewardCallBack grants later. `target` stays pending until then.
    void ShowReward(const std::string& functionName, const std::string& className,
                    sl::GameObject& target, const std::string& param = {});

    // Call-backs of the host.
    // Invokes the requested operation (no argument, or one string when a non-empty fourth
    // field is the last) on the oldest pending target with that id. Anything that does not
    // resolve is logged and grants nothing.
    void RewardCallBack(const std::string& objectName);
    void PlatformChangeCallBack(const std::string& platform);
    void PAChangeCallBack(const std::string& url);
    void AgeTextCallBack(const std::string& text);

    void PA();
    void ChangePlatform();
    void ChangePA();

    static void describe(sl::TypeTable<AdMander>& t);

protected:
    // Keep-first: the first bridge becomes Instance and survives scene loads, a later one
    // destroys its object at the end of the frame; both send "GetName" with their name.
    void onCreate() override;

private:
    void send(std::string_view method, std::vector<std::string> args);
};

}  // namespace game
