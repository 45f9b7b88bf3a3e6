/*
 * Carries SDL's events into the game's input queue and draws each frame: the 3D scene, the canvas
 * interface over it, and the client's own Dear ImGui pages on top. pumpEvents fits the screen to
 * the window, lays out the canvas and passes each event to a handler; draw then works with that
 * same screen, saves a requested screenshot and presents. Handlers and drawing share the layout,
 * the input mode and the record of what is held down. A playing video or the open key page stops
 * new presses, but releases still go through, so nothing stays stuck in the game.
 */
#include "apps/strikeline/ClientView.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "apps/strikeline/AudioPlayer.hpp"
#include "apps/strikeline/ClientShortcuts.hpp"
#include "apps/strikeline/DesktopHost.hpp"
#include "apps/strikeline/Gl.hpp"
#include "apps/strikeline/Screenshot.hpp"
#include "apps/strikeline/Window.hpp"
#include "apps/strikeline/WindowKeys.hpp"
#include "game/flow/SceneNames.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/HitTest.hpp"

namespace sl::client {

namespace {

// Where the client offers its controls page on a game's panel while it shows: the panel's
// scene and name, the offer's centre and size in canvas pixels (in a free spot of the panel).
struct ControlsOffer {
    const char* id;  // the interface's name for it
    std::string_view scene;
    std::string_view panel;
    glm::vec2 at;
    glm::vec2 size;
};
// Scene and panel must both match, since two scenes have a panel of the same name. Canvas y grows
// upwards, so a centre at y 172 lies in the lower part of a canvas 720 high. The ids must differ,
// as Dear ImGui tells windows apart by them.
constexpr ControlsOffer kControlsOffers[] = {
    {"##controlsOnMenuSettings",
     game::scenes::kMainMenu,
     "settingPanel",
     {640.0f, 270.0f},
     {300.0f, 44.0f}},
    {"##controlsOnSettings",
     game::scenes::kGamePlay,
     "settingPanel",
     {395.0f, 310.0f},
     {190.0f, 60.0f}},
    {"##controlsOnPause", game::scenes::kGamePlay, "pnPause", {640.0f, 172.0f}, {260.0f, 40.0f}},
};

constexpr ImU32 kGold = IM_COL32(242, 191, 51, 255);

// The canvas interface's palette on Dear ImGui's pages: the panels' navy, the buttons' blue,
// the labels' light grey. Returns the colours pushed; two style values are pushed too.
int pushInterfaceStyle() {
    const std::pair<ImGuiCol, ImVec4> colours[] = {
        {ImGuiCol_WindowBg, {0.13f, 0.16f, 0.22f, 1.0f}},
        {ImGuiCol_TitleBg, {0.09f, 0.11f, 0.15f, 1.0f}},
        {ImGuiCol_TitleBgActive, {0.09f, 0.11f, 0.15f, 1.0f}},
        {ImGuiCol_Text, {0.85f, 0.88f, 0.92f, 1.0f}},
        {ImGuiCol_Border, {0.3f, 0.32f, 0.36f, 1.0f}},
        {ImGuiCol_Separator, {0.3f, 0.32f, 0.36f, 1.0f}},
        {ImGuiCol_Button, {0.18f, 0.42f, 0.78f, 1.0f}},
        {ImGuiCol_ButtonHovered, {0.26f, 0.52f, 0.9f, 1.0f}},
        {ImGuiCol_ButtonActive, {0.13f, 0.3f, 0.56f, 1.0f}},
        {ImGuiCol_TableRowBg, {0.0f, 0.0f, 0.0f, 0.0f}},
        {ImGuiCol_TableRowBgAlt, {1.0f, 1.0f, 1.0f, 0.04f}},
    };
    for (const auto& [which, colour] : colours) ImGui::PushStyleColor(which, colour);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
    // The caller pops as many colours as this says, so the table can grow freely. The number of
    // style values is written out at the caller, so another PushStyleVar needs a change there too.
    return static_cast<int>(std::size(colours));
}

ImVec2 toIm(glm::vec2 v) {
    return {v.x, v.y};
}

}  // namespace

ClientView::ClientView(Window& window, Log& log, KeyBindings& bindings, DesktopHost* host,
                       AudioPlayer* audio, ViewSettings settings)
    : window_(window),
      log_(log),
      bindings_(bindings),
      host_(host),
      audio_(audio),
      fonts_(log),
      canvasRenderer_(fonts_),
      mode_(settings.input),
      debugKeys_(settings.debugKeys) {
    // The first flag follows the input mode and the second the debug-key option. setMode passes
    // the same pair, so the two calls must change together.
    frame_.setHidden({mode_ == InputMode::Desktop, !debugKeys_});
    // The characters and guns of the menus are pictures of their models.
    canvasRenderer_.setPictureSource([this](std::string_view sprite) -> ImTextureID {
        // The lambda holds this view's address and reads clock_ when it is called, so the view
        // must not move while the renderer can still ask for pictures.
        const GLuint texture = sceneRenderer_.picture(sprite, clock_);
        // Texture 0 is OpenGL's "no texture", and it is passed on as a null id.
        return texture ? reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture))
                       : nullptr;
    });
    (void)fonts_.rebuildIfNeeded();
    // Uploads the font atlas to OpenGL, so it has to follow the rebuild above.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
}

