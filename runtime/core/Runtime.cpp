#include "runtime/core/Runtime.hpp"

#include <fmt/format.h>

#include <algorithm>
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

// A timed routine or a (repeating) invocation, kept in start order.
struct Runtime::Timed {
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;  // for matching only, never dereferenced
    std::string name;                     // routine name or operation
    Routine::Handle handle;               // routines only
    bool isInvoke = false;
    double wake = 0.0;    // invocations: due scaled time
    double period = 0.0;  // invocations: <= 0 runs once
    std::uint64_t startFrame = 0;
    bool running = false;   // being resumed right now
    bool finished = false;  // ended or stopped; removed after step 7
};

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const Time& t = p.runtime->time();
    p.wakeScaledTime = t.scaledTime + (seconds > 0.0f ? seconds : 0.0f);
    p.suspendFrame = t.frameCount;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wakeScaledTime = 0.0;
    p.suspendFrame = p.runtime->time().frameCount;
}

Runtime::Runtime(Services services, SceneCatalogue scenes)
    : services_(services), catalogue_(std::move(scenes)), survivors_(std::make_unique<Scene>()) {
    survivors_->name_ = "DontDestroyOnLoad";
    activeScene_ = std::make_unique<Scene>();
    services_.host.attach(this);
}

Runtime::~Runtime() {
    services_.host.attach(nullptr);
    for (auto& t : timed_)
        if (t->handle) t->handle.destroy();
    timed_.clear();
    // Objects go without hooks: the game is over, nothing may run any more.
    components_.clear();
    activeScene_.reset();
    survivors_.reset();
}

InstanceId Runtime::nextId() {
    assert(lastId_ < INT32_MAX && "instance ids exhausted");
    return ++lastId_;
}

// ---------------------------------------------------------------------------------------------
// [Frame]

void Runtime::frame(float unscaledDt) {
    assert(!inFrame_ && "Runtime::frame is not re-entrant: request work for the next frame");
    inFrame_ = true;
    if (unscaledDt < 0.0f) unscaledDt = 0.0f;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaledDt;
    time_.deltaTime = unscaledDt * timeScale_;
    time_.unscaledTime += unscaledDt;
    time_.scaledTime += static_cast<double>(time_.deltaTime);

    applySceneRequest();
    deliverHostMessages();
    latchInput();
    runFirstFrames();
    runPhysics();
    runFrameSteps();
    runTimed();
    if (drawHook_) drawHook_();
    applyDestroys();
    services_.store.endFrame();
    inFrame_ = false;
}

void Runtime::applySceneRequest() {
    if (requestedScene_ < 0) return;
    const SceneCatalogue::Entry* entry = catalogue_.at(requestedScene_);
    const int index = requestedScene_;
    requestedScene_ = -1;
    if (!entry) return;

    destroyScene(*activeScene_);
    auto scene = std::make_unique<Scene>();
    scene->name_ = entry->name;
    scene->buildIndex_ = index;
    scene->loading_ = true;
    activeScene_ = std::move(scene);
    entry->build(*this, *activeScene_);
    activeScene_->loading_ = false;
    // Hooks run only now, when every object and field of the scene exists.
    std::vector<GameObject*> roots;
    for (const auto& r : activeScene_->roots_) roots.push_back(r.get());
    // Objects the build marked to survive have left the loading scene; they start with it.
    for (const auto& r : survivors_->roots_) roots.push_back(r.get());
    for (GameObject* r : roots) refreshHierarchy(*r);
}

void Runtime::deliverHostMessages() {
    if (hostQueue_.empty()) return;
    std::vector<HostMessage> messages;
    messages.swap(hostQueue_);
    for (const HostMessage& m : messages) {
        GameObject* target = findObject(m.object);
        if (!target) {
            log().write(fmt::format("Host message {} for an object that does not exist: \"{}\"",
                                    m.method, m.object));
            continue;
        }
        sendMessage(*target, m.method, Value(m.argument), true);
    }
}

