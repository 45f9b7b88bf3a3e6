#include "runtime/ui/CanvasLayout.hpp"

#include <algorithm>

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
};

bool underAnotherCanvas(const GameObject& object) {
    for (const GameObject* at = object.parent(); at; at = at->parent())
        if (at->getComponent<Canvas>()) return true;
    return false;
}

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
    const TypeInfo& canvasType = typeOf<Canvas>();
    thread_local std::vector<const Canvas*> canvases;
    canvases.clear();
    for (Component* c : runtime.components()) {
        if (&c->type() != &canvasType) continue;
        if (!all && !c->gameObject().activeInHierarchy()) continue;
        if (underAnotherCanvas(c->gameObject())) continue;
        canvases.push_back(static_cast<const Canvas*>(c));
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    const glm::vec2 screen = runtime.input().screenSize();
    thread_local std::vector<Pending> stack;
    for (const Canvas* canvas : canvases) {
        Frame whole;
        whole.max = canvas->sizeOn(screen);
        whole.refMax = canvas->size;
        stack.clear();
        stack.push_back({&canvas->gameObject(), whole});
        while (!stack.empty()) {
            const Pending at = stack.back();
            stack.pop_back();
            GameObject& object = *at.object;
            Frame inner = at.parent;
            if (const auto* rect = object.getComponent<RectTransform>()) {
                const glm::vec3 pivotAt = object.worldPosition();
                inner = place(*rect, glm::vec2(pivotAt), at.parent);
                out.push_back(
                    {&object, rect, canvas, inner.min, inner.max, object.activeInHierarchy()});
            }
            const auto& kids = object.children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (all || (*it)->activeInHierarchy()) stack.push_back({it->get(), inner});
        }
    }
}

}  // namespace sl
