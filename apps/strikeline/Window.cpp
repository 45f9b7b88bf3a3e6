#include "apps/strikeline/Window.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/strikeline/Gl.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SL_LEAK_CHECKED 1
#endif
#endif
#ifdef SL_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace sl::client {

namespace {

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL's drivers that draw nowhere: taken only when asked for by name in SDL_VIDEODRIVER.
bool drawsNowhere(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// Under the leak check only: keeps every library loaded now loaded until the process ends.
// Closing the display unloads the GL driver, and with it the globals that still point at the
// driver's memory and the names of its code: the check at exit would report that memory as
// leaks of no known module, which no suppression can name.
void keepLibrariesLoaded() {
#ifdef SL_LEAK_CHECKED
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        (void)dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const WindowSettings& settings) {
    // Without a display SDL would fall back to drawing off screen, which no one sees.
    const bool driverChosen = hasEnv("SDL_VIDEODRIVER");
    if (!driverChosen && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
        return Error{"no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
    if (!driverChosen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, hasEnv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    const Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (settings.audio ? SDL_INIT_AUDIO : 0);
    if (SDL_Init(systems) != 0) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        return Error{"no display could be opened (" + reason + ")"};
    }
    if (!driverChosen && drawsNowhere(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        return Error{"no display could be opened"};
    }
    std::unique_ptr<Window> w(new Window());
#ifdef __EMSCRIPTEN__
    // A browser page has WebGL 2, that is OpenGL ES 3.0 (the page adapts the shaders).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow("Strikeline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!w->window_) return Error{std::string("cannot open a window (") + SDL_GetError() + ")"};
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return Error{std::string("the display offers no OpenGL 3.3 (") + SDL_GetError() + ")"};
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left in the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.0f;
    ImGui::GetStyle().FrameRounding = 4.0f;
    if (!ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core"))
        return Error{"cannot start the interface layer on this OpenGL"};
    w->imgui_ = true;
    return w;
}

Window::~Window() {
    keepLibrariesLoaded();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

}  // namespace sl::client