void Runtime::latchInput() {
    input_.keysDown_.swap(queuedKeys_);
    queuedKeys_.clear();
    if (queuedPointer_) {
        input_.pointer_ = *queuedPointer_;
        queuedPointer_.reset();
    }
    if (queuedDrags_.empty()) return;
    dragsThisFrame_.swap(queuedDrags_);
    queuedDrags_.clear();
    for (const QueuedDrag& d : dragsThisFrame_) {
        GameObject* target = d.target.get();
        input_.pointer_ = d.position;
        if (!target || !target->activeInHierarchy()) continue;
        const DragStep step{d.position, d.position - lastDragPosition_};
        lastDragPosition_ = d.position;
        for (std::size_t i = 0; i < target->components_.size(); ++i) {
            Component* c = target->components_[i].get();
            if (c->isActiveAndEnabled()) c->onDrag(step);
        }
    }
    dragsThisFrame_.clear();
}

void Runtime::runFirstFrames() {
    if (!firstFramesDue_) return;
    firstFramesDue_ = false;
    // Components created during this walk are appended and are due next frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->firstFrameDone_ || !c->isActiveAndEnabled()) continue;
        c->firstFrameDone_ = true;
        c->onFirstFrame();
    }
}

void Runtime::runPhysics() {
    physicsAccumulator_ += time_.deltaTime;
    if (physicsAccumulator_ > kMaxPhysicsPerFrame) physicsAccumulator_ = kMaxPhysicsPerFrame;
    while (physicsAccumulator_ + kTimeEpsilon >= kFixedStep) {
        physicsAccumulator_ -= kFixedStep;
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components_[i];
            if (c->firstFrameDone_ && c->isActiveAndEnabled()) c->onPhysicsStep();
        }
        if (physicsHook_) physicsHook_(kFixedStep);
    }
}

void Runtime::runFrameSteps() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->firstFrameDone_ && c->isActiveAndEnabled()) c->onFrame();
    }
    if (ikObjects_ == 0) return;  // the common case: no animator asks for an IK pass
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->firstFrameDone_ && c->isActiveAndEnabled() && c->object_->ikActive_) c->onIkPass();
    }
}

void Runtime::resume(Timed& t) {
    t.running = true;
    t.handle.promise().runtime = this;
    t.handle.resume();
    t.running = false;
    if (t.handle.done() || t.finished) {
        t.handle.destroy();
        t.handle = {};
        t.finished = true;
    }
}

