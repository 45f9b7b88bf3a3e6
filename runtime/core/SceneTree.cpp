/*
 * Keeps the object tree and the lists that walk it consistent while hooks change both. Two scenes
 * own the root objects, and each object owns its children and components; components_, the step
 * lists and firstFramesDue_ hold raw pointers beside that ownership and must let go before a
 * component is freed. Scene loads, creation, re-parenting and copying all end in refreshHierarchy,
 * which works out whether an object is active and runs the hooks down the tree. Destruction has
 * two stages: requests are queued, then applyDestroys runs the hooks, clears the lists and frees
 * the memory.
 */
#include "runtime/core/SceneTree.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <functional>

#include "runtime/core/Scheduler.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

// Both scenes exist from the start, so activeScene_ can be dereferenced before any load. Objects
// made that early go into an unnamed scene with build index -1.
SceneTree::SceneTree(Runtime& runtime, Scheduler& scheduler, Log& log, SceneCatalogue catalogue)
    : runtime_(runtime),
      scheduler_(scheduler),
      log_(log),
      catalogue_(std::move(catalogue)),
      activeScene_(std::make_unique<Scene>()),
      survivors_(std::make_unique<Scene>()) {
    survivors_->name_ = "DontDestroyOnLoad";
}

SceneTree::~SceneTree() {
    // The raw pointers go first, then the scenes that own what they point to. markDestroyed isn't
    // used here, so the hooks it would run don't run.
    frameSteps_.clear();
    physicsSteps_.clear();
    ikSteps_.clear();
    firstFramesDue_.clear();
    components_.clear();
    activeScene_.reset();
    survivors_.reset();
}

// Objects and components draw from one sequence, so an id names one thing of either kind.
InstanceId SceneTree::nextId() {
    assert(lastId_ < INT32_MAX && "instance ids exhausted");
    return ++lastId_;
}

// ---------------------------------------------------------------------------------------------
// [Scenes]

void SceneTree::loadScene(std::string_view name) {
    const int index = catalogue_.indexOf(name);
    // A refused name leaves an earlier request standing.
    if (index < 0) {
        log_.write(
            fmt::format("Scene \"{}\" couldn't be loaded: the build has no such scene", name));
        return;
    }
    requestedScene_ = index;
}

void SceneTree::loadScene(int buildIndex) {
    // at() gives null for negative indices too, so -1 can't be stored here and be taken for "no
    // request".
    if (!catalogue_.at(buildIndex)) {
        log_.write(
            fmt::format("Scene with build index {} couldn't be loaded: the build has no "
                        "such scene",
                        buildIndex));
        return;
    }
    requestedScene_ = buildIndex;
}

void SceneTree::applySceneRequest() {
    if (requestedScene_ < 0) return;
    const SceneCatalogue::Entry* entry = catalogue_.at(requestedScene_);
    const int index = requestedScene_;
    // Cleared before any hook or the builder runs, so a loadScene call from one of them is kept
    // for the next time instead of being wiped.
    requestedScene_ = -1;
    if (!entry) return;

    // The old scene is still the active one during its teardown: a root created by its hooks lands
    // in it and goes with it.
    destroyScene(*activeScene_);
    auto scene = std::make_unique<Scene>();
    scene->name_ = entry->name;
    scene->buildIndex_ = index;
    // While this is set refreshHierarchy counts the scene's objects as inactive, so components
    // added by the builder aren't activated.
    scene->loading_ = true;
    activeScene_ = std::move(scene);
    entry->build(runtime_, *activeScene_);
    activeScene_->loading_ = false;
    // Hooks run only now, when every object and field of the scene exists.
    std::vector<GameObject*> roots;
    // Copied out first, because a hook may add a root and reallocate roots_. Destroy requests are
    // only queued, so the pointers hold through the loop.
    for (const auto& r : activeScene_->roots_) roots.push_back(r.get());
    // Objects the build marked to survive have left the loading scene; they start with it.
    for (const auto& r : survivors_->roots_) roots.push_back(r.get());
    // Survivors that were already active come out unchanged and return early, so they get no
    // second onEnable.
    for (GameObject* r : roots) refreshHierarchy(*r);
}

