// The window in a browser page: SDL draws into the page's canvas through WebGL 2 (OpenGL ES
// 3.0; the page turns the client's shaders into GLSL ES), with Dear ImGui on top. The page
// gives the canvas its size; the whole screen is the page's to ask for (strikeline-page.js).
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <string>

#include "apps/strikeline/Gl.hpp"
#include "apps/strikeline/Window.hpp"

namespace sl::client {

Result<std::unique_ptr<Window>> Window::open(const WindowSettings& settings) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        return Error{"the page cannot draw (" + reason + ")"};
    }
    std::unique_ptr<Window> w(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Resizable: SDL then follows the canvas's size in the page.
    w->window_ =
        SDL_CreateWindow("Strikeline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!w->window_) return Error{std::string("cannot open the canvas (") + SDL_GetError() + ")"};
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return Error{std::string("the browser offers no WebGL 2 (") + SDL_GetError() + ")"};
    SDL_GL_MakeCurrent(w->window_, w->context_);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.0f;
    ImGui::GetStyle().FrameRounding = 4.0f;
    if (!ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core"))
        return Error{"cannot start the interface layer on this WebGL"};
    w->imgui_ = true;
    w->windowed_ = {settings.width, settings.height};
    w->refreshSize();
    return w;
}

Window::~Window() {
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::claimScreen() {}  // the browser grants the whole screen itself

void Window::refreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    size_ = {w, h};
}

}  // namespace sl::client
