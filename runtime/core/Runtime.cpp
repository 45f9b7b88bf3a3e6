/*
 * Advances the game one frame at a time and passes calls about scenes and objects on to the scene
 * tree. frame() updates the clock first, then runs the tree, host queue, input, physics and
 * scheduler in a fixed order, with queued destructions and the store's commit last. Physics turns
 * uneven frame times into equal steps through an accumulator kept between frames. Copies of
 * templates and operations called by name are handled here: a template is built switched off,
 * placed, then switched on, and an operation is picked by its name and the kind of its argument.
 */
#include "runtime/core/Runtime.hpp"

#include <fmt/format.h>

#include <cassert>

#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl {

namespace {
// Waits shorter than this are treated as elapsed: summed frame times round a little.
constexpr double kTimeEpsilon = 1e-6;
// At most this much scaled time is simulated by physics in one frame.
constexpr double kMaxPhysicsPerFrame = 1.0 / 3.0;
}  // namespace

Runtime::Runtime(Services services, SceneCatalogue scenes)
    : services_(services),
      scheduler_(time_, services.log),
      tree_(*this, scheduler_, services.log, std::move(scenes)) {
    services_.host.attach(&hostQueue_);
}

Runtime::~Runtime() {
    // The host outlives the runtime, so it must let go of the queue before the queue is destroyed
    // with the other members.
    services_.host.attach(nullptr);
    // Routines end before the objects they belong to; nothing runs any more.
    scheduler_.clear();
}

// ---------------------------------------------------------------------------------------------
// [Frame]

void Runtime::frame(float unscaledDt) {
    assert(!inFrame_ && "Runtime::frame is not re-entrant: request work for the next frame");
    inFrame_ = true;
    if (unscaledDt < 0.0f) unscaledDt = 0.0f;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaledDt;
    // The scale reaches only deltaTime and the scaled clock: at scale 0.5 a frame of 0.02 s adds
    // 0.02 to unscaledTime and 0.01 to scaledTime.
    time_.deltaTime = unscaledDt * timeScale_;
    time_.unscaledTime += unscaledDt;
    time_.scaledTime += static_cast<double>(time_.deltaTime);

    tree_.applySceneRequest();
    hostQueue_.deliver(*this);
    input_.latch();
    tree_.runFirstFrames();
    runPhysics();
    tree_.runFrameSteps();
    scheduler_.run();
    if (drawHook_) drawHook_();
    tree_.applyDestroys();
    // Committed after applyDestroys(), so that what onDisable and onDestroy hooks write to the
    // store falls in this frame.
    services_.store.endFrame();
    inFrame_ = false;
}

// Runs as many fixed steps as the saved-up scaled time holds and keeps the rest for later frames.
// With 0.05 s saved, two steps run and about 0.01 s stays. A stall of 1 s at time scale 1 is cut
// to 1/3 s, so 16 steps run and the time above the cap is dropped.
void Runtime::runPhysics() {
    physicsAccumulator_ += time_.deltaTime;
    if (physicsAccumulator_ > kMaxPhysicsPerFrame) physicsAccumulator_ = kMaxPhysicsPerFrame;
    // The tolerance lets a sum that rounding left just under 0.02 still give its step; the
    // subtraction may then leave a tiny negative rest, which the next frame's time makes up.
    while (physicsAccumulator_ + kTimeEpsilon >= kFixedStep) {
        physicsAccumulator_ -= kFixedStep;
        tree_.runPhysicsStep();
        if (physicsHook_) physicsHook_(kFixedStep);
    }
}

// ---------------------------------------------------------------------------------------------
// [Scenes and objects]: the scene tree's front.