void SceneTree::markSurvivesSceneLoads(GameObject& object) {
    if (object.parent_) {
        log_.write(fmt::format("Only root objects survive scene loads: \"{}\" has a parent",
                               object.name()));
        return;
    }
    if (object.scene_ == survivors_.get()) return;
    if (object.dying_) {
        log_.write(
            fmt::format("\"{}\" is being destroyed and can't survive scene loads", object.name()));
        return;
    }
    // Read before attach() replaces scene_.
    const bool fromLoading = object.scene_->loading_;
    detach(object);
    attach(object, nullptr, survivors_.get());
    // One marked while its scene is torn down is rescued and starts now; one marked by a
    // scene's build starts with that scene.
    if (!fromLoading) refreshHierarchy(object);
}

// ---------------------------------------------------------------------------------------------
// [Walks]

void SceneTree::runFirstFrames() {
    if (firstFramesDue_.empty()) return;
    // Components that become due during this walk wait for the next frame's.
    firstFramesNow_.swap(firstFramesDue_);
    // The due list is in order of activation. If component 3 was switched on before component 1 it
    // holds 3, 1, and the sort makes them run as 1, 3.
    std::sort(
        firstFramesNow_.begin(), firstFramesNow_.end(),
        [](const Component* a, const Component* b) { return a->creationSeq_ < b->creationSeq_; });
    for (Component* c : firstFramesNow_) {
        // Switched off since it became due: due again when it is switched back on.
        if (c->firstFrameDone_ || !c->isActiveAndEnabled()) continue;
        // Set for types without the hook as well, since the per-frame walks wait for it. A
        // component switched off and on again before this walk is listed twice; the flag makes the
        // second entry do nothing.
        c->firstFrameDone_ = true;
        if (c->type_->steps & kStepFirstFrame) c->onFirstFrame();
    }
    // forgetDestroyed() doesn't look at this list, so no pointer may stay in it after the walk.
    firstFramesNow_.clear();
}

void SceneTree::runPhysicsStep() {
    physicsSteps_.walk([](Component& c) {
        // Tested at each component's turn, because a hook earlier in the same walk may have
        // switched it off. One whose onFirstFrame is still to come is passed over.
        if (c.firstFrameDone_ && c.isActiveAndEnabled()) c.onPhysicsStep();
    });
}

void SceneTree::runFrameSteps() {
    frameSteps_.walk([](Component& c) {
        if (c.firstFrameDone_ && c.isActiveAndEnabled()) c.onFrame();
    });
    if (ikObjects_ == 0) return;  // the common case: no animator asks for an IK pass
    ikSteps_.walk([](Component& c) {
        if (c.firstFrameDone_ && c.isActiveAndEnabled() && c.object_->ikActive_) c.onIkPass();
    });
}

// ---------------------------------------------------------------------------------------------
// [Lifecycle]

void SceneTree::registerComponent(Component& c) {
    c.id_ = nextId();
    // Rising numbers and push_back keep components_ sorted by creationSeq_, which the binary
    // search in forgetDestroyed() relies on.
    c.creationSeq_ = ++creationCounter_;
    components_.push_back(&c);
}

// The caller makes sure that the object is active. onCreate runs once, at the first activation,
// even when the component itself is switched off; onEnable also needs enabled_.
void SceneTree::activateComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        // Set before the hook, so switching the object off and on inside onCreate can't run it
        // again.
        c.created_ = true;
        c.onCreate();
        // onCreate may have switched the object off or the component off.
        if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    }
    // Such a switch inside onCreate may already have made the component live; the live_ test keeps
    // it from being listed twice.
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        const unsigned steps = c.type_->steps;
        if (steps & kStepFrame) frameSteps_.add(c);
        if (steps & kStepPhysics) physicsSteps_.add(c);
        if (steps & kStepIk) ikSteps_.add(c);
        // A component switched back on after its first frame isn't queued again.
        if (!c.firstFrameDone_) firstFramesDue_.push_back(&c);
        // Last, so that a hook that switches its own component off finds it fully listed and
        // deactivateComponent can undo it all.
        c.onEnable();
    }
}

// A component that was never live gets no onDisable. Its entry in firstFramesDue_ stays, and
// runFirstFrames passes over it while it is off.
void SceneTree::deactivateComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        const unsigned steps = c.type_->steps;
        if (steps & kStepFrame) frameSteps_.remove(c);
        if (steps & kStepPhysics) physicsSteps_.remove(c);
        if (steps & kStepIk) ikSteps_.remove(c);
        c.onDisable();
    }
}