ClientView::~ClientView() = default;

glm::vec2 ClientView::windowSize() const {
    const glm::ivec2 s = window_.size();
    return {static_cast<float>(s.x), static_cast<float>(s.y)};
}

// A scene without a canvas is fitted as if it had one of 1280 by 720, so there is a usable screen
// in any scene.
Screen ClientView::screenFor(const Runtime& runtime) const {
    const Canvas* canvas = runtime.findComponent<Canvas>();
    return Screen::fit(windowSize(), canvas ? canvas->size : glm::vec2(1280.0f, 720.0f));
}

// The window size, the screen and the layout are renewed before any event is read, because the
// handlers look up buttons in that layout. With playerInput false (a script plays) events still
// move the mouse position, close the window and take screenshots, but press nothing in the game. A
// request to close gives false, though the rest of the queue is still worked off.
bool ClientView::pumpEvents(Runtime& runtime, bool playerInput) {
    window_.refreshSize();
    screen_ = screenFor(runtime);
    runtime.input().setScreenSize(screen_.size);
    // Canvas positions of this screen (a resize reaches the layout in the next frame).
    frame_.rebuild(runtime, screen_);
    // Needs the layout just rebuilt, to see whether a dialog shows. A change caused by the events
    // below therefore reaches the capture at the next call.
    updatePointerCapture(runtime, playerInput);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        // The mode changes before the event is handled, so the first touch after mouse play is
        // already treated as touch, and what the mouse held is released before the finger presses.
        if (playerInput) setMode(runtime, modeAfter(mode_, e));
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                // A negative position means that the mouse is outside the window; draw then looks
                // for no hovered button.
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouse_ = glm::vec2(-1.0f);
                break;
            case SDL_KEYDOWN:
                // Tested ahead of playerInput, so the screenshot key works during a script too.
                // While the key page waits for a new key (rebinding_ is 0 or more) the key goes to
                // handleKey instead, where it can be bound.
                if (bindings_.clientActionFor(e.key.keysym.sym) == ClientAction::Screenshot &&
                    !e.key.repeat && rebinding_ < 0) {
                    requestScreenshot(nextScreenshotPath());
                } else if (playerInput) {
                    handleKey(runtime, e);
                }
                break;
            case SDL_KEYUP:
                if (playerInput) handleKey(runtime, e);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger's own events count
                mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                if (playerInput) handlePointer(runtime, e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also reports touches as mouse events under this id. Without the skip a
                // finger would press twice, once here and once as a finger.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                if (playerInput) handlePointer(runtime, e);
                break;
            case SDL_MOUSEWHEEL:
                if (playerInput && e.wheel.which != SDL_TOUCH_MOUSEID) handleWheel(runtime, e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (playerInput) handleFinger(runtime, e);
                break;
            default:
                break;
        }
    }
    // The game words its hints for the mode (its rules never read it), naming the keys the
    // player has bound; a script's hints keep the default keys, as the headless runner's do.
    runtime.input().setMouseAndKeyboard(mode_ == InputMode::Desktop);
    runtime.input().setKeyNames(playerInput ? &bindings_ : nullptr);
    return open;
}

// Called for each event of a playing user, so the usual case, no change, returns at once.
void ClientView::setMode(Runtime& runtime, InputMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    InputQueue& input = runtime.inputQueue();
    // What one kind of input holds is let go when the other takes over.
    for (int i = 0; i < kFingers; ++i)
        if (fingerHeld_[i]) {
            (void)input.pointerUp(i);
            // With the flag cleared, handleFinger no longer finds a slot for this finger and
            // ignores the rest of its events until it touches down anew.
            fingerHeld_[i] = false;
        }
    // The mouse presses as pointer 0, the number the first finger slot uses as well, so it has to
    // be let go before fingers take over.
    if (fingerDown_) {
        (void)input.pointerUp(0);
        fingerDown_ = false;
    }
    frame_.setHidden({mode == InputMode::Desktop, !debugKeys_});
    log_.info(std::string("Input: ") + std::string(nameOf(mode)));
}

