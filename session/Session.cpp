/*
 * Opens, plays, records and replays one run of the game, and judges a replay by comparing end
 * digests. open() picks a store and boots the runtime on it; frame() then moves the wall clock and
 * the runtime one step. Recording snapshots the stored keys and attaches a recorder, from which
 * recordedDemo() builds a Demo. replay() puts the seed and keys back and feeds each event in at
 * its frame, so it needs a session that has not yet run frames of its own.
 */
#include "session/Session.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <variant>

#include "game/profile/Keys.hpp"
#include "runtime/navigation/NavMeshCache.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"
#include "session/Boot.hpp"

namespace sl::session {

Result<std::unique_ptr<Session>> Session::open(
    const Content& content, const std::optional<std::filesystem::path>& storeFile, Log* echo,
    std::uint64_t seed) {
    std::unique_ptr<Session> s(new Session(echo, seed));
    if (storeFile) {
        auto store = SqliteSettingsStore::open(*storeFile, s->log_);
        if (!store.ok()) return Error{store.error()};
        // The raw pointer is taken before the move, because the moved-from result no longer holds
        // the store. Moving the unique_ptr leaves the store at the same address, so durable_ stays
        // valid while store_ owns it.
        s->durable_ = store.value().get();
        s->store_ = std::move(store).value();
    } else {
        // Thrown away with the session: nothing to make durable, so nothing is written.
        s->store_ = std::make_unique<MemorySettingsStore>();
    }

    s->host_.privacyUrl = contentSetting(content, "privacyUrl");
    // Booting dereferences store_, so one of the two branches above must have filled it first.
    s->runtime_ = bootGame(
        Services{s->log_, *s->store_, s->random_, s->clock_, s->device_, s->host_}, content);
    // The meshes the build baked; a level changed since is built once and kept beside them.
    NavMeshCache::of(*s->runtime_).folder = NavMeshCache::bakedFolder();
    return s;
}

Session::~Session() {
    // runtime_ is still null when the store failed to open. Otherwise the recorder is detached
    // first, so nothing the teardown does reaches it, and the runtime goes before the store it was
    // booted with.
    if (runtime_) runtime_->setDemoRecorder(nullptr);
    runtime_.reset();
    store_.reset();
}

void Session::startRecording() {
    recordedStart_.clear();
    store_->forEachKey([&](std::string_view key, const SettingValue& value) {
        recordedStart_.emplace_back(std::string(key), value);
    });
    // Sorting by key makes the snapshot independent of the order in which a store visits its keys.
    std::sort(recordedStart_.begin(), recordedStart_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    recorder_ = std::make_unique<DemoRecorder>(runtime_->time());
    runtime_->setDemoRecorder(recorder_.get());
}

Result<Demo> Session::recordedDemo(const std::string& contentVersion, int fps) const {
    if (!recorder_) return Error{"the session was not recorded"};
    // A non-empty text means the recording cannot be used, and doubles as the reason handed to the
    // caller.
    if (!recorder_->spoiled().empty()) return Error{recorder_->spoiled()};
    Demo demo;
    demo.contentVersion = contentVersion;
    demo.build = demoBuildKind();
    demo.seed = seed_;
    demo.fps = fps;
    demo.startStore = recordedStart_;
    demo.frames = runtime_->time().frameCount;
    // Events stamped with the final count are left out: replay() stops once the count reaches
    // demo.frames, so it would not deliver them.
    demo.events = recorder_->eventsBefore(demo.frames);
    demo.endDigest = endDigest();
    return demo;
}

std::string Session::endDigest() const {
    return endDigestOf(*store_, runtime_->activeScene(), log_);
}

Status Session::saveStore() {
    if (!durable_) return {};  // a store in memory has nothing to save
    durable_->flush();
    // Changes still pending after the flush mean that the commit failed.
    if (!durable_->hasPendingChanges()) return {};
    return Error{"the session's last changes could not be saved to " + durable_->file().string() +
                 " (" + durable_->lastCommitError() + ")"};
}

namespace {

// The alternative of SettingValue that holds a key of `kind`.
std::size_t alternativeOf(game::keys::KeyKind kind) {
    // These numbers must follow the order of SettingValue's alternatives, which kNames in
    // checkDemo() follows too.
    switch (kind) {
        case game::keys::KeyKind::Int:
            return 0;
        case game::keys::KeyKind::Float:
            return 1;
        case game::keys::KeyKind::String:
            return 2;
    }
    return std::variant_npos;
}

}  // namespace

Status Session::checkDemo(const Demo& demo) {
    // A demo that names no build passes this test.
    if (!demo.build.empty() && demo.build != demoBuildKind())
        return Error{"the demo was recorded by a " + demo.build + " build and this is a " +
                     std::string(demoBuildKind()) +
                     " build: the two round some floating-point results differently in the "
                     "last bit, so the replay would part from the recording"};
    static constexpr const char* kNames[] = {"an int", "a float", "a string"};  // by alternative
    for (const auto& [key, value] : demo.startStore) {
        const auto kind = game::keys::kindOf(key);
        // A key the game never reads may hold anything.
        if (!kind || value.index() == alternativeOf(*kind)) continue;
        // For example, a string (index 2) under a key kept as Int (0) reads "as a string, but the
        // game keeps it as an int".
        return Error{"the demo starts the stored key '" + key + "' as " + kNames[value.index()] +
                     ", but the game keeps it as " + kNames[alternativeOf(*kind)]};
    }
    return {};
}

Result<bool> Session::replay(const Demo& demo) {
    if (Status ok = checkDemo(demo); !ok) return Error{ok.error()};
    random_.reseed(demo.seed);
    // Exactly one of the three tests matches each value. Keys the demo does not name keep what the
    // store already holds.
    for (const auto& [key, value] : demo.startStore) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) store_->setInt(key, *i);
        if (const auto* f = std::get_if<float>(&value)) store_->setFloat(key, *f);
        if (const auto* t = std::get_if<std::string>(&value)) store_->setString(key, *t);
    }
    host_.attach(nullptr);  // its answers were recorded
    Runtime& rt = *runtime_;
    std::size_t next = 0;
    while (rt.time().frameCount < demo.frames) {
        // Events must be in frame order, since next only moves forward. With events at frames 5, 5
        // and 7, two go in before the frame that runs at count 5 and none at count 6.
        for (; next < demo.events.size() && demo.events[next].frame == rt.time().frameCount;
             ++next) {
            const DemoEvent& e = demo.events[next];
            InputQueue& in = rt.inputQueue();
            switch (e.kind) {
                case DemoEvent::Kind::Launch:
                    rt.launch();
                    break;
                case DemoEvent::Kind::KeyPress:
                    in.pressKey(e.code);
                    break;
                case DemoEvent::Kind::KeyRelease:
                    in.releaseKey(e.code);
                    break;
                case DemoEvent::Kind::KeyTap:
                    in.tapKey(e.code);
                    break;
                case DemoEvent::Kind::PointerDown:
                    (void)in.pointerDown(e.code, e.at);
                    break;
                case DemoEvent::Kind::PointerMove:
                    (void)in.pointerMove(e.code, e.at);
                    break;
                case DemoEvent::Kind::PointerUp:
                    (void)in.pointerUp(e.code);
                    break;
                case DemoEvent::Kind::PointerCancel:
                    (void)in.pointerCancel(e.code);
                    break;
                case DemoEvent::Kind::Look:
                    in.look(e.at);
                    break;
                case DemoEvent::Kind::Host:
                    rt.post(e.message);
                    break;
                case DemoEvent::Kind::Idle:
                    break;
            }
        }
        frame(demo.fps);
    }
    if (endDigest() != demo.endDigest)
        return Error{"the replay ended in a different state than the recorded session"};
    return true;
}

void Session::frame(int fps) {
    if (!clockHeld) {
        const auto perSecond = static_cast<Ticks>(fps);
        // Carrying the remainder avoids drift at a steady fps, which must be above zero. With 10
        // ticks a second and 3 fps the clock would move 3, 3 and 4 ticks, leaving remainders 1, 2
        // and 0.
        tickRemainder_ += kTicksPerSecond;
        clock_.advance(tickRemainder_ / perSecond);
        tickRemainder_ %= perSecond;
    }
    runtime_->frame(1.0f / static_cast<float>(fps));
}

}  // namespace sl::session