void Runtime::loadScene(std::string_view name) {
    tree_.loadScene(name);
}
void Runtime::loadScene(int buildIndex) {
    tree_.loadScene(buildIndex);
}
void Runtime::markSurvivesSceneLoads(GameObject& object) {
    tree_.markSurvivesSceneLoads(object);
}
GameObject& Runtime::createObject(std::string name, GameObject* parent, Scene* scene) {
    return tree_.createObject(std::move(name), parent, scene);
}
GameObject& Runtime::instantiate(const GameObject& original, GameObject* parent) {
    return tree_.instantiate(original, parent, nullptr);
}
GameObject& Runtime::instantiate(const GameObject& original, const glm::vec3& position,
                                 const glm::quat& rotation, const glm::vec3& scale,
                                 GameObject* parent) {
    const SceneTree::CopyPose pose{position, rotation, scale};
    return tree_.instantiate(original, parent, &pose);
}
GameObject& Runtime::instantiate(const ObjectTemplate& original, const glm::vec3& position,
                                 const glm::quat& rotation, const glm::vec3& scale,
                                 GameObject* parent) {
    // The template builds its copy switched off; it starts once it stands where it belongs.
    GameObject& root = original.build(*this, parent);
    root.transform().setLocalPose(position, rotation, scale);
    root.setActive(original.rootActive());
    return root;
}
GameObject* Runtime::instantiate(const TemplateRef& original, const glm::vec3& position,
                                 const glm::quat& rotation, const glm::vec3& scale,
                                 GameObject* parent) {
    const ObjectTemplate* t = findTemplate(original.name);
    if (!t) {
        log().write(
            fmt::format("No template \"{}\" in the content: nothing instantiated", original.name));
        return nullptr;
    }
    return &instantiate(*t, position, rotation, scale, parent);
}
// Sets only the position, which is why it builds the copy itself: the overload with a full pose
// would overwrite the rotation and scale that build() gave the root.
GameObject* Runtime::instantiateAt(const TemplateRef& original, const glm::vec3& position,
                                   GameObject* parent) {
    const ObjectTemplate* t = findTemplate(original.name);
    if (!t) {
        log().write(
            fmt::format("No template \"{}\" in the content: nothing instantiated", original.name));
        return nullptr;
    }
    GameObject& root = t->build(*this, parent);
    root.transform().setLocalPosition(position);
    root.setActive(t->rootActive());
    return &root;
}
const ObjectTemplate* Runtime::findTemplate(std::string_view name) const {
    const auto it = templates_.find(std::string(name));
    return it == templates_.end() ? nullptr : it->second.get();
}
void Runtime::destroy(GameObject& object) {
    tree_.destroy(object);
}
void Runtime::destroy(Component& component) {
    tree_.destroy(component);
}
GameObject* Runtime::findObject(std::string_view name) const {
    return tree_.findObject(name);
}
GameObject* Runtime::findWithTag(std::string_view tag) const {
    return tree_.findWithTag(tag);
}
std::vector<GameObject*> Runtime::findAllWithTag(std::string_view tag) const {
    return tree_.findAllWithTag(tag);
}
Component* Runtime::findComponent(std::string_view typeName) const {
    return tree_.findComponent(typeName);
}
GameObject* Runtime::objectAtPath(std::string_view path) const {
    return tree_.objectAtPath(path);
}

// ---------------------------------------------------------------------------------------------
// [Operations]

bool Runtime::invoke(Component& target, std::string_view op, const Value& arg) {
    // The argument's kind is part of the lookup: an operation of the same name that takes another
    // kind doesn't match, and the caller gets false without a log line.
    const Operation* operation = target.type().findOperation(op, arg.kind());
    if (!operation) return false;
    operation->invoke(target, arg);
    return true;
}

bool Runtime::sendMessage(GameObject& target, std::string_view op, const Value& arg,
                          bool requireReceiver) {
    bool received = false;
    std::vector<Component*> comps;
    // Works on a copy of the list, since an operation may add components to the target and so move
    // the vector's storage.
    for (const auto& c : target.components_) comps.push_back(c.get());
    Ref<GameObject> alive(&target);
    for (Component* c : comps) {
        // alive is tested first: once the object is gone its components are gone too, and c must
        // not be read.
        if (!alive || c->destroyed_) break;
        const Operation* operation = c->type().findOperation(op, arg.kind());
        if (!operation) continue;
        received = true;
        operation->invoke(*c, arg);
    }
    if (!received && requireReceiver)
        log().write(fmt::format("SendMessage {} has no receiver on \"{}\"", op, target.name()));
    return received;
}

// ---------------------------------------------------------------------------------------------
// [Content settings]

const std::string& Runtime::contentSetting(std::string_view key) const {
    // A static empty string, so that the returned reference stays valid when the key is absent.
    static const std::string kNone;
    auto it = contentSettings_.find(std::string(key));
    return it == contentSettings_.end() ? kNone : it->second;
}

}  // namespace sl
