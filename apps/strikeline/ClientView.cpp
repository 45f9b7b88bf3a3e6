#include "apps/strikeline/ClientView.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "apps/strikeline/AudioPlayer.hpp"
#include "apps/strikeline/DesktopHost.hpp"
#include "apps/strikeline/Gl.hpp"
#include "apps/strikeline/Screenshot.hpp"
#include "apps/strikeline/Window.hpp"
#include "game/flow/SceneNames.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Canvas.hpp"

namespace sl::client {

namespace {

// The game's settings panel: while it shows, the client offers its key-binding page there.
constexpr const char* kSettingsPanel = "settingPanel";
// Where that offer sits on the settings panel, in canvas pixels (centre and size).
constexpr glm::vec2 kKeyBindingButtonAt{640.0f, 270.0f};
constexpr glm::vec2 kKeyBindingButtonSize{300.0f, 44.0f};

constexpr ImU32 kGold = IM_COL32(242, 191, 51, 255);

ImVec2 toIm(glm::vec2 v) {
    return {v.x, v.y};
}

}  // namespace

ClientView::ClientView(Window& window, Log& log, KeyBindings& bindings, DesktopHost* host,
                       AudioPlayer* audio)
    : window_(window),
      log_(log),
      bindings_(bindings),
      host_(host),
      audio_(audio),
      fonts_(log),
      canvasRenderer_(fonts_) {
    // The characters and guns of the menus are pictures of their models.
    canvasRenderer_.setPictureSource([this](std::string_view sprite) -> ImTextureID {
        const GLuint texture = sceneRenderer_.picture(sprite, clock_);
        return texture ? reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture))
                       : nullptr;
    });
    (void)fonts_.rebuildIfNeeded();
    ImGui_ImplOpenGL3_CreateDeviceObjects();
}

ClientView::~ClientView() = default;

glm::vec2 ClientView::windowSize() const {
    const glm::ivec2 s = window_.size();
    return {static_cast<float>(s.x), static_cast<float>(s.y)};
}

Screen ClientView::screenFor(const Runtime& runtime) const {
    const Canvas* canvas = runtime.findComponent<Canvas>();
    return Screen::fit(windowSize(), canvas ? canvas->size : glm::vec2(1280.0f, 720.0f));
}

bool ClientView::pumpEvents(Runtime& runtime, bool playerInput) {
    screen_ = screenFor(runtime);
    runtime.input().setScreenSize(screen_.size);
    // The game captures the mouse for looking around; the window obeys.
    const bool lock = playerInput && runtime.input().pointerLocked() && !blocked();
    if (lock != pointerLocked_) {
        pointerLocked_ = lock;
        SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    }
    // Canvas positions of this screen (a resize reaches the layout in the next frame).
    frame_.rebuild(runtime, screen_);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouse_ = glm::vec2(-1.0f);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
                    requestScreenshot(nextScreenshotPath());
                } else if (playerInput) {
                    handleKey(runtime, e);
                }
                break;
            case SDL_KEYUP:
                if (playerInput) handleKey(runtime, e);
                break;
            case SDL_MOUSEMOTION:
                mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                if (playerInput) handlePointer(runtime, e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                if (playerInput) handlePointer(runtime, e);
                break;
            case SDL_MOUSEWHEEL:
                if (playerInput) handleWheel(runtime, e);
                break;
            default:
                break;
        }
    }
    return open;
}

bool ClientView::blocked() const {
    return (host_ && host_->video()) || keyPageOpen_;
}

void ClientView::handleKey(Runtime& runtime, const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    InputQueue& input = runtime.inputQueue();
    if (e.type == SDL_KEYUP) {
        // A key goes up as the code it went down with, whatever happened since.
        if (const auto held = heldKeys_.find(key); held != heldKeys_.end()) {
            input.releaseKey(held->second);
            heldKeys_.erase(held);
        }
        return;
    }
    if (rebinding_ >= 0) {
        if (key != SDLK_ESCAPE) bindings_.bind(static_cast<std::size_t>(rebinding_), key);
        rebinding_ = -1;
        return;
    }
    if (e.key.repeat || (host_ && host_->video())) return;
    if (keyPageOpen_) {
        if (key == SDLK_ESCAPE) keyPageOpen_ = false;
        return;
    }
    if (ImGui::GetIO().WantCaptureKeyboard) return;
    if (const int code = bindings_.gameCodeFor(key)) {
        input.pressKey(code);
        heldKeys_[key] = code;
    }
}

