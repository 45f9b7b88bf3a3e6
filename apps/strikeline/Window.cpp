#include "apps/strikeline/Window.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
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

// A variable set to an empty string counts as unset.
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
    // Sound starts apart (AudioPlayer's owner), where its library's chatter is kept quiet.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        return Error{"no display could be opened (" + reason + ")"};
    }
    if (!driverChosen && drawsNowhere(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        return Error{"no display could be opened"};
    }
    std::unique_ptr<Window> w(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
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
    w->windowed_ = {settings.width, settings.height};
    if (settings.fullscreen) w->claimScreen();
    w->refreshSize();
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

void Window::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowed_.x, &windowed_.y);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full) SDL_SetWindowSize(window_, windowed_.x, windowed_.y);
    claimScreen();
}

namespace {

// The X display and window behind an SDL window; null display elsewhere (Wayland).
struct XWindow {
    Display* display = nullptr;
    ::Window window = 0;
};

XWindow xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

}  // namespace

void Window::claimScreen() {
    const XWindow x = xWindowOf(window_);
    SDL_Rect bounds{};
    if (!x.display || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0)
        return;
    // The whole screen, or back to the window's own size in its middle.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    const SDL_Rect want =
        full ? bounds
             : SDL_Rect{bounds.x + (bounds.w - windowed_.x) / 2,
                        bounds.y + (bounds.h - windowed_.y) / 2, windowed_.x, windowed_.y};
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x.display, x.window, &a) || (a.width == want.w && a.height == want.h))
        return;
    XMoveResizeWindow(x.display, x.window, want.x, want.y, static_cast<unsigned>(want.w),
                      static_cast<unsigned>(want.h));
    XRaiseWindow(x.display, x.window);
    XSync(x.display, False);
}

void Window::refreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // X's own answer counts: SDL's can be the size it asked for rather than the one it got.
    if (const XWindow x = xWindowOf(window_); x.display) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(x.display, x.window, &a)) {
            w = a.width;
            h = a.height;
        }
    }
    size_ = {w, h};
}

}  // namespace sl::client