void ClientView::updatePointerCapture(Runtime& runtime, bool playerInput) {
    // The game captures the mouse for looking around; the window obeys, but a dialog, a page
    // of the client's or a touch screen keeps the pointer free.
    const bool lock = playerInput && mode_ == InputMode::Desktop &&
                      runtime.input().pointerLocked() && !blocked() && !dialogShown(frame_);
    // SDL and the log hear of changes only, not of the state at every call.
    if (lock == pointerLocked_) return;
    pointerLocked_ = lock;
    SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    log_.info(lock ? "Pointer: captured" : "Pointer: free");
}

// True while something of the client's covers the whole game: a rewarded video or the key page.
// Notices do not count, as their window takes no input.
bool ClientView::blocked() const {
    return (host_ && host_->video()) || keyPageOpen_;
}

// The order of the tests decides who gets a key: releases first, then a waiting rebind, then
// Alt+Enter, then the open key page, then Dear ImGui, and last the bindings. A release goes ahead
// of everything so that a key held when a page opens still goes up.
void ClientView::handleKey(Runtime& runtime, const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    if (e.type == SDL_KEYUP) {
        press(runtime, key, false);
        return;
    }
    // The next key pressed is taken whole, even one that has an action, and it does nothing else.
    // Escape ends the wait without binding, so it cannot be chosen as a new key on the page.
    if (rebinding_ >= 0) {
        if (key != SDLK_ESCAPE) bindings_.bind(static_cast<std::size_t>(rebinding_), key);
        rebinding_ = -1;
        return;
    }
    // Holding a key makes the system send repeats; the game should see one press until the
    // release.
    if (e.key.repeat || (host_ && host_->video())) return;
    if (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) {
        (void)doClientAction(runtime, ClientAction::Fullscreen);
        return;
    }
    // Under the open page the game gets no keys. The pause and controls actions both close it,
    // looked up through the bindings, so the keys the player chose for them work here.
    if (keyPageOpen_) {
        const ClientAction action = bindings_.clientActionFor(key);
        if (action == ClientAction::Pause || action == ClientAction::Controls) keyPageOpen_ = false;
        return;
    }
    // Dear ImGui sets this flag when it starts a frame, so it tells of the last frame drawn.
    if (ImGui::GetIO().WantCaptureKeyboard) return;
    press(runtime, key, true);
}

// Shared by keys and mouse buttons: binding is a key code, or the number mouseBinding gives a
// button. heldKeys_ remembers which game code each held binding sent.
void ClientView::press(Runtime& runtime, int binding, bool down) {
    InputQueue& input = runtime.inputQueue();
    // If the player holds a key and its binding changes meanwhile, a lookup now would release the
    // new code and leave the old one down. A binding that sent no game code has no entry, and its
    // release does nothing.
    if (!down) {
        // A key goes up as the code it went down with, whatever happened since.
        if (const auto held = heldKeys_.find(binding); held != heldKeys_.end()) {
            input.releaseKey(held->second);
            heldKeys_.erase(held);
        }
        return;
    }
    // The client's own actions come first; a binding that has one is not sent to the game as a
    // key.
    if (doClientAction(runtime, bindings_.clientActionFor(binding))) return;
    // Code 0 means that the binding stands for no game key.
    if (const int code = bindings_.gameCodeFor(binding)) {
        input.pressKey(code);
        heldKeys_[binding] = code;
    }
}

