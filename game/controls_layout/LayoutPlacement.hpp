#pragma once

#include <glm/vec3.hpp>

#include "game/profile/Keys.hpp"

namespace sl {
class GameObject;
class Log;
class SettingsStore;
}  // namespace sl

namespace game {

// The stored place of one touch control, shared by its layout handle and its applier: the flag
// key reads exactly "true" once the control was dragged, and the three coordinate keys hold
// its world position (canvas pixels, z included; a missing key reads 0).
//
// A coordinate that is not a finite number (a damaged store) would put the control nowhere:
// the control then goes back to where the scene put it, one log line says so, and the stored
// value is left alone.
class LayoutPlacement {
public:
    explicit LayoutPlacement(const keys::LayoutKeys& keys) : keys_(&keys) {}

    const keys::LayoutKeys& keys() const { return *keys_; }

    // Remembers the control's present world position as its scene position.
    void rememberScenePosition(const sl::GameObject& control);
    // Puts the control back at the remembered scene position.
    void restoreScenePosition(sl::GameObject& control) const;

    // The per-frame application: zeroes `buffer`; unless the flag reads "true" leaves the
    // control alone; else reads the coordinates into `buffer` and moves the control there.
    void apply(sl::GameObject& control, const sl::SettingsStore& store, sl::Log& log,
               glm::vec3& buffer);

    // One drag step's write: the flag, then x, y and z of `position`.
    void store(sl::SettingsStore& store, const glm::vec3& position) const;

private:
    const keys::LayoutKeys* keys_;
    glm::vec3 scenePosition_{0.0f};
    bool warned_ = false;
};

// Deletes the 44 layout keys (each control's flag and coordinates) and nothing else.
void deleteLayoutKeys(sl::SettingsStore& store);

}  // namespace game
