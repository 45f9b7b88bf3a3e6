#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameTypes.hpp"
#include "runtime/scene/Content.hpp"

namespace {

// Every file under content/ passes the checks scene loading makes, built or not.
TEST(ContentValidationTest, EveryContentFilePassesValidation) {
    const std::filesystem::path dir = STRIKELINE_CONTENT_DIR;
    if (!std::filesystem::exists(dir / "scenes" / "build.json"))
        GTEST_SKIP() << "no " << (dir / "scenes" / "build.json").string() << " yet";
    game::registerGameTypes();
    const sl::Status status = sl::validateContent(dir);
    EXPECT_TRUE(status.ok()) << status.error();
}

}  // namespace