// Returns whether the action belongs to the client, not whether it had an effect. Only None gives
// false, which lets press go on to the game's keys.
bool ClientView::doClientAction(Runtime& runtime, ClientAction action) {
    switch (action) {
        case ClientAction::None:
            return false;
        case ClientAction::Controls:
            keyPageOpen_ = !keyPageOpen_;
            return true;
        case ClientAction::Fullscreen:
            window_.toggleFullscreen();
            return true;
        case ClientAction::Screenshot:
            requestScreenshot(nextScreenshotPath());
            return true;
        default:
            break;
    }
    // The level's buttons: tapped by the client's own pointer where a finger would tap them,
    // through the input queue like every press (so demos and scripts see it too).
    const Button* button = shortcutButton(frame_, action);
    // The button may not show just now. The key is still used up, so it does not fall through to a
    // game key.
    if (!button) return true;
    if (const std::optional<glm::vec2> at = tapPoint(frame_.layout(), button->gameObject())) {
        InputQueue& input = runtime.inputQueue();
        // The finger slots run from 0 to kFingers - 1, so pointer number kFingers is free for this
        // tap even while fingers or the mouse hold theirs. The release is sent only when the press
        // was accepted.
        if (input.pointerDown(kFingers, *at)) (void)input.pointerUp(kFingers);
    }
    return true;
}

void ClientView::handlePointer(Runtime& runtime, const SDL_Event& e) {
    InputQueue& input = runtime.inputQueue();
    // pumpEvents has already stored this event's position in mouse_, so the canvas point is
    // current.
    const glm::vec2 at = frame_.toCanvas(mouse_);
    if (e.type == SDL_MOUSEMOTION) {
        // While captured, only the relative motion counts. SDL's y grows downwards and look wants
        // it upwards, hence the minus: a move of 20 pixels up arrives as yrel -20 and is passed as
        // +20, before the player's sensitivity and inversion are applied.
        if (pointerLocked_)
            input.look(settings_.look(
                {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)}));
        else
            (void)input.pointerMove(0, at);
        return;
    }
    const int binding = mouseBinding(e.button.button);
    if (e.type == SDL_MOUSEBUTTONUP) {
        // Whatever went down goes up, even when an overlay opened meanwhile.
        press(runtime, binding, false);
        // fingerDown_ says whether the left button went down as pointer 0, so a press that was a
        // plain binding sends no pointer release.
        if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
            (void)input.pointerUp(0);
            fingerDown_ = false;
        }
        return;
    }
    if (rebinding_ >= 0) {
        // The click that started the wait cannot bind itself: Dear ImGui's button answers on
        // release, and the wait begins in draw, after that press was handled.
        bindings_.bind(static_cast<std::size_t>(rebinding_), binding);
        rebinding_ = -1;
        return;
    }
    if (blocked() || ImGui::GetIO().WantCaptureMouse) return;
    // With the pointer free the left button is a finger on the canvas: buttons, handles (and
    // the touch controls, when they show). A press on a canvas button is only that, never a
    // shot as well.
    if (!pointerLocked_ && e.button.button == SDL_BUTTON_LEFT) {
        const bool onButton = frame_.buttonAt(mouse_) != nullptr;
        // In desktop mode the touch controls are hidden, but their places are still known to the
        // layout. A click there must not work them, so it puts no finger down and goes on to the
        // button's binding below.
        if (!(mode_ == InputMode::Desktop && frame_.touchRigAt(mouse_)))
            fingerDown_ = input.pointerDown(0, at);
        if (onButton) return;
    }
    press(runtime, binding, true);
}

// SDL's finger ids can be any number, while the game knows pointers by small numbers. fingers_ and
// fingerHeld_ map one to the other: a finger takes the first free slot when it touches down and
// keeps that number until it lifts.
void ClientView::handleFinger(Runtime& runtime, const SDL_Event& e) {
    InputQueue& input = runtime.inputQueue();
    // SDL gives touch positions as shares of the window, 0 to 1: 0.5 across a window 1280 wide is
    // pixel 640.
    const glm::vec2 window = glm::vec2(e.tfinger.x, e.tfinger.y) * windowSize();
    const glm::vec2 at = frame_.toCanvas(window);
    int slot = -1;
    for (int i = 0; i < kFingers; ++i)
        if (fingerHeld_[i] && fingers_[i] == e.tfinger.fingerId) slot = i;
    if (e.type == SDL_FINGERDOWN) {
        // A second touch-down for a finger already held is ignored, and so is a new touch while a
        // video or the key page is up.
        if (slot >= 0 || blocked()) return;
        for (int i = 0; i < kFingers && slot < 0; ++i)
            if (!fingerHeld_[i]) slot = i;
        if (slot < 0) return;  // more fingers than pointers
        fingers_[slot] = e.tfinger.fingerId;
        // If the queue refuses the press, the slot stays free and the finger's later events are
        // dropped.
        fingerHeld_[slot] = input.pointerDown(slot, at);
        return;
    }
    // This finger never got a slot, or lost it when the mode changed.
    if (slot < 0) return;
    if (e.type == SDL_FINGERMOTION) {
        (void)input.pointerMove(slot, at);
    } else {
        (void)input.pointerUp(slot);
        fingerHeld_[slot] = false;
    }
}

