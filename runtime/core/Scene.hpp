#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class GameObject;
class Runtime;

// A loaded scene: a list of root objects. The runtime keeps one active scene plus the scene of
// the objects that survive scene loads.
class Scene {
public:
    const std::string& name() const { return name_; }
    // -1 for the scene of survivors.
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // While true, its objects are being built and receive no hooks.
    bool loading() const { return loading_; }
    // While true, its objects are being torn down by a scene change.
    bool unloading() const { return unloading_; }

private:
    friend class SceneTree;
    friend class GameObject;
    std::string name_;
    int buildIndex_ = -1;
    bool loading_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Builds a scene's objects: called with the scene still loading, so no hook runs until the
// whole scene exists and every field is set.
using SceneBuilder = std::function<void(Runtime&, Scene&)>;

// The scenes of the build, by name and by build index (the order they were added). Index 0 is
// the launch scene.
class SceneCatalogue {
public:
    struct Entry {
        std::string name;
        SceneBuilder build;
    };
    void add(std::string name, SceneBuilder build) {
        entries_.push_back({std::move(name), std::move(build)});
    }
    // -1 when absent; the empty name is never in the build.
    int indexOf(std::string_view name) const {
        if (name.empty()) return -1;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    const Entry* at(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? &entries_[index]
                                                                               : nullptr;
    }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace sl