// Frees nothing. A component has to pass through here and forgetDestroyed() before its owner
// releases it, or components_ would keep a dangling pointer.
void SceneTree::markGone(Component& c) {
    c.destroyed_ = true;
    gone_.push_back(&c);
}

void SceneTree::forgetDestroyed() {
    if (gone_.empty()) return;
    // A batch of a good part of the tree (a scene torn down): one pass that keeps the live
    // ones costs less than finding each. What it drops is the same: a component is marked
    // destroyed only as it joins gone_, and leaves components_ here.
    if (gone_.size() * 16 >= components_.size()) {
        // The limit is one in sixteen: 10 destroyed out of 160 take this single pass, 10 out of
        // 200 go on to the search below.
        gone_.clear();
        std::erase_if(components_, [](const Component* c) { return c->destroyed_; });
        if (!firstFramesDue_.empty())
            std::erase_if(firstFramesDue_, [](const Component* c) { return c->destroyed_; });
        return;
    }
    // components_ is in creation order: each destroyed one is found by its sequence number,
    // and only the stretches between them move. A batch costs what it destroys, not the tree.
    gonePositions_.clear();
    for (const Component* c : gone_) {
        const auto it = std::lower_bound(
            components_.begin(), components_.end(), c->creationSeq_,
            [](const Component* x, std::uint64_t seq) { return x->creationSeq_ < seq; });
        // When the component isn't listed, lower_bound gives a neighbour or the end, so the
        // pointer is compared before the position counts.
        if (it != components_.end() && *it == c)
            gonePositions_.push_back(static_cast<std::size_t>(it - components_.begin()));
    }
    gone_.clear();
    // Components are destroyed in tree order, not creation order, but the moves below need rising
    // positions.
    std::sort(gonePositions_.begin(), gonePositions_.end());
    // A position listed twice would give a stretch that starts after its own end.
    gonePositions_.erase(std::unique(gonePositions_.begin(), gonePositions_.end()),
                         gonePositions_.end());
    if (!gonePositions_.empty()) {
        // With 8 components and positions 2 and 5 gone, writing starts at 2: entries 3 and 4 move
        // to 2 and 3, entries 6 and 7 move to 4 and 5, and the last two places are erased.
        auto write = components_.begin() + static_cast<std::ptrdiff_t>(gonePositions_[0]);
        for (std::size_t k = 0; k < gonePositions_.size(); ++k) {
            const auto from =
                components_.begin() + static_cast<std::ptrdiff_t>(gonePositions_[k] + 1);
            const auto to =
                k + 1 < gonePositions_.size()
                    ? components_.begin() + static_cast<std::ptrdiff_t>(gonePositions_[k + 1])
                    : components_.end();
            write = std::move(from, to, write);
        }
        components_.erase(write, components_.end());
    }
    // This list isn't sorted by sequence number, so it is scanned whole.
    if (!firstFramesDue_.empty())
        std::erase_if(firstFramesDue_, [](const Component* c) { return c->destroyed_; });
}

// Must be called after a change to anything it reads: the own flag, the parent, the scene or its
// loading state. An object switched on under an inactive parent stays inactive until the parent's
// own refresh reaches it.
void SceneTree::refreshHierarchy(GameObject& object) {
    const GameObject* parent = object.parent_;
    const bool parentActive = parent ? parent->activeInHierarchy_ && !parent->dying_ : true;
    const bool sceneReady = object.scene_ && !object.scene_->loading_ && !object.scene_->unloading_;
    const bool active = object.activeSelf_ && parentActive && sceneReady && !object.dying_;
    // No change here means none below on its account, so the subtree isn't visited and no hook
    // repeats.
    if (active == object.activeInHierarchy_) return;
    // Stored before the hooks, so that they and the children's refresh see the new state.
    object.activeInHierarchy_ = active;

    // Hooks may add components or children; walk what existed when the change began.
    std::vector<Component*> comps;
    comps.reserve(object.components_.size());
    for (const auto& c : object.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // The nested call has already brought the components and children to the newer state;
        // going on would undo part of it.
        if (object.activeInHierarchy_ != active) return;  // a hook flipped it back
        if (active) {
            activateComponent(*c);
        } else {
            deactivateComponent(*c);
            // Routines end when the object is deactivated, not when just the component is switched
            // off, so deactivateComponent leaves them to this call.
            scheduler_.stopRoutines(*c, {}, true);
        }
    }
    std::vector<GameObject*> kids;
    kids.reserve(object.children_.size());
    for (const auto& k : object.children_) kids.push_back(k.get());
    for (GameObject* k : kids)
        if (k->parent_ == &object) refreshHierarchy(*k);
}