void Runtime::runTimed() {
    const std::size_t count = timed_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timed& t = *timed_[i];
        if (t.finished) continue;
        if (!t.owner) {
            t.finished = true;
            continue;
        }
        if (t.isInvoke) {
            if (time_.scaledTime + kTimeEpsilon < t.wake || time_.frameCount <= t.startFrame)
                continue;
            if (t.period > 0.0)
                t.wake += t.period;
            else
                t.finished = true;
            invoke(*t.owner.get(), t.name);
            continue;
        }
        const auto& p = t.handle.promise();
        if (time_.frameCount <= p.suspendFrame) continue;
        if (time_.scaledTime + kTimeEpsilon < p.wakeScaledTime) continue;
        resume(t);
    }
    std::erase_if(timed_, [](const std::unique_ptr<Timed>& t) {
        if (!t->finished || t->running) return false;
        if (t->handle) t->handle.destroy();
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// [Routines and invocations]

void Runtime::startRoutine(Component& owner, std::string_view name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.object_->activeInHierarchy()) {
        log().write(
            fmt::format("Routine \"{}\" couldn't be started because the object \"{}\" "
                        "is inactive",
                        name, owner.object_->name()));
        h.destroy();
        return;
    }
    auto t = std::make_unique<Timed>();
    t->owner = Ref<Component>(&owner);
    t->ownerRaw = &owner;
    t->name = std::string(name);
    t->handle = h;
    t->startFrame = time_.frameCount;
    Timed& ref = *t;
    timed_.push_back(std::move(t));
    resume(ref);
}

void Runtime::stopRoutines(const Component& owner, std::string_view name, bool all) {
    for (auto& t : timed_) {
        if (t->finished || t->isInvoke || t->ownerRaw != &owner) continue;
        if (!all && t->name != name) continue;
        t->finished = true;
        if (!t->running && t->handle) {
            t->handle.destroy();
            t->handle = {};
        }
    }
}

void Runtime::startInvoke(Component& owner, std::string_view op, float delay, float period) {
    if (!owner.type().findOperation(op, ValueKind::None)) {
        log().write(fmt::format("Invoke: {} has no operation \"{}\"", owner.type().name, op));
        return;
    }
    auto t = std::make_unique<Timed>();
    t->owner = Ref<Component>(&owner);
    t->ownerRaw = &owner;
    t->name = std::string(op);
    t->isInvoke = true;
    t->wake = time_.scaledTime + std::max(0.0f, delay);
    t->period = period;
    t->startFrame = delay > 0.0f ? 0 : time_.frameCount;
    timed_.push_back(std::move(t));
}

void Runtime::cancelInvokes(const Component& owner, std::string_view op) {
    for (auto& t : timed_)
        if (t->isInvoke && t->ownerRaw == &owner && (op.empty() || t->name == op))
            t->finished = true;
}

// ---------------------------------------------------------------------------------------------
// [Lifecycle]

void Runtime::registerComponent(Component& c) {
    c.id_ = nextId();
    c.creationSeq_ = ++creationCounter_;
    components_.push_back(&c);
}

void Runtime::activateComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
        // onCreate may have switched the object off or the component off.
        if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        c.onEnable();
        if (!c.firstFrameDone_) firstFramesDue_ = true;
    }
}

