#include "game/host_bridge/AdMander.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "game/profile/KeepFirst.hpp"
#include "game/profile/SingleInstance.hpp"
#include "kit/KitHooks.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

namespace {

constexpr std::string_view kPrivacyUrlSetting = "privacyUrl";

constexpr std::string_view kGetName = "GetName";
constexpr std::string_view kBtnClick = "BtnClick";
constexpr std::string_view kShowReward = "ShowReward";
constexpr std::string_view kChangePlatform = "ChangePlatform";
constexpr std::string_view kChangePA = "ChangePA";

// A reward request split at every ",": the first four fields and how many there were.
struct RewardRequest {
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
};

RewardRequest splitRequest(std::string_view text) {
    RewardRequest request;
    for (;;) {
        const std::size_t comma = text.find(',');
        if (request.count < request.fields.size())
            request.fields[request.count] = text.substr(0, comma);
        ++request.count;
        if (comma == std::string_view::npos) return request;
        text.remove_prefix(comma + 1);
    }
}

// The whole text as a signed 32-bit decimal, or false.
bool parseInstanceId(std::string_view text, sl::InstanceId& id) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, id);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

// [SubscriberList]

void SubscriberList::add(const void* owner, Handler handler) {
    for (Entry& e : entries_)
        if (e.owner == owner) {
            e.handler = std::move(handler);
            return;
        }
    entries_.push_back(Entry{owner, std::move(handler)});
}

void SubscriberList::remove(const void* owner) {
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

void SubscriberList::notify(const std::string& value) const {
    if (entries_.empty()) return;
    // A handler may subscribe or unsubscribe; the walk is over the list as it was.
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) e.handler(value);
}

// [AdMander]

// The content's default is taken on first use through the bridge; an address written before
// that (through the class-wide field, by a tool or a script) is kept, not overwritten.
AdManderShared& AdMander::shared(sl::Runtime& runtime) {
    AdManderShared& s = runtime.shared<AdManderShared>();
    if (!s.PAURLInitialised) {
        if (s.PAURL.empty()) s.PAURL = runtime.contentSetting(kPrivacyUrlSetting);
        s.PAURLInitialised = true;
    }
    return s;
}

AdMander* AdMander::Instance(sl::Runtime& runtime, std::string_view action) {
    return liveInstance(shared(runtime).Instance, runtime, "AdMander.Instance", action);
}

void AdMander::describe(sl::TypeTable<AdMander>& t) {
    t.field("cheating", &AdMander::cheating);
    t.field("objects", &AdMander::objects);
    t.classField("Instance", &AdManderShared::Instance);
    t.classField("showAge", &AdManderShared::showAge);
    t.classField("platformString", &AdManderShared::platformString);
    t.classField("PAURL", &AdManderShared::PAURL);
    t.operation("BtnClick", &AdMander::BtnClick);
    t.operation("RewardCallBack", &AdMander::RewardCallBack);
    t.operation("PlatformChangeCallBack", &AdMander::PlatformChangeCallBack);
    t.operation("PAChangeCallBack", &AdMander::PAChangeCallBack);
    t.operation("AgeTextCallBack", &AdMander::AgeTextCallBack);
    t.operation("PA", &AdMander::PA);
    t.operation("ChangePlatform", &AdMander::ChangePlatform);
    t.operation("ChangePA", &AdMander::ChangePA);
}

// Keep-first: the older bridge stays, a newcomer goes at the end of the frame. Both announce
// their object name, so the host always addresses an object called that name; the runtime
// finds survivors first, so the live bridge receives the call-backs.
void AdMander::onCreate() {
    keepFirst(shared(runtime()).Instance, *this, Keep::AcrossSceneLoads);
    // The kit's parts (the player's health offer) ask for videos through this hook; it
    // reaches whichever bridge is live when they ask.
    kit::kitHooks(runtime()).showReward = [&rt = runtime()](sl::GameObject& target,
                                                            const std::string& method,
                                                            const std::string& typeName) {
        if (AdMander* bridge = Instance(rt, "ShowReward"))
            bridge->ShowReward(method, typeName, target);
    };
    send(kGetName, {gameObject().name()});
}

// Host failures are not caught: they reach the caller of the bridge operation.
void AdMander::send(std::string_view method, std::vector<std::string> args) {
    runtime().host().call(method, args);
}

void AdMander::BtnClick(const std::string& ADname) {
    log().info("------点击按钮: " + ADname + "------");
    if (cheating) return;
    send(kBtnClick, {ADname});
}

void AdMander::ShowReward(const std::string& functionName, const std::string& className,
                          sl::GameObject& target, const std::string& param) {
    log().info("----观看奖励视频----");
    objects.emplace_back(&target);
    std::string request = fmt::format("{},{},{}", target.instanceId(), functionName, className);
    if (!param.empty()) {
        request += ',';
        request += param;
    }
    if (cheating) {
        RewardCallBack(request);
        return;
    }
    send(kShowReward, {std::move(request)});
}

void AdMander::RewardCallBack(const std::string& objectName) {
    const RewardRequest request = splitRequest(objectName);
    if (request.count < 3) {
        log().write(fmt::format(
            "RewardCallBack: \"{}\" is not a reward request (id,method,component[,argument])",
            objectName));
        return;
    }
    const std::string_view idText = request.fields[0];
    const std::string_view method = request.fields[1];
    const std::string_view typeName = request.fields[2];
    // A comma inside the argument makes five or more fields: then there is no argument.
    const bool hasArgument = request.count == 4 && !request.fields[3].empty();

    log().info(fmt::format("----视频奖励回调{}----", method));

    sl::InstanceId id = 0;
    if (!parseInstanceId(idText, id)) {
        log().write(fmt::format(
            "RewardCallBack: the target id \"{}\" is not a 32-bit decimal integer", idText));
        return;
    }

    // Only the oldest pending entry with this id is tried; destroyed entries match nothing.
    const auto entry = std::find_if(objects.begin(), objects.end(), [id](const auto& ref) {
        const sl::GameObject* object = ref.get();
        return object && object->instanceId() == id;
    });
    sl::Component* component = entry == objects.end() ? nullptr : (*entry)->getComponent(typeName);
    if (!component) {
        log().write(fmt::format("Cant find GameObject with instanceID: {}", idText));
        return;
    }
    objects.erase(entry);

    const sl::Value argument =
        hasArgument ? sl::Value(std::string(request.fields[3])) : sl::Value();
    if (!runtime().invoke(*component, method, argument))
        log().write(fmt::format("RewardCallBack: {} has no operation \"{}\" taking {}", typeName,
                                method, hasArgument ? "one string" : "no argument"));
}

// Store first, then notify: subscribers reading platformString see the new channel.
void AdMander::PlatformChangeCallBack(const std::string& platform) {
    log().info("----切换平台至：" + platform + "----");
    AdManderShared& s = shared(runtime());
    s.platformString = platform;
    s.platformChangeAction.notify(platform);
}

void AdMander::PAChangeCallBack(const std::string& url) {
    shared(runtime()).PAURL = url;
}

void AdMander::AgeTextCallBack(const std::string& text) {
    shared(runtime()).ageTextAction.notify(text);
}

// A refused address is logged by the device.
void AdMander::PA() {
    (void)runtime().device().openUrl(shared(runtime()).PAURL);
}

void AdMander::ChangePlatform() {
    log().info("----切换平台----");
    send(kChangePlatform, {});
}

void AdMander::ChangePA() {
    log().info("----切换隐私协议----");
    send(kChangePA, {});
}

}  // namespace game
