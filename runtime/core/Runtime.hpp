#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/HostQueue.hpp"
#include "runtime/core/ObjectTemplate.hpp"
#include "runtime/core/Scene.hpp"
#include "runtime/core/SceneTree.hpp"
#include "runtime/core/Scheduler.hpp"
#include "runtime/core/Shared.hpp"
#include "runtime/core/Time.hpp"
#include "runtime/demo/DemoRecorder.hpp"
#include "runtime/input/InputQueue.hpp"
#include "runtime/platform/HostActivity.hpp"

namespace sl {

class Log;
class SettingsStore;
class Random;
class WallClock;
class Device;

// The platform services a runtime uses. Not owned: they outlive the runtime.
struct Services {
    Log& log;
    SettingsStore& store;
    Random& random;
    WallClock& clock;
    Device& device;
    HostActivity& host;
};

// One running game. Everything class-wide lives here (shared()), so a fresh runtime starts
// every class's statics at their initial values. Runtime is the front of its parts: the scene
// tree (SceneTree: objects, lifecycle, destruction queue), the scheduler (Scheduler: routines
// and invocations) and the host queue (HostQueue); frame() runs them in this order.
//
// A frame, frame(dt):
//   0. time advances;
//   1. a scene request of the previous frame takes effect (old scene destroyed, new built);
//   2. host call-backs queued since the last frame are delivered;
//   3. input is latched (InputQueue.hpp: keys, pointers, their events to canvas objects);
//   4. onFirstFrame of components that are due, in creation order;
//   5. physics: fixed steps of 0.02 s for the scaled time accumulated (onPhysicsStep);
//   6. onFrame of every active, enabled component, in creation order; then onIkPass;
//   7. routines and invocations whose wait has elapsed, in the order they started;
//   8. the client draws (drawHook);
//   9. destructions requested during the frame take effect; the store commits the frame.
//
// Changing the tree during a walk. Any hook, routine, host call-back or button handler may
// change the object tree; no change ever reaches a list while it is being walked:
// - create an object, add a component, instantiate: at once; hooks run at once when the
//   object is active. Its onFirstFrame comes in the next step 4 to begin (this frame's when
//   created before step 4), its per-frame steps after that; walks under way never see it.
// - switch an object or a component on or off, re-parent: at once, hooks included.
// - destroy an object or a component: at step 9 of this frame (of the next frame when asked
//   between frames); asked by a hook of a destruction taking effect, in that same step.
// - load a scene: a request, at step 1 of the next frame; the last request wins.
// While an object's destruction takes effect (its onDisable and onDestroy, its children's):
// what is created under it or added to it gets no hooks and goes with it, it can't be
// re-parented or switched on, and neither can its children. While a scene is torn down by a
// scene change, an object created in it gets no hooks and goes with it, unless it is marked
// to survive scene loads (which also rescues a root not torn down yet). Each of these
// refusals writes a log line that names the way to do it instead.
class Runtime {
public:
    static constexpr float kFixedStep = 0.02f;

    Runtime(Services services, SceneCatalogue scenes);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void frame(float unscaledDt);

