#pragma once

#include <glm/vec2.hpp>
#include <string_view>

namespace sl {
class SettingsStore;
}

namespace sl::client {

// The window's own settings. They live in the settings store under the client's keys, outside
// the game's catalogue (the game never reads them), and are changed on the main menu's
// settings page, whose rows (StoredSetting, content/templates/setting*.json) name the same
// keys. The store serves reads from memory, so the window reads them afresh every frame and a
// change shows at once.
struct ClientSettings {
    static constexpr std::string_view kVolumeKey = "client.volume";                    // float
    static constexpr std::string_view kLookSensitivityKey = "client.lookSensitivity";  // float
    static constexpr std::string_view kInvertLookKey = "client.invertLook";            // int 0/1
    static constexpr std::string_view kFieldOfViewKey = "client.fieldOfView";          // float
    static constexpr std::string_view kFullscreenKey = "client.fullscreen";            // int 0/1
    static constexpr std::string_view kShowFpsKey = "client.showFps";                  // int 0/1

    // The game's cameras are set for this view; the field of view setting widens or narrows
    // every camera by the same share, a gun's zoom included.
    static constexpr float kGameFieldOfView = 60.0f;

    float volume = 1.0f;                   // 0..1, every sound
    float lookSensitivity = 1.0f;          // 0.25..3, times the game's own rate
    bool invertLook = false;               // moving the mouse up looks down
    float fieldOfView = kGameFieldOfView;  // 50..100 degrees
    bool fullscreen = false;
    bool showFps = false;

    // The settings as stored; an absent key, a key of another kind, or a number out of the
    // page's bounds (NaN included) reads as the default or the bound.
    static ClientSettings read(const SettingsStore& store);

    // A mouse-look motion (pixels, y up) as the player wants it.
    glm::vec2 look(glm::vec2 motion) const;
    // What every camera's field of view is drawn times.
    float fieldOfViewScale() const { return fieldOfView / kGameFieldOfView; }
};

// Frames per second over the last half second or so, for the counter the settings can show.
class FrameRate {
public:
    void tick(double seconds);
    float perSecond() const { return shown_; }

private:
    double sum_ = 0.0;
    int frames_ = 0;
    float shown_ = 0.0f;
};

}  // namespace sl::client
