#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sl {

// The materials renderers share by name (Runtime::shared<SharedMaterials>()): a change to one
// reaches every renderer drawn with it. A material nobody changed has the default queue.
struct SharedMaterials {
    static constexpr int kDefaultQueue = 2000;

    std::map<std::string, int, std::less<>> renderQueues;

    int renderQueue(std::string_view material) const {
        const auto it = renderQueues.find(material);
        return it == renderQueues.end() ? kDefaultQueue : it->second;
    }
    void setRenderQueue(std::string_view material, int queue) {
        renderQueues.insert_or_assign(std::string(material), queue);
    }
};

}  // namespace sl