void ClientView::handleWheel(Runtime& runtime, const SDL_Event& e) {
    if (blocked() || ImGui::GetIO().WantCaptureMouse || e.wheel.y == 0) return;
    // The wheel steps through the weapons like their keys: on with E, back with Q.
    const std::size_t action = e.wheel.y > 0 ? kNextWeaponAction : kPreviousWeaponAction;
    // One event is one step, however far the wheel turned. The code comes from the action itself
    // and not from the bindings, so the wheel keeps working when the weapon keys are moved.
    runtime.inputQueue().tapKey(kKeyActions[action].gameCode);
}

// Draws back to front: the scene, the canvas and its key caps, then the client's pages.
// realSeconds is real time, not game time, and drives the clock of the model pictures and the
// spinner.
void ClientView::draw(const Runtime& runtime, float realSeconds) {
    clock_ += realSeconds;
    applySettings(runtime, realSeconds);
    // Dear ImGui locks the font atlas during a frame, so it can change only here, before NewFrame.
    // The texture must be replaced with it, or the letters would be cut from the old picture.
    if (fonts_.rebuildIfNeeded()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The interface lays out on the drawable the window really has (see Window::size).
    const glm::ivec2 size = window_.size();
    // The SDL backend has just set its own size, so these two lines must come after it and before
    // ImGui::NewFrame, which reads them.
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    ImGui::PushFont(fonts_.uiFont());

    glViewport(0, 0, size.x, size.y);
    // The whole window is cleared to black, so whatever the fitted screen leaves free shows as
    // black bars.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The screen as laid out for this frame (a resize shows from the next one).
    frame_.rebuild(runtime, screen_);
    // OpenGL counts a viewport's y from the bottom, while the screen's origin counts from the top.
    // A screen 720 high placed 40 down in a window 800 high gets 800 - 40 - 720 = 40.
    const PixelRect place{static_cast<int>(std::lround(screen_.origin.x)),
                          static_cast<int>(std::lround(static_cast<float>(size.y) -
                                                       screen_.origin.y - screen_.size.y)),
                          static_cast<int>(std::lround(screen_.size.x)),
                          static_cast<int>(std::lround(screen_.size.y))};
    stats_.sceneDrawCalls = sceneRenderer_.draw(runtime, place, clock_);

    PointerLooks looks;
    // Nothing lights up while the mouse is outside the window, a video or the key page is up, or a
    // Dear ImGui window lies under the mouse.
    if (mouse_.x >= 0.0f && !blocked() && !ImGui::GetIO().WantCaptureMouse)
        if (const Button* hovered = frame_.buttonAt(mouse_)) looks.hovered = &hovered->gameObject();
    // Pointer 0 is the mouse's left button or the first finger slot, so either one shows its
    // button as pressed.
    looks.pressed = runtime.input().pointerState(0).pressed.get();
    canvasRenderer_.draw(frame_, *ImGui::GetBackgroundDrawList(), looks);
    // Adds to the same background list after the canvas, so the caps lie on the buttons. That list
    // is drawn behind every Dear ImGui window, which is why the client's pages cover both.
    drawShortcutKeys();
    drawOverlays(runtime);

    ImGui::PopFont();
    ImGui::Render();
    glViewport(0, 0, size.x, size.y);
    ImDrawData* data = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    stats_.interfaceDrawCalls = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        stats_.interfaceDrawCalls += data->CmdLists[i]->CmdBuffer.Size;

    // The picture is read before present, because the back buffer's content is no longer defined
    // after a swap.
    if (screenshotFile_) {
        const Status written = writeScreenshot(*screenshotFile_, size.x, size.y);
        screenshotWritten_ = written.ok();
        screenshotError_ = written.error();
        if (written)
            log_.info("Screenshot: " + screenshotFile_->string());
        else
            log_.write("Screenshot failed: " + written.error());
        // One request means one attempt, failed or not; the result stays in screenshotWritten_ and
        // screenshotError_.
        screenshotFile_.reset();
    }
    window_.present();
    if (audio_) audio_->update(runtime);
}

void ClientView::drawOverlays(const Runtime& runtime) {
    const Scene* scene = runtime.activeScene();
    const bool loading = scene && scene->name() == game::scenes::kLoadingScene;
    if ((busy_ || loading) && !frame_.canvases().empty()) {
        const CanvasFrame::CanvasView& c = frame_.canvases().front();
        const glm::vec2 extent = c.canvas->sizeOn(screen_.size);
        // Halfway across and a quarter up from the bottom of the canvas, turned into window
        // pixels.
        const glm::vec2 at = c.viewport.toWindow({extent.x * 0.5f, extent.y * 0.25f});
        CanvasRenderer::drawSpinner(*ImGui::GetForegroundDrawList(), toIm(at),
                                    36.0f * c.viewport.scale, clock_);
    }
    drawControlsOffers(runtime);
    if (keyPageOpen_) drawKeyBindingPage();
    if (host_ && host_->video()) drawVideo();
    if (host_ && !host_->notices().empty()) drawNotices();
    if (settings_.showFps) drawFrameRate();
}

// Places a small window with one button over each matching panel. It runs before the key page in
// drawOverlays, so a click here opens the page within the same frame.
void ClientView::drawControlsOffers(const Runtime& runtime) {
    if (keyPageOpen_ || frame_.canvases().empty()) return;
    const Scene* scene = runtime.activeScene();
    const CanvasViewport& v = frame_.canvases().front().viewport;
    for (const ControlsOffer& offer : kControlsOffers) {
        if (!scene || scene->name() != offer.scene) continue;
        const GameObject* panel = runtime.findObject(offer.panel);
        if (!panel || !panel->activeInHierarchy()) continue;
        // The spot is kept in canvas pixels and scaled here: at scale 1.5 an offer of 260 by 40
        // becomes 390 by 60. toWindow gives its centre, so half the size is taken off to reach the
        // corner that Dear ImGui places.
        const glm::vec2 size = offer.size * v.scale;
        const glm::vec2 at = v.toWindow(offer.at) - size * 0.5f;
        ImGui::SetNextWindowPos(toIm(at));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.18f, 0.42f, 0.78f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.26f, 0.52f, 0.9f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.13f, 0.3f, 0.56f, 1.0f));
        ImGui::Begin(offer.id, nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
        // The letters follow the canvas scale down to 0.6 and no further: at scale 0.5 the factor
        // is 0.6 * 1.2 = 0.72.
        ImGui::SetWindowFontScale(std::max(0.6f, v.scale) * 1.2f);
        const std::string label =
            "Keys (" + bindingName(bindings_.keyOf(ClientAction::Controls)) + ")";
        if (ImGui::Button(label.c_str(), toIm(size))) keyPageOpen_ = true;
        ImGui::End();
        // Each continue in the loop stands before the pushes, so the pushes and pops balance for
        // every offer. A new early exit must keep to that.
        ImGui::PopStyleColor(3);
        ImGui::PopStyleVar();
    }
}