// Takes ownership of an object that nothing owns. With a parent, `scene` must be the parent's
// scene. Runs no hooks: callers follow with refreshHierarchy.
void SceneTree::attach(GameObject& object, GameObject* parent, Scene* scene) {
    // Ownership moves in through the raw pointer released by detach() or createObject().
    std::unique_ptr<GameObject> owned(&object);
    object.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    // The whole subtree gets the new scene, because refreshHierarchy and detach read scene_ from
    // the object itself.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
}

void SceneTree::detach(GameObject& object) {
    // For a root the list is found through scene_, so this has to run before scene_ changes.
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    assert(it != list.end());
    // Without release() the erase would delete the object. From here nothing owns it until the
    // caller attaches or deletes it.
    it->release();
    list.erase(it);
    object.parent_ = nullptr;
}

GameObject& SceneTree::createObject(std::string name, GameObject* parent, Scene* scene) {
    GameObject& object = makeObject(std::move(name), parent, scene);
    // Logged here and not in makeObject, so that instantiate can report once for a whole copied
    // tree.
    reportBornDying(object, object.name());
    return object;
}

GameObject& SceneTree::makeObject(std::string name, GameObject* parent, Scene* scene) {
    auto* object = new GameObject(runtime_, std::move(name));
    object->id_ = nextId();
    // A parent's scene wins over `scene`.
    Scene* target = parent ? parent->scene_ : (scene ? scene : activeScene_.get());
    // Under a parent whose destruction is taking effect it is born dying and goes with it.
    object->dying_ = parent && parent->dying_;
    attach(*object, parent, target);
    // There are no components yet, so this only sets the active flag, which lets addComponent
    // activate at once.
    refreshHierarchy(*object);
    return *object;
}

void SceneTree::reportBornDying(const GameObject& object, std::string_view name) {
    // A new object is dying only when makeObject found a dying parent, so parent_ is there to be
    // named.
    if (object.dying_) {
        log_.write(
            fmt::format("Object \"{}\" was created under \"{}\" while that is being "
                        "destroyed: it gets no hooks and goes with it; create it "
                        "elsewhere or before the destruction",
                        name, object.parent_->name()));
    } else if (object.scene_->unloading_) {
        log_.write(
            fmt::format("Object \"{}\" was created while its scene is being unloaded: "
                        "it gets no hooks and goes with the scene; create it from the "
                        "new scene or mark it to survive scene loads",
                        name));
    }
}

void SceneTree::reportStaysInactive(const GameObject& object) {
    log_.write(fmt::format("\"{}\" is being destroyed and stays inactive", object.name()));
}

Component* SceneTree::addComponent(GameObject& object, const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    // Both are set before activation, which reads them and runs hooks.
    raw->object_ = &object;
    raw->type_ = &type;
    object.components_.push_back(std::move(c));
    registerComponent(*raw);
    if (object.dying_) {
        // It goes with its object at once, without hooks.
        markGone(*raw);
        log_.write(
            fmt::format("{} was added to \"{}\" while that is being destroyed: it gets "
                        "no hooks and goes with the object",
                        type.name, object.name()));
        return raw;
    }
    // On an inactive object nothing runs now; refreshHierarchy activates the component when the
    // object becomes active.
    if (object.activeInHierarchy_) activateComponent(*raw);
    return raw;
}

