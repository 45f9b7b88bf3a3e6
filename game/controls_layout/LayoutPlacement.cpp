/*
 * Reads, writes and deletes the stored places of the touch controls. A place counts only while its
 * flag holds the customized value, and the remembered scene position is the fallback, so it has to
 * be taken before the first apply().
 */
#include "game/controls_layout/LayoutPlacement.hpp"

#include <fmt/format.h>

#include <cmath>

#include "runtime/core/GameObject.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

void LayoutPlacement::rememberScenePosition(const sl::GameObject& control) {
    scenePosition_ = control.transform().worldPosition();
}

void LayoutPlacement::restoreScenePosition(sl::GameObject& control) const {
    control.transform().setWorldPosition(scenePosition_);
}

void LayoutPlacement::apply(sl::GameObject& control, const sl::SettingsStore& store, sl::Log& log,
                            glm::vec3& buffer) {
    // Cleared before the flag is tested, so a control without a stored place reports zeros rather
    // than an earlier position.
    buffer = glm::vec3(0.0f);
    if (store.getString(keys_->flag) != keys::kLayoutCustomized) return;
    buffer.x = store.getFloat(keys_->x);
    buffer.y = store.getFloat(keys_->y);
    buffer.z = store.getFloat(keys_->z);
    // One bad coordinate rejects all three: (120, NaN, 0) moves nothing to x = 120.
    if (std::isfinite(buffer.x) && std::isfinite(buffer.y) && std::isfinite(buffer.z)) {
        control.transform().setWorldPosition(buffer);
        return;
    }
    // apply() runs every frame, so without this flag the same line would be logged each time.
    if (!warned_) {
        warned_ = true;
        log.write(fmt::format(
            "The stored place of the {} control ({}, {}, {}) is not a number; it stays where "
            "the scene put it",
            keys_->handle, buffer.x, buffer.y, buffer.z));
    }
    control.transform().setWorldPosition(scenePosition_);
}

void LayoutPlacement::store(sl::SettingsStore& store, const glm::vec3& position) const {
    store.setString(keys_->flag, keys::kLayoutCustomized);
    store.setFloat(keys_->x, position.x);
    store.setFloat(keys_->y, position.y);
    store.setFloat(keys_->z, position.z);
}

void deleteLayoutKeys(sl::SettingsStore& store) {
    for (const keys::LayoutKeys& row : keys::kLayout) {
        store.deleteKey(row.flag);
        store.deleteKey(row.x);
        store.deleteKey(row.y);
        store.deleteKey(row.z);
    }
}

}  // namespace game
