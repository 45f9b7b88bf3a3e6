/*
 * Checks that the key caps drawn on HUD buttons follow what is visible. The test opens the
 * gameplay scene, builds a CanvasFrame, and asks for the cap of two buttons before and after the
 * settings page is shown.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "apps/strikeline/CanvasFrame.hpp"
#include "apps/strikeline/ClientShortcuts.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"

namespace sl::client {
namespace {

// A key cap goes with a HUD button the player sees: a page open over the HUD hides the caps of
// the buttons it covers, and leaves those it does not cover theirs.
TEST(ClientShortcutsTest, APageOverTheHudHidesTheCapsOfTheButtonsItCovers) {
    auto content = session::loadGameContent(STRIKELINE_CONTENT_DIR);
    ASSERT_TRUE(content) << content.error();
    auto opened = session::Session::open(content.value(), std::nullopt, nullptr);
    ASSERT_TRUE(opened) << opened.error();
    session::Session& session = *opened.value();
    Runtime& rt = session.runtime();
    const Screen screen{{0, 0}, {1280, 720}};
    rt.input().setScreenSize(screen.size);
    // Stored before launch, so the game starts with this progress.
    session.store().setInt("level", 6);
    rt.launch();
    rt.loadScene("GamePlay");
    for (int i = 0; i < 3; ++i) session.frame(60);
    ASSERT_EQ(rt.activeScene()->name(), "GamePlay");

    CanvasFrame frame;
    // Looks the button up among the items of the latest rebuild. Null means either that the button
    // is not drawn or that it has no cap; a wrong path is reported separately, so it cannot pass
    // for a hidden cap.
    const auto capOf = [&](std::string_view path) -> const CanvasShortcut* {
        const GameObject* object = rt.objectAtPath(path);
        EXPECT_NE(object, nullptr) << path;
        for (const CanvasItem& item : frame.items())
            if (item.object == object) return hudCapOf(frame, item);
        return nullptr;
    };
    constexpr std::string_view kHealthPack = "Canvas/GamePlay/UseHealth";
    constexpr std::string_view kPause = "Canvas/GamePlay/Pause";
    frame.rebuild(rt, screen);
    // Both caps must exist first, otherwise the null expected later would prove nothing about the
    // page.
    ASSERT_NE(capOf(kHealthPack), nullptr);
    ASSERT_NE(capOf(kPause), nullptr);

    rt.objectAtPath("Canvas/settingPanel")->setActive(true);
    session.frame(60);
    // The frame does not follow the scene by itself, so it is rebuilt after the page is switched
    // on.
    frame.rebuild(rt, screen);
    EXPECT_EQ(capOf(kHealthPack), nullptr) << "under the settings page";
    EXPECT_NE(capOf(kPause), nullptr) << "beside the settings page";
}

}  // namespace
}  // namespace sl::client