void Runtime::deactivateComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void Runtime::refreshHierarchy(GameObject& object) {
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    const bool sceneReady = object.scene_ && !object.scene_->loading_;
    const bool active = object.activeSelf_ && parentActive && sceneReady;
    if (active == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = active;

    // Hooks may add components or children; walk what existed when the change began.
    std::vector<Component*> comps;
    comps.reserve(object.components_.size());
    for (const auto& c : object.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (object.activeInHierarchy_ != active) return;  // a hook flipped it back
        if (active) {
            activateComponent(*c);
        } else {
            deactivateComponent(*c);
            stopRoutines(*c, {}, true);
        }
    }
    std::vector<GameObject*> kids;
    kids.reserve(object.children_.size());
    for (const auto& k : object.children_) kids.push_back(k.get());
    for (GameObject* k : kids)
        if (k->parent_ == &object) refreshHierarchy(*k);
}

void Runtime::attach(GameObject& object, GameObject* parent, Scene* scene) {
    // Ownership moves in through the raw pointer released by detach() or createObject().
    std::unique_ptr<GameObject> owned(&object);
    object.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
}

void Runtime::detach(GameObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    assert(it != list.end());
    it->release();
    list.erase(it);
    object.parent_ = nullptr;
}

GameObject& Runtime::createObject(std::string name, GameObject* parent, Scene* scene) {
    auto* object = new GameObject(*this, std::move(name));
    object->id_ = nextId();
    Scene* target = parent ? parent->scene_ : (scene ? scene : activeScene_.get());
    attach(*object, parent, target);
    refreshHierarchy(*object);
    return *object;
}

GameObject& Runtime::instantiate(const GameObject& original, GameObject* parent) {
    // Build the copy switched off, so no hook runs before every field is copied.
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> comps;

    std::function<GameObject&(const GameObject&, GameObject*)> copyTree =
        [&](const GameObject& src, GameObject* dstParent) -> GameObject& {
        GameObject& dst = createObject(src.name_, dstParent);
        dst.tag_ = src.tag_;
        dst.transform_ = src.transform_;
        objects.emplace_back(&src, &dst);
        for (const auto& c : src.components_) {
            if (c->destroyed_) continue;
            std::unique_ptr<Component> copy = c->type_->create();
            Component* raw = copy.get();
            raw->object_ = &dst;
            raw->type_ = c->type_;
            raw->enabled_ = c->enabled_;
            dst.components_.push_back(std::move(copy));
            registerComponent(*raw);
            comps.emplace_back(c.get(), raw);
        }
        for (const auto& k : src.children_) copyTree(*k, &dst);
        return dst;
    };

    // A switched-off holder keeps the copy inactive while it is built.
    GameObject* holder = &createObject("(copy)", parent);
    holder->setActive(false);
    GameObject& root = copyTree(original, holder);
    root.activeSelf_ = original.activeSelf_;
    for (auto& [src, dst] : objects) dst->activeSelf_ = src->activeSelf_;

    auto remap = [&](const Value& v, auto&& self) -> Value {
        if (auto o = v.as<Ref<GameObject>>()) {
            for (auto& [src, dst] : objects)
                if (o->get() == src) return Ref<GameObject>(dst);
            return v;
        }
        if (auto c = v.as<Ref<Component>>()) {
            for (auto& [src, dst] : comps)
                if (c->get() == src) return Ref<Component>(dst);
            return v;
        }
        if (auto l = v.as<Value::List>()) {
            Value::List out;
            out.reserve(l->size());
            for (const Value& e : *l) out.push_back(self(e, self));
            return out;
        }
        return v;
    };
    for (auto& [src, dst] : comps)
        for (const Field& f : src->type_->fields) (void)f.set(*dst, remap(f.get(*src), remap));

    root.setParent(parent);
    root.transform_ = original.transform_;
    // The holder has no components and no children left; it simply goes.
    detach(*holder);
    delete holder;
    refreshHierarchy(root);
    return root;
}

void Runtime::markSurvivesSceneLoads(GameObject& object) {
    if (object.parent_) {
        log().write(fmt::format("Only root objects survive scene loads: \"{}\" has a parent",
                                object.name()));
        return;
    }
    if (object.scene_ == survivors_.get()) return;
    detach(object);
    attach(object, nullptr, survivors_.get());
}

// ---------------------------------------------------------------------------------------------
// [Destruction]

void Runtime::destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    pendingObjectDestroys_.emplace_back(&object);
}

void Runtime::destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    pendingComponentDestroys_.emplace_back(&component);
}

void Runtime::markDestroyed(GameObject& object) {
    for (const auto& k : object.children_) markDestroyed(*k);
    for (const auto& c : object.components_) {
        if (c->destroyed_) continue;
        deactivateComponent(*c);
        stopRoutines(*c, {}, true);
        cancelInvokes(*c, {});
        if (c->created_) c->onDestroy();
        c->destroyed_ = true;
    }
    object.activeInHierarchy_ = false;
}

void Runtime::applyDestroys() {
    // Hooks of the destroyed may request more destruction: repeat until none is left.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Ref<GameObject>> objects;
        objects.swap(pendingObjectDestroys_);
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroys_);

        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || c->destroyed_) continue;
            deactivateComponent(*c);
            stopRoutines(*c, {}, true);
            cancelInvokes(*c, {});
            if (c->created_) c->onDestroy();
            c->destroyed_ = true;
        }
        std::vector<GameObject*> dying;
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) {
                markDestroyed(*o);
                dying.push_back(o);
            }
        std::erase_if(components_, [](Component* c) { return c->destroyed_; });
        for (auto& ref : comps)
            if (Component* c = ref.get()) {
                auto& list = c->object_->components_;
                std::erase_if(list, [c](const auto& p) { return p.get() == c; });
            }
        for (GameObject* o : dying) {
            // A parent dying in the same batch may have freed it already.
            bool stillThere = false;
            for (auto& ref : objects)
                if (ref.get() == o) stillThere = true;
            if (!stillThere) continue;
            detach(*o);
            delete o;
        }
    }
}

