#include "runtime/ui/CanvasLayout.hpp"

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/RectTransform.hpp"

namespace sl {

namespace {

// A rectangle as it is now and as it is in the reference layout.
struct Frame {
    glm::vec2 min{0.0f}, max{0.0f};        // now
    glm::vec2 refMin{0.0f}, refMax{0.0f};  // in the reference layout
};

struct Pending {
    GameObject* object;
    Frame parent;
    glm::mat4 parentWorld;  // the parent's world matrix: one product per object, not per level
};

// Every edge keeps its distance to its anchor point of the parent: the reference rectangle
// moves by what the anchor moved when the parent went from its reference layout to now.
Frame place(const RectTransform& rect, glm::vec2 pivotAt, const Frame& parent) {
    Frame f;
    f.refMin = pivotAt - rect.size * rect.pivot;
    f.refMax = f.refMin + rect.size;
    const glm::vec2 moved = parent.min - parent.refMin;
    const glm::vec2 grown = (parent.max - parent.min) - (parent.refMax - parent.refMin);
    f.min = f.refMin + moved + rect.anchorMin * grown;
    f.max = f.refMax + moved + rect.anchorMax * grown;
    return f;
}

}  // namespace

void layoutCanvases(const Runtime& runtime, std::vector<CanvasRect>& out, LayoutScope scope) {
    out.clear();
    const bool all = scope == LayoutScope::All;
    // Canvases are found by walking the scenes (survivors first, as finding does) down to the
    // first Canvas on each branch; switched-off branches are skipped unless all are asked for.
    thread_local std::vector<const Canvas*> canvases;
    thread_local std::vector<const GameObject*> search;
    canvases.clear();
    search.clear();
    for (const Scene* scene : {&runtime.survivors(), runtime.activeScene()})
        for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it)
            search.push_back(it->get());
    while (!search.empty()) {
        const GameObject* o = search.back();
        search.pop_back();
        if (!all && !o->activeInHierarchy()) continue;
        if (const Canvas* c = o->getComponent<Canvas>()) {
            canvases.push_back(c);
            continue;
        }
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) search.push_back(it->get());
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    // Each canvas is laid out as a job into `laid`; a canvas inside it that sorts on its own
    // becomes a job of its own, laid out in the frame it stands in, and the jobs' runs of
    // rectangles are then put in order of their sort order (equal ones in the order found).
    struct Job {
        const Canvas* canvas;  // what it sorts by
        const Canvas* root;    // what it is laid out and scaled in
        Pending start;
        std::size_t begin = 0, end = 0;
    };
    thread_local std::vector<Job> jobs;
    thread_local std::vector<CanvasRect> laid;
    jobs.clear();
    laid.clear();
    const glm::vec2 screen = runtime.input().screenSize();
    for (const Canvas* canvas : canvases) {
        Frame whole;
        whole.max = canvas->sizeOn(screen);
        whole.refMax = canvas->size;
        const GameObject& root = canvas->gameObject();
        const glm::mat4 rootParent =
            root.parent() ? root.parent()->transform().worldMatrix() : glm::mat4(1.0f);
        jobs.push_back({canvas, canvas, {&canvas->gameObject(), whole, rootParent}});
    }
    thread_local std::vector<Pending> stack;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const Canvas* root = jobs[j].root;
        jobs[j].begin = laid.size();
        stack.clear();
        stack.push_back(jobs[j].start);
        while (!stack.empty()) {
            const Pending at = stack.back();
            stack.pop_back();
            GameObject& object = *at.object;
            if (at.object != jobs[j].start.object)
                if (const Canvas* own = object.getComponent<Canvas>();
                    own && own->overrideSorting) {
                    jobs.push_back({own, root, at});
                    continue;
                }
            const glm::mat4 world = at.parentWorld * object.transform().localMatrix();
            Frame inner = at.parent;
            if (const auto* rect = object.getComponent<RectTransform>()) {
                inner = place(*rect, glm::vec2(world[3]), at.parent);
                laid.push_back(
                    {&object, rect, root, inner.min, inner.max, object.activeInHierarchy()});
            }
            const auto& kids = object.children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (all || (*it)->activeInHierarchy()) stack.push_back({it->get(), inner, world});
        }
        jobs[j].end = laid.size();
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.canvas->sortOrder < b.canvas->sortOrder;
    });
    for (const Job& job : jobs)
        out.insert(out.end(), laid.begin() + static_cast<std::ptrdiff_t>(job.begin),
                   laid.begin() + static_cast<std::ptrdiff_t>(job.end));
}

}  // namespace sl
