#pragma once

#include <SDL.h>

#include <glm/vec2.hpp>
#include <memory>

#include "runtime/core/Result.hpp"

namespace sl::client {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

// The game's window: SDL with an OpenGL 3.3 core context and Dear ImGui on top (its SDL and
// OpenGL back ends). One per process; closing it (destroying this) ends all three.
class Window {
public:
    // Fails with a one-line message when no display can be opened (no X server or Wayland
    // compositor reachable) or the display offers no OpenGL 3.3.
    [[nodiscard]] static Result<std::unique_ptr<Window>> open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    // The drawable size in pixels, as the window system really gave it when last refreshed;
    // mouse events come in the same pixels.
    glm::ivec2 size() const { return size_; }
    // Asks the window system for the size (once a frame: it is a round trip).
    void refreshSize();
    void present() { SDL_GL_SwapWindow(window_); }
    // Between a window and the whole screen.
    void toggleFullscreen();

private:
    Window() = default;
    // On X without a window manager nobody grants a request for the whole screen (or for the
    // window's size back): SDL then reports the size it asked for while the window keeps the
    // old one. The window takes that size itself.
    void claimScreen();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool imgui_ = false;
    glm::ivec2 size_{0};
    glm::ivec2 windowed_{0};  // the size to go back to from the whole screen
};

}  // namespace sl::client