void SceneTree::setParent(GameObject& object, GameObject* parent, bool keepWorldPose) {
    if (parent == object.parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == &object) return;  // would make a cycle
    if (object.dying_ || (parent && parent->dying_) || (object.parent_ && object.parent_->dying_)) {
        log_.write(
            fmt::format("\"{}\" can't be re-parented while it, its parent or its new "
                        "parent is being destroyed; re-parent it before the destruction",
                        object.name()));
        return;
    }
    Transform& t = object.transform_;
    // Read before detach(), while the old parent still counts towards the world pose.
    const glm::vec3 position = t.worldPosition();
    const glm::quat rotation = t.worldRotation();
    const glm::vec3 scale = t.worldScale();
    // Without a parent the object becomes a root of the scene it is already in.
    Scene* scene = parent ? parent->scene_ : object.scene_;
    detach(object);
    attach(object, parent, scene);
    if (keepWorldPose) {
        t.setWorldPose(position, rotation, scale);
    } else {
        t.changed();
    }
    // After the pose is set, so hooks see the object in its final place. A move between two active
    // parents runs none.
    refreshHierarchy(object);
}

void SceneTree::setIkActive(GameObject& object, bool active) {
    // Setting the same value twice must not count twice: runFrameSteps skips the IK walk only when
    // ikObjects_ is exactly 0.
    if (object.ikActive_ == active) return;
    object.ikActive_ = active;
    ikObjects_ += active ? 1 : -1;
}

// Works in three passes: copy the tree while its root is off, redirect references once every pair
// of original and copy is known, then place the root and switch it on.
GameObject& SceneTree::instantiate(const GameObject& original, GameObject* parent,
                                   const CopyPose* pose) {
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> comps;

    // The copy's root is switched off first, so no hook runs before every field is copied.
    std::function<GameObject&(const GameObject&, GameObject*)> copyTree =
        [&](const GameObject& src, GameObject* dstParent) -> GameObject& {
        GameObject& dst = makeObject(src.name_, dstParent, nullptr);
        // The list is empty only for the root. With the root off, everything made below it is
        // inactive too.
        if (objects.empty()) dst.setActive(false);
        dst.tag_ = src.tag_;
        dst.transform_.copyLocalPose(src.transform_);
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
    GameObject& root = copyTree(original, parent);
    // Starts at 1 because the root must stay off until the end. Writing the flag directly is
    // enough, as nothing under an inactive root changes state.
    for (std::size_t i = 1; i < objects.size(); ++i)
        objects[i].second->activeSelf_ = objects[i].first->activeSelf_;

    // A reference to a child of the original becomes one to the copy's child; a reference to
    // anything outside stays as it is. The lambda is passed to itself so that it can recurse into
    // lists.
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
    // Needs the complete pairs, since a field may point to an object copied later than its own.
    for (auto& [src, dst] : comps)
        for (const Field& f : src->type_->fields) (void)f.set(*dst, remap(f.get(*src), remap));

    if (pose) root.transform_.setLocalPose(pose->position, pose->rotation, pose->scale);
    // Restores the original's own flag; if that is off, the refresh finds no change and runs no
    // hooks.
    root.activeSelf_ = original.activeSelf_;
    refreshHierarchy(root);
    reportBornDying(root, root.name());
    return root;
}

// ---------------------------------------------------------------------------------------------
// [Destruction]

void SceneTree::destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    // The queue holds weak references, so a target freed before its turn reads as none.
    pendingObjectDestroys_.emplace_back(&object);
}

void SceneTree::destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    pendingComponentDestroys_.emplace_back(&component);
}

// Runs the hooks of a subtree, children before the object's own components, and frees nothing.
void SceneTree::markDestroyed(GameObject& object) {
    // Set first: whatever hooks create under the object is then born dying, and setParent refuses
    // to move it.
    object.dying_ = true;
    // Hooks may add children and components, born dying (a dying object's children can't be
    // moved out): walk by index.
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        GameObject* k = object.children_[i].get();
        if (!k->dying_) markDestroyed(*k);
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->destroyed_) continue;
        deactivateComponent(*c);
        scheduler_.endAllOf(*c);
        // A component that was never activated had no onCreate, so it gets no onDestroy either.
        if (c->created_) c->onDestroy();
        markGone(*c);
    }
    object.activeInHierarchy_ = false;
}