void Runtime::destroyScene(Scene& scene) {
    for (const auto& root : scene.roots_) markDestroyed(*root);
    // Hooks of the dying scene may have asked for more; they all go with it.
    applyDestroys();
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    scene.roots_.clear();
}

// ---------------------------------------------------------------------------------------------
// [Scenes]

void Runtime::loadScene(std::string_view name) {
    const int index = catalogue_.indexOf(name);
    if (index < 0) {
        log().write(
            fmt::format("Scene \"{}\" couldn't be loaded: the build has no such scene", name));
        return;
    }
    requestedScene_ = index;
}

void Runtime::loadScene(int buildIndex) {
    if (!catalogue_.at(buildIndex)) {
        log().write(
            fmt::format("Scene with build index {} couldn't be loaded: the build has no "
                        "such scene",
                        buildIndex));
        return;
    }
    requestedScene_ = buildIndex;
}

// ---------------------------------------------------------------------------------------------
// [Finding]

namespace {
template <class Pred>
GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& list, const Pred& pred) {
    for (const auto& o : list) {
        if (!o->activeInHierarchy()) continue;
        if (pred(*o)) return o.get();
        if (GameObject* found = findIn(o->children(), pred)) return found;
    }
    return nullptr;
}
template <class Pred>
void findAllIn(const std::vector<std::unique_ptr<GameObject>>& list, const Pred& pred,
               std::vector<GameObject*>& out) {
    for (const auto& o : list) {
        if (!o->activeInHierarchy()) continue;
        if (pred(*o)) out.push_back(o.get());
        findAllIn(o->children(), pred, out);
    }
}
}  // namespace

GameObject* Runtime::findObject(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = objectAtPath(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    auto byName = [name](const GameObject& o) { return o.name() == name; };
    if (GameObject* o = findIn(survivors_->roots_, byName)) return o;
    return findIn(activeScene_->roots_, byName);
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    auto byTag = [tag](const GameObject& o) { return o.tag() == tag; };
    if (GameObject* o = findIn(survivors_->roots_, byTag)) return o;
    return findIn(activeScene_->roots_, byTag);
}

std::vector<GameObject*> Runtime::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto byTag = [tag](const GameObject& o) { return o.tag() == tag; };
    findAllIn(survivors_->roots_, byTag, out);
    findAllIn(activeScene_->roots_, byTag, out);
    return out;
}

Component* Runtime::findComponent(std::string_view typeName) const {
    for (Component* c : components_)
        if (!c->destroyed_ && c->object_->activeInHierarchy() && c->type_->name == typeName)
            return c;
    return nullptr;
}

GameObject* Runtime::objectAtPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const Scene* scene : {activeScene_.get(), survivors_.get()})
        for (const auto& root : scene->roots_)
            if (root->name() == rootName && !root->destroyRequested_)
                if (GameObject* o = root->descendant(rest)) return o;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// [Operations]

bool Runtime::invoke(Component& target, std::string_view op, const Value& arg) {
    const Operation* operation = target.type().findOperation(op, arg.kind());
    if (!operation) return false;
    operation->invoke(target, arg);
    return true;
}

bool Runtime::sendMessage(GameObject& target, std::string_view op, const Value& arg,
                          bool requireReceiver) {
    bool received = false;
    std::vector<Component*> comps;
    for (const auto& c : target.components_) comps.push_back(c.get());
    Ref<GameObject> alive(&target);
    for (Component* c : comps) {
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
// [Input and host]

void Runtime::queueDrag(GameObject& target, glm::vec2 position) {
    queuedDrags_.push_back({Ref<GameObject>(&target), position});
}

const std::string& Runtime::contentSetting(std::string_view key) const {
    static const std::string kNone;
    auto it = contentSettings_.find(std::string(key));
    return it == contentSettings_.end() ? kNone : it->second;
}

void Runtime::post(HostMessage message) {
    hostQueue_.push_back(std::move(message));
}

}  // namespace sl
