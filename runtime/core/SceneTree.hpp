#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Scene.hpp"
#include "runtime/core/StepList.hpp"
#include "runtime/core/TransformClock.hpp"

namespace sl {

class Log;
class Runtime;
class Scheduler;

// The objects of one runtime: the active scene and the scene of survivors, every live
// component in creation order, the lifecycle hooks (onCreate, onEnable, onDisable,
// onFirstFrame, onFrame, onPhysicsStep, onIkPass, onDestroy) and the destruction queue.
// Runtime is its front; GameObject and Component reach it for their own changes.
class SceneTree {
public:
    SceneTree(Runtime& runtime, Scheduler& scheduler, Log& log, SceneCatalogue catalogue);
    // Objects go without hooks: the game is over, nothing may run any more.
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // [Scenes] A request takes effect at applySceneRequest(); the last request wins.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // Step 1: the old scene is torn down (its objects disabled and destroyed), then the new
    // one is built, and only then do its objects get their hooks.
    void applySceneRequest();
    const Scene& activeScene() const { return *activeScene_; }
    const Scene& survivors() const { return *survivors_; }
    const SceneCatalogue& catalogue() const { return catalogue_; }
    void markSurvivesSceneLoads(GameObject& object);

    // [Objects]
    GameObject& createObject(std::string name, GameObject* parent, Scene* scene);
    // A local pose that replaces the original's own in a copy.
    struct CopyPose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    GameObject& instantiate(const GameObject& original, GameObject* parent, const CopyPose* pose);
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Step 9: requested destructions take effect, and those their hooks request.
    void applyDestroys();

    // [Walks] Steps 4, 5 (one fixed step) and 6.
    void runFirstFrames();
    void runPhysicsStep();
    void runFrameSteps();

    // [Finding] Active objects only, survivors first.
    GameObject* findObject(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    Component* findComponent(std::string_view typeName) const;
    GameObject* objectAtPath(std::string_view path) const;
    const std::vector<Component*>& components() const { return components_; }
    TransformClock& transformClock() { return transformClock_; }

private:
    friend class GameObject;
    friend class Component;

    void attach(GameObject& object, GameObject* parent, Scene* scene);
    void detach(GameObject& object);
    void refreshHierarchy(GameObject& object);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void registerComponent(Component& c);
    Component* addComponent(GameObject& object, const TypeInfo& type);
    void setParent(GameObject& object, GameObject* parent, bool keepWorldPose);
    void setIkActive(GameObject& object, bool active);
    GameObject& makeObject(std::string name, GameObject* parent, Scene* scene);
    void reportBornDying(const GameObject& object, std::string_view name);
    void reportStaysInactive(const GameObject& object);
    void markDestroyed(GameObject& object);
    void destroyScene(Scene& scene);
    InstanceId nextId();

    Runtime& runtime_;
    Scheduler& scheduler_;
    Log& log_;
    SceneCatalogue catalogue_;
    InstanceId lastId_ = 0;
    std::uint64_t creationCounter_ = 0;
    TransformClock transformClock_;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> survivors_;
    int requestedScene_ = -1;  // build index requested for the next frame, or -1

    // Marks a component destroyed; forgetDestroyed() then takes it out of the lists.
    void markGone(Component& c);
    void forgetDestroyed();

    std::vector<Component*> components_;      // live, in creation order
    std::vector<Component*> gone_;            // destroyed since the last forgetDestroyed()
    std::vector<std::size_t> gonePositions_;  // its storage, reused
    // Components that became live before their first frame, in the order they did.
    std::vector<Component*> firstFramesDue_;
    std::vector<Component*> firstFramesNow_;  // the walk of step 4 (kept for its storage)
    StepList frameSteps_;
    StepList physicsSteps_;
    StepList ikSteps_;
    int ikObjects_ = 0;  // objects whose animator asks for an IK pass
    std::vector<Ref<GameObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
};

}  // namespace sl