    // [Time]
    const Time& time() const { return time_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    bool audioPaused() const { return audioPaused_; }
    void setAudioPaused(bool paused) { audioPaused_ = paused; }

    // [Services]
    Log& log() const { return services_.log; }
    SettingsStore& store() const { return services_.store; }
    Random& random() const { return services_.random; }
    WallClock& clock() const { return services_.clock; }
    Device& device() const { return services_.device; }
    HostActivity& host() const { return services_.host; }
    SharedStore& shared() { return shared_; }
    template <class S>
    S& shared() {
        return shared_.get<S>();
    }

    // [Scenes] A request returns at once and takes effect at step 1 of the next frame; the
    // last request of a frame wins. A name or index the build lacks is refused with a log
    // line and changes nothing.
    void launch() {
        if (recorder_ && !inFrame_) {
            DemoEvent e;
            e.kind = DemoEvent::Kind::Launch;
            recorder_->record(std::move(e));
        }
        loadScene(0);
    }
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    const Scene* activeScene() const { return &tree_.activeScene(); }
    const Scene& survivors() const { return tree_.survivors(); }
    const SceneCatalogue& catalogue() const { return tree_.catalogue(); }
    // Keeps a root object (with its children) alive across scene loads. A child is refused
    // with a log line.
    void markSurvivesSceneLoads(GameObject& object);

    // [Objects]
    // A new object under `parent`, or a root of the active scene (of `scene` when given).
    GameObject& createObject(std::string name, GameObject* parent = nullptr,
                             Scene* scene = nullptr);
    // [Copies] A copy of `original` under `parent` (a root of the active scene when null) with
    // its whole hierarchy, components, field values and local transform; references into the
    // original's hierarchy point into the copy. Hooks run once the copy is complete; a copy of
    // a switched-off object starts switched off, as its original (switch it on to start it).
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    // The same at `position`, `rotation` and `scale`, relative to `parent` (the world's when
    // null), in place of the original's own.
    GameObject& instantiate(const GameObject& original, const glm::vec3& position,
                            const glm::quat& rotation, const glm::vec3& scale = glm::vec3(1.0f),
                            GameObject* parent = nullptr);
    // A copy of a template of the content, placed the same way; it starts switched off when the
    // template's root is.
    GameObject& instantiate(const ObjectTemplate& original, const glm::vec3& position,
                            const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                            const glm::vec3& scale = glm::vec3(1.0f), GameObject* parent = nullptr);
    // A copy of the template of that name; nullptr, with a log line, when the content has none
    // (an empty name included).
    GameObject* instantiate(const TemplateRef& original, const glm::vec3& position,
                            const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                            const glm::vec3& scale = glm::vec3(1.0f), GameObject* parent = nullptr);
    // The same at `position` (relative to `parent`, the world's when null), keeping the
    // template root's own rotation and scale: an effect placed where something happened.
    GameObject* instantiateAt(const TemplateRef& original, const glm::vec3& position,
                              GameObject* parent = nullptr);
    // The content's templates (Content::templates), replacing any set before.
    void setTemplates(TemplateCatalogue templates) { templates_ = std::move(templates); }
    // nullptr when the content has no template of that name.
    const ObjectTemplate* findTemplate(std::string_view name) const;
    // Destruction takes effect at step 9 of this frame (of the next frame when called between
    // frames); until then the object is still there.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // What moved: world-pose change tracking for consumers (TransformClock.hpp).
    TransformClock& transformClock() { return tree_.transformClock(); }

    // [Finding] Active objects only, scenes in load order (survivors first).
    GameObject* findObject(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    Component* findComponent(std::string_view typeName) const;
    template <class C>
    C* findComponent() const {
        for (Component* c : tree_.components())
            if (!c->destroyed_ && c->object_->activeInHierarchy())
                if (auto* typed = componentCast<C>(c)) return typed;
        return nullptr;
    }
    // An object by its path from a scene root ("Canvas/ShopPanel"), active or not.
    GameObject* objectAtPath(std::string_view path) const;
    // Every live component in creation order (load order), active or not.
    const std::vector<Component*>& components() const { return tree_.components(); }

    // [Operations] Everything reached by name goes through the operation tables.
    // Invokes the operation of that name taking `arg`'s kind; false when there is none.
    bool invoke(Component& target, std::string_view op, const Value& arg = {});
    // Invokes `op` on every component of `target` that has it. When none has it and
    // `requireReceiver` is set, logs an error. Returns whether any received it.
    bool sendMessage(GameObject& target, std::string_view op, const Value& arg = {},
                     bool requireReceiver = true);

    // [Input] Queued by the client, a bot or a script; latched at step 3 of the next frame.
    const Input& input() const { return input_.input(); }
    Input& input() { return input_.input(); }
    InputQueue& inputQueue() { return input_; }

    // [Host] Call-backs are queued and delivered at step 2 of the next frame.
    void post(HostMessage message) { hostQueue_.post(std::move(message)); }

    // [Demos] Input and host call-backs go to `recorder` too (null: none); see DemoRecorder.
    void setDemoRecorder(DemoRecorder* recorder) {
        recorder_ = recorder;
        input_.setRecorder(recorder);
        hostQueue_.setRecorder(recorder);
    }
    // Whether frame() is running.
    bool inFrame() const { return inFrame_; }

    // [Content settings] Named texts of the content (web addresses and the like); "" when
    // absent.
    void setContentSettings(std::unordered_map<std::string, std::string> settings) {
        contentSettings_ = std::move(settings);
    }
    const std::string& contentSetting(std::string_view key) const;

    // [Client]
    void setDrawHook(std::function<void()> draw) { drawHook_ = std::move(draw); }
    // Run after each fixed step's onPhysicsStep walk; the physics world (runtime/physics)
    // installs itself here when it is made.
    void setPhysicsHook(std::function<void(float)> step) { physicsHook_ = std::move(step); }

    // [Parts] The scene tree (objects, lifecycle, destruction queue), the scheduler (routines
    // and invocations) and the host queue; the members above are their front.
    SceneTree& tree() { return tree_; }
    const SceneTree& tree() const { return tree_; }
    Scheduler& scheduler() { return scheduler_; }

private:
    friend class Component;
    friend class GameObject;

    void runPhysics();

    Services services_;
    SharedStore shared_;
    Time time_;
    float timeScale_ = 1.0f;
    bool audioPaused_ = false;
    double physicsAccumulator_ = 0.0;
    bool inFrame_ = false;
    DemoRecorder* recorder_ = nullptr;

    Scheduler scheduler_;
    SceneTree tree_;
    HostQueue hostQueue_;

    InputQueue input_{*this};

    std::unordered_map<std::string, std::string> contentSettings_;
    TemplateCatalogue templates_;
    std::function<void()> drawHook_;
    std::function<void(float)> physicsHook_;
};

}  // namespace sl