void ClientView::drawShortcutKeys() {
    if (mode_ != InputMode::Desktop || frame_.canvases().empty()) return;
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const float scale = frame_.canvases().front().viewport.scale;
    const float pixels = std::max(11.0f, 16.0f * scale);
    ImFont* font = fonts_.forSize(pixels);
    for (const CanvasItem& item : frame_.items()) {
        const CanvasShortcut* s = hudCapOf(frame_, item);
        if (!s) continue;
        // A shortcut names its action by id, while the bindings go by index, so the index is
        // searched for. An id not in the table, or an action without a key, gets no cap.
        std::size_t action = 0;
        while (action < kKeyActions.size() && kKeyActions[action].id != s->action) ++action;
        if (action == kKeyActions.size()) continue;
        const std::string name = bindingName(bindings_.key(action));
        if (name.empty()) continue;
        // A key cap at the button's lower right corner, half outside it.
        const CanvasViewport& v = frame_.canvases()[item.canvas].viewport;
        // Canvas y grows upwards, so the smallest y is the lower edge.
        const glm::vec2 corner = v.toWindow({item.rect.max.x, item.rect.min.y});
        const ImVec2 text = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, name.c_str());
        const ImVec2 pad(4.0f * std::max(0.6f, scale), 2.0f * std::max(0.6f, scale));
        // The cap is built back from its lower right corner, one padding beyond the button's. At
        // scale 1, with the corner at (100, 100) and text of 10 by 16, max is (104, 102) and min
        // is (86, 82).
        const ImVec2 max(corner.x + pad.x, corner.y + pad.y);
        const ImVec2 min(max.x - text.x - 2.0f * pad.x, max.y - text.y - 2.0f * pad.y);
        list.AddRectFilled(min, max, IM_COL32(20, 22, 28, 225), 3.0f);
        list.AddRect(min, max, IM_COL32(235, 235, 240, 200), 3.0f);
        list.AddText(font, pixels, ImVec2(min.x + pad.x, min.y + pad.y),
                     IM_COL32(255, 255, 255, 255), name.c_str());
    }
}

