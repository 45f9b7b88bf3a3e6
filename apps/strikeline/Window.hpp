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
    // The drawable size in pixels; mouse events come in the same pixels.
    glm::ivec2 size() const;
    void present() { SDL_GL_SwapWindow(window_); }
    // Between a window and the whole screen.
    void toggleFullscreen();

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool imgui_ = false;
};

}  // namespace sl::client
