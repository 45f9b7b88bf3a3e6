// Scene and template files with arbitrary text, through the JSON reader, the loader and its
// checks; a scene that passes them is also loaded into a runtime and run for a frame.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzWorld.hpp"
#include "runtime/scene/SceneFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sl::fuzz::content();  // the game's types registered
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)sl::parseJsonText(text, "fuzz.json");
    const sl::TemplateLibrary none;
    (void)sl::parseTemplateFile(text, "fuzz.json", none);
    auto scene = sl::parseSceneFile(text, "fuzz.json", none);
    if (scene) {
        sl::Content built = sl::fuzz::content();
        built.catalogue = sl::SceneCatalogue();
        built.catalogue.add("Fuzz", sl::sceneBuilder(std::move(scene).value()));
        auto session = sl::session::Session::open(built, std::nullopt, nullptr);
        if (session) {
            session.value()->runtime().launch();
            session.value()->frame(sl::fuzz::kFps);
        }
    }
    return 0;
}