// Shows the actions with their keys and starts a rebind. The page only notes the action's index in
// rebinding_; handleKey or handlePointer takes the next press and does the binding.
void ClientView::drawKeyBindingPage() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // The page is drawn in the interface's own colours, opaque over a dimmed screen, so the
    // game's panel beneath does not show through it.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), display, IM_COL32(0, 0, 0, 190));
    const int colours = pushInterfaceStyle();
    // The cross in the title bar clears keyPageOpen_ within this call. The rest of the page is
    // still drawn, as Begin must be matched by End and the pushed styles must be popped.
    ImGui::Begin("Controls", &keyPageOpen_,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
    ImGui::TextUnformatted(
        "Look around with the mouse; the wheel switches weapons too. To change a key, click it,\n"
        "then press the new key or mouse button (Esc keeps the old one).");
    ImGui::Separator();
    // Two columns of actions, so the whole list fits a 720-pixel window.
    if (ImGui::BeginTable("keys", 4, ImGuiTableFlags_RowBg)) {
        for (int c = 0; c < 2; ++c) {
            ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthFixed, 250.0f);
            ImGui::TableSetupColumn("Key", ImGuiTableColumnFlags_WidthFixed, 180.0f);
        }
        // Rounded up, so that an odd count fits. With 13 actions there are 7 rows: row 0 holds
        // actions 0 and 7, and row 6 holds action 6 alone. The list thus reads down the left half,
        // then down the right.
        const std::size_t rows = (kKeyActions.size() + 1) / 2;
        for (std::size_t row = 0; row < rows; ++row) {
            ImGui::TableNextRow();
            for (std::size_t i = row; i < kKeyActions.size(); i += rows) {
                ImGui::TableNextColumn();
                ImGui::AlignTextToFramePadding();
                // The label is a string_view, which need not end in a zero byte, so its end is
                // passed along.
                ImGui::TextUnformatted(kKeyActions[i].label.data(),
                                       kKeyActions[i].label.data() + kKeyActions[i].label.size());
                ImGui::TableNextColumn();
                // Dear ImGui identifies a button by its text, and two actions without a key would
                // both read "(none)". The index keeps them apart.
                ImGui::PushID(static_cast<int>(i));
                const bool waiting = rebinding_ == static_cast<int>(i);
                const std::string name = waiting ? "press a key..." : bindingName(bindings_.key(i));
                if (ImGui::Button(name.empty() ? "(none)" : name.c_str(), ImVec2(170.0f, 0.0f)))
                    rebinding_ = static_cast<int>(i);
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    ImGui::Separator();
    if (ImGui::Button("Reset to defaults")) {
        bindings_.resetToDefaults();
        rebinding_ = -1;
    }
    ImGui::SameLine();
    if (ImGui::Button("Close")) keyPageOpen_ = false;
    ImGui::End();
    ImGui::PopStyleColor(colours);
    ImGui::PopStyleVar(2);
    // A closed page must not go on waiting, or the next key pressed in the game would be taken as
    // a binding.
    if (!keyPageOpen_) rebinding_ = -1;
}

// Covers the window with an opaque page that shows the seconds left and a bar. It uses host_
// unchecked, so it may be called only while the host has a video, as drawOverlays makes sure.
void ClientView::drawVideo() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The tighter side decides, so the page fits any window shape: 1920 by 1080 gives 1.5, 1920 by
    // 720 gives 1. Below 0.5 it shrinks no further.
    const float scale = std::max(0.5f, std::min(display.x / 1280.0f, display.y / 720.0f));
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.04f, 0.05f, 0.08f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin(
        "##rewardedVideo", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    auto centred = [&](const char* text, float pixels, float y, ImU32 colour) {
        ImFont* font = fonts_.forSize(pixels);
        fonts_.require(text);
        const ImVec2 s = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text);
        list.AddText(font, pixels, ImVec2((display.x - s.x) * 0.5f, y), colour, text);
    };
    centred("Rewarded video", 40.0f * scale, display.y * 0.16f, IM_COL32(230, 232, 240, 255));
    // Rounded up, so 4.2 seconds left shows 5, and 0 appears only when no time is left.
    const int left = static_cast<int>(std::ceil(host_->secondsLeft()));
    const std::string number = std::to_string(left);
    centred(number.c_str(), 200.0f * scale, display.y * 0.3f, kGold);
    centred("The reward comes when the video has played to the end.", 26.0f * scale,
            display.y * 0.68f, IM_COL32(190, 195, 205, 255));
    // With 4 of 10 seconds left the bar is 0.6 full. The lower limit on the length avoids a
    // division by zero for a video of no length.
    const float progress =
        1.0f - host_->secondsLeft() / std::max(0.001f, host_->settings().videoSeconds);
    const ImVec2 barMin(display.x * 0.2f, display.y * 0.8f);
    const ImVec2 barMax(display.x * 0.8f, display.y * 0.8f + 14.0f * scale);
    list.AddRectFilled(barMin, barMax, IM_COL32(60, 64, 75, 255), 4.0f);
    list.AddRectFilled(barMin, ImVec2(barMin.x + (barMax.x - barMin.x) * progress, barMax.y), kGold,
                       4.0f);
    // The button is 140 wide and starts 170 from the right edge, which leaves a margin of 30, all
    // times the scale.
    ImGui::SetCursorPos(ImVec2(display.x - 170.0f * scale, 24.0f * scale));
    ImGui::SetWindowFontScale(1.3f * scale);
    if (ImGui::Button("Skip", ImVec2(140.0f * scale, 52.0f * scale))) host_->skipVideo();
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

void ClientView::drawNotices() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.2f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.88f);
    // NoInputs lets clicks pass through to the game beneath, and NoFocusOnAppearing keeps a new
    // notice from taking the focus of an open page.
    ImGui::Begin("##notices", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoInputs);
    for (const DesktopHost::Notice& n : host_->notices()) {
        fonts_.require(n.text);
        ImGui::TextUnformatted(n.text.c_str());
    }
    ImGui::End();
}

