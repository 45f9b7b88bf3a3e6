#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "apps/strikeline/CanvasFrame.hpp"
#include "apps/strikeline/CanvasRenderer.hpp"
#include "apps/strikeline/ClientSettings.hpp"
#include "apps/strikeline/FontLibrary.hpp"
#include "apps/strikeline/InputMode.hpp"
#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/SceneRenderer.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Runtime;
class Log;
class GameObject;
}  // namespace sl

namespace sl::client {

class Window;
class DesktopHost;
class AudioPlayer;

// What a frame of the window drew.
struct FrameStats {
    int sceneDrawCalls = 0;
    int interfaceDrawCalls = 0;
    int total() const { return sceneDrawCalls + interfaceDrawCalls; }
};

// How the view starts.
struct ViewSettings {
    InputMode input = InputMode::Desktop;
    bool debugKeys = false;  // draw a level's line of debug keys
};

// The game as the window shows and hears it: draws a runtime's 3D world and canvases with the
// host's overlays on top, turns the window's events into the runtime's input, and plays its
// sounds. The 3D world and the canvases share one screen in the window: the canvas's
// reference aspect, as large as fits, with bars around it.
//
// With mouse and keyboard the touch rig is not drawn and cannot be pressed, each of the level's
// canvas buttons that a key presses shows its key, and the pointer is captured only while the
// game asks for it and no dialog shows. A press begun before the pointer was freed never
// clicks anything: a click begins after the dialog appeared.
class ClientView {
public:
    // `host` (the desktop host, may be null when another host answers) and `audio` (may be
    // null: no sound) are not owned and must outlive the view, as must the others.
    ClientView(Window& window, Log& log, KeyBindings& bindings, DesktopHost* host,
               AudioPlayer* audio, ViewSettings settings = {});
    ~ClientView();
    ClientView(const ClientView&) = delete;
    ClientView& operator=(const ClientView&) = delete;

    // Handles every pending window event. With `playerInput` the mouse presses canvas buttons
    // and keys reach the runtime; without it (a script plays) only closing and F12 count.
    // Call between frames. Returns false once the window was asked to close. With
    // `playerInput` the runtime's hints name the keys of the view's bindings from then on:
    // set none (Input::setKeyNames) before the bindings go while the runtime stays.
    bool pumpEvents(Runtime& runtime, bool playerInput);
    // Draws the runtime as it stands and presents it; `realSeconds` is the real time since the
    // last draw (it turns the spinner and moves particles). A requested screenshot is
    // written from this frame.
    void draw(const Runtime& runtime, float realSeconds);
    // The next draw writes its frame to `file` (F12 asks for one in the pictures folder).
    void requestScreenshot(std::filesystem::path file) { screenshotFile_ = std::move(file); }
    // The result of the last written screenshot: empty while none was written or it worked.
    const std::string& screenshotError() const { return screenshotError_; }
    bool screenshotWritten() const { return screenshotWritten_; }
    const FrameStats& lastFrame() const { return stats_; }
    // Whether the busy indicator (a spinner) shows: one was asked for in the showing scene.
    void setBusy(bool busy) { busy_ = busy; }
    InputMode inputMode() const { return mode_; }
    bool pointerCaptured() const { return pointerLocked_; }

private:
    void setMode(Runtime& runtime, InputMode mode);
    void updatePointerCapture(Runtime& runtime, bool playerInput);
    void handlePointer(Runtime& runtime, const SDL_Event& event);
    void handleFinger(Runtime& runtime, const SDL_Event& event);
    void handleKey(Runtime& runtime, const SDL_Event& event);
    void handleWheel(Runtime& runtime, const SDL_Event& event);
    // A binding (key or mouse button) went down or up.
    void press(Runtime& runtime, int binding, bool down);
    // Does what the client does itself for a key; false when the action is none of its own.
    bool doClientAction(Runtime& runtime, ClientAction action);
    void drawShortcutKeys();
    void drawControlsOffers(const Runtime& runtime);
    // An overlay of the client (a video, the key page) takes the player's input.
    bool blocked() const;
    void drawOverlays(const Runtime& runtime);
    void drawVideo();
    // Reads the player's settings (ClientSettings.hpp) and puts them into effect.
    void applySettings(const Runtime& runtime, float realSeconds);
    void drawFrameRate();
    void drawNotices();
    void drawKeyBindingPage();
    glm::vec2 windowSize() const;
    // The game's screen in the window, in the aspect of the first canvas.
    Screen screenFor(const Runtime& runtime) const;

    Window& window_;
    Log& log_;
    KeyBindings& bindings_;
    DesktopHost* host_;
    AudioPlayer* audio_;
    FontLibrary fonts_;
    CanvasRenderer canvasRenderer_;
    SceneRenderer sceneRenderer_;
    CanvasFrame frame_;
    Screen screen_;
    double clock_ = 0.0;                     // real seconds drawn so far
    glm::vec2 mouse_{-1.0f};                 // window pixels; negative while outside
    std::unordered_map<int, int> heldKeys_;  // binding -> the game code it pressed
    bool pointerLocked_ = false;             // the window captures the mouse
    bool fingerDown_ = false;                // pointer 0 went down (queued or latched)
    InputMode mode_;
    bool debugKeys_;
    // Touch fingers on the runtime's pointers 0..kFingers-1; the last pointer is the client's
    // own, for canvas buttons pressed by a key.
    static constexpr int kFingers = 9;
    std::array<SDL_FingerID, kFingers> fingers_{};
    std::array<bool, kFingers> fingerHeld_{};
    bool busy_ = false;
    ClientSettings settings_;
    FrameRate frameRate_;
    bool settingsRead_ = false;
    bool appliedFullscreen_ = false;  // the full-screen setting last put into effect
    bool keyPageOpen_ = false;
    int rebinding_ = -1;  // the action waiting for its new key, or -1
    std::optional<std::filesystem::path> screenshotFile_;
    std::string screenshotError_;
    bool screenshotWritten_ = false;
    FrameStats stats_;
};

}  // namespace sl::client