void SceneTree::applyDestroys() {
    // Hooks of the destroyed may request more destruction: repeat until none is left.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Ref<GameObject>> objects;
        // Swapped out, so requests made by hooks go into the emptied queues and wait for the next
        // round.
        objects.swap(pendingObjectDestroys_);
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroys_);

        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || c->destroyed_) continue;
            deactivateComponent(*c);
            scheduler_.endAllOf(*c);
            if (c->created_) c->onDestroy();
            markGone(*c);
        }
        std::vector<GameObject*> dying;
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) {
                markDestroyed(*o);
                dying.push_back(o);
            }
        // Must come before anything is freed, because it reads destroyed_ and creationSeq_ through
        // the raw pointers.
        forgetDestroyed();
        for (auto& ref : comps)
            if (Component* c = ref.get()) {
                // Objects are freed only after this loop, so object_ still points to the owner.
                auto& list = c->object_->components_;
                std::erase_if(list, [c](const auto& p) { return p.get() == c; });
            }
        for (GameObject* o : dying) {
            // A parent dying in the same batch may have freed it already.
            bool stillThere = false;
            // `o` may dangle here, so it is only compared, never dereferenced. If a parent and its
            // child were both requested, deleting the parent frees the child, whose reference then
            // reads as none.
            for (auto& ref : objects)
                if (ref.get() == o) stillThere = true;
            if (!stillThere) continue;
            // Takes the object out of its owner's list first, or it would be deleted twice.
            detach(*o);
            delete o;
        }
    }
}

void SceneTree::destroyScene(Scene& scene) {
    // From now on refreshHierarchy activates nothing in this scene.
    scene.unloading_ = true;
    // Hooks of the dying scene may create roots (they go with it), rescue roots not reached
    // yet (markSurvivesSceneLoads) and request more destruction: repeat until every root left
    // is dying.
    for (bool again = true; again;) {
        again = false;
        // Indexed, because hooks may add or remove roots. A rescued root shifts the later ones
        // down, so one can be missed in this pass; the next finds it.
        for (std::size_t i = 0; i < scene.roots_.size(); ++i) {
            GameObject* root = scene.roots_[i].get();
            if (root->dying_) continue;
            markDestroyed(*root);
            again = true;
        }
        applyDestroys();
    }
    // applyDestroys() clears the lists only when a request was pending, so this covers the rest
    // before the roots are freed.
    forgetDestroyed();
    scene.roots_.clear();
}

// ---------------------------------------------------------------------------------------------
// [Finding]

namespace {
template <class Pred>
GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& list, const Pred& pred) {
    for (const auto& o : list) {
        // Children of an inactive object are inactive too, so the whole branch is skipped. The
        // search takes an object before its children, and those before its next sibling.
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

GameObject* SceneTree::findObject(std::string_view name) const {
    // A slash makes the name a path, so an object with a slash in its own name isn't found by it.
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = objectAtPath(name);
        // If the path leads to an inactive object the answer is null; no other match is tried.
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    auto byName = [name](const GameObject& o) { return o.name() == name; };
    if (GameObject* o = findIn(survivors_->roots_, byName)) return o;
    return findIn(activeScene_->roots_, byName);
}

GameObject* SceneTree::findWithTag(std::string_view tag) const {
    auto byTag = [tag](const GameObject& o) { return o.tag() == tag; };
    if (GameObject* o = findIn(survivors_->roots_, byTag)) return o;
    return findIn(activeScene_->roots_, byTag);
}

std::vector<GameObject*> SceneTree::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto byTag = [tag](const GameObject& o) { return o.tag() == tag; };
    findAllIn(survivors_->roots_, byTag, out);
    findAllIn(activeScene_->roots_, byTag, out);
    return out;
}

Component* SceneTree::findComponent(std::string_view typeName) const {
    // The list is in creation order, so the oldest match wins. A component that is switched off
    // still counts while its object is active.
    for (Component* c : components_)
        if (!c->destroyed_ && c->object_->activeInHierarchy() && c->type_->name == typeName)
            return c;
    return nullptr;
}

GameObject* SceneTree::objectAtPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    // "Canvas/ShopPanel" splits into "Canvas" and "ShopPanel"; without a slash the whole path is
    // the root's name.
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Looks in the active scene first, unlike the searches by name and tag. A root that matches
    // but lacks the rest of the path doesn't end the search.
    for (const Scene* scene : {activeScene_.get(), survivors_.get()})
        for (const auto& root : scene->roots_)
            if (root->name() == rootName && !root->destroyRequested_)
                if (GameObject* o = root->descendant(rest)) return o;
    return nullptr;
}

}  // namespace sl