// Runs at the start of each draw, so a changed setting shows in that frame; the mouse look uses it
// from the next events on.
void ClientView::applySettings(const Runtime& runtime, float realSeconds) {
    settings_ = ClientSettings::read(runtime.store());
    frameRate_.tick(realSeconds);
    sceneRenderer_.setFieldOfViewScale(settings_.fieldOfViewScale());
    if (audio_) audio_->setVolume(settings_.volume);
    // Full screen follows the setting when it changes (F11 switches the window for the session
    // and leaves the setting: the store changes only by the game's own input, as a demo
    // replays it). At start a stored "on" fills the screen; a window started full stays so.
    const bool now = (SDL_GetWindowFlags(window_.handle()) & SDL_WINDOW_FULLSCREEN) != 0;
    // The first call picks the starting point. With "on" stored and a plain window,
    // appliedFullscreen_ becomes false, differs from the setting, and the window is switched
    // below. With "off" stored and a window started full, both are false and it stays full.
    if (!settingsRead_) {
        settingsRead_ = true;
        appliedFullscreen_ = now && settings_.fullscreen;
    }
    // Compares with the setting last applied, not with the window, so a switch made by key is not
    // undone in the next frame.
    if (settings_.fullscreen == appliedFullscreen_) return;
    appliedFullscreen_ = settings_.fullscreen;
    // The window may already be as the setting now asks, say filled by key before the setting was
    // turned on; toggling would then do the opposite.
    if (settings_.fullscreen != now) window_.toggleFullscreen();
}

void ClientView::drawFrameRate() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // 18 pixels in a window 720 high and 27 at 1080, but at least 14, so that it stays readable in
    // a small window.
    const float pixels = std::max(14.0f, display.y / 720.0f * 18.0f);
    ImFont* font = fonts_.forSize(pixels);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.0f fps", frameRate_.perSecond());
    if (n <= 0) return;
    const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text);
    // Measured first, then set back from the lower right corner by its own size and a margin that
    // grows with the letters.
    const ImVec2 at(display.x - size.x - pixels * 0.6f, display.y - size.y - pixels * 0.4f);
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    list.AddRectFilled(ImVec2(at.x - 6.0f, at.y - 3.0f),
                       ImVec2(at.x + size.x + 6.0f, at.y + size.y + 3.0f), IM_COL32(0, 0, 0, 150),
                       4.0f);
    list.AddText(font, pixels, at, IM_COL32(160, 240, 160, 255), text);
}

}  // namespace sl::client