void ClientView::handlePointer(Runtime& runtime, const SDL_Event& e) {
    InputQueue& input = runtime.inputQueue();
    const glm::vec2 at = frame_.toCanvas(mouse_);
    if (e.type == SDL_MOUSEMOTION) {
        if (pointerLocked_)
            input.look({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
        else
            (void)input.pointerMove(0, at);
        return;
    }
    const int code = e.button.button == SDL_BUTTON_LEFT     ? keycode::kMouseLeft
                     : e.button.button == SDL_BUTTON_RIGHT  ? keycode::kMouseRight
                     : e.button.button == SDL_BUTTON_MIDDLE ? keycode::kMouseMiddle
                                                            : 0;
    if (e.type == SDL_MOUSEBUTTONUP) {
        // Whatever went down goes up, even when an overlay opened meanwhile.
        if (code) input.releaseKey(code);
        if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
            (void)input.pointerUp(0);
            fingerDown_ = false;
        }
        return;
    }
    if (blocked() || ImGui::GetIO().WantCaptureMouse) return;
    if (code) input.pressKey(code);
    // The left button is also a finger on the canvas: buttons, handles and touch controls.
    if (e.button.button == SDL_BUTTON_LEFT && !pointerLocked_)
        fingerDown_ = input.pointerDown(0, at);
}

void ClientView::handleWheel(Runtime& runtime, const SDL_Event& e) {
    if (blocked() || ImGui::GetIO().WantCaptureMouse || e.wheel.y == 0) return;
    // The wheel steps through the weapons like their keys: on with E, back with Q.
    const std::size_t action = e.wheel.y > 0 ? kNextWeaponAction : kPreviousWeaponAction;
    runtime.inputQueue().tapKey(kKeyActions[action].gameCode);
}

void ClientView::draw(const Runtime& runtime, float realSeconds) {
    clock_ += realSeconds;
    if (fonts_.rebuildIfNeeded()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::PushFont(fonts_.uiFont());

    const glm::ivec2 size = window_.size();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The screen as laid out for this frame (a resize shows from the next one).
    frame_.rebuild(runtime, screen_);
    const PixelRect place{static_cast<int>(std::lround(screen_.origin.x)),
                          static_cast<int>(std::lround(static_cast<float>(size.y) -
                                                       screen_.origin.y - screen_.size.y)),
                          static_cast<int>(std::lround(screen_.size.x)),
                          static_cast<int>(std::lround(screen_.size.y))};
    stats_.sceneDrawCalls = sceneRenderer_.draw(runtime, place, clock_);

    PointerLooks looks;
    if (mouse_.x >= 0.0f && !blocked() && !ImGui::GetIO().WantCaptureMouse)
        if (const Button* hovered = frame_.buttonAt(mouse_)) looks.hovered = &hovered->gameObject();
    looks.pressed = runtime.input().pointerState(0).pressed.get();
    canvasRenderer_.draw(frame_, *ImGui::GetBackgroundDrawList(), looks);
    drawOverlays(runtime);

    ImGui::PopFont();
    ImGui::Render();
    glViewport(0, 0, size.x, size.y);
    ImDrawData* data = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    stats_.interfaceDrawCalls = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        stats_.interfaceDrawCalls += data->CmdLists[i]->CmdBuffer.Size;

    if (screenshotFile_) {
        const Status written = writeScreenshot(*screenshotFile_, size.x, size.y);
        screenshotWritten_ = written.ok();
        screenshotError_ = written.error();
        log_.write(written ? "Screenshot: " + screenshotFile_->string()
                           : "Screenshot failed: " + written.error());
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
        const glm::vec2 at = c.viewport.toWindow({extent.x * 0.5f, extent.y * 0.25f});
        CanvasRenderer::drawSpinner(*ImGui::GetForegroundDrawList(), toIm(at),
                                    36.0f * c.viewport.scale, clock_);
    }
    drawKeyBindingButton(runtime);
    if (keyPageOpen_) drawKeyBindingPage();
    if (host_ && host_->video()) drawVideo();
    if (host_ && !host_->notices().empty()) drawNotices();
}

void ClientView::drawKeyBindingButton(const Runtime& runtime) {
    if (keyPageOpen_ || frame_.canvases().empty() || !runtime.findObject(kSettingsPanel)) return;
    const CanvasViewport& v = frame_.canvases().front().viewport;
    const glm::vec2 size = kKeyBindingButtonSize * v.scale;
    const glm::vec2 at = v.toWindow(kKeyBindingButtonAt) - size * 0.5f;
    ImGui::SetNextWindowPos(toIm(at));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.18f, 0.42f, 0.78f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.26f, 0.52f, 0.9f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.13f, 0.3f, 0.56f, 1.0f));
    ImGui::Begin("##keyBindingButton", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::SetWindowFontScale(std::max(0.6f, v.scale) * 1.2f);
    if (ImGui::Button("Key Bindings", toIm(size))) keyPageOpen_ = true;
    ImGui::End();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
}

void ClientView::drawKeyBindingPage() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowBgAlpha(0.97f);
    ImGui::Begin("Key bindings", &keyPageOpen_,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
    ImGui::TextUnformatted("Click a key to change it, then press the new key (Esc keeps it).");
    ImGui::Separator();
    if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthFixed, 200.0f);
        ImGui::TableSetupColumn("Key", ImGuiTableColumnFlags_WidthFixed, 200.0f);
        for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(kKeyActions[i].label.data(),
                                   kKeyActions[i].label.data() + kKeyActions[i].label.size());
            ImGui::TableSetColumnIndex(1);
            ImGui::PushID(static_cast<int>(i));
            const bool waiting = rebinding_ == static_cast<int>(i);
            const char* name = waiting ? "press a key..." : SDL_GetKeyName(bindings_.key(i));
            if (ImGui::Button(*name ? name : "(none)", ImVec2(190.0f, 0.0f)))
                rebinding_ = static_cast<int>(i);
            ImGui::PopID();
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
    if (!keyPageOpen_) rebinding_ = -1;
}

void ClientView::drawVideo() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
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
    const int left = static_cast<int>(std::ceil(host_->secondsLeft()));
    const std::string number = std::to_string(left);
    centred(number.c_str(), 200.0f * scale, display.y * 0.3f, kGold);
    centred("The reward comes when the video has played to the end.", 26.0f * scale,
            display.y * 0.68f, IM_COL32(190, 195, 205, 255));
    const float progress =
        1.0f - host_->secondsLeft() / std::max(0.001f, host_->settings().videoSeconds);
    const ImVec2 barMin(display.x * 0.2f, display.y * 0.8f);
    const ImVec2 barMax(display.x * 0.8f, display.y * 0.8f + 14.0f * scale);
    list.AddRectFilled(barMin, barMax, IM_COL32(60, 64, 75, 255), 4.0f);
    list.AddRectFilled(barMin, ImVec2(barMin.x + (barMax.x - barMin.x) * progress, barMax.y), kGold,
                       4.0f);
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

}  // namespace sl::client
