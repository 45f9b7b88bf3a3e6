/*
 * Checks the shapes and surfaces the client draws without opening a window: posed figures,
 * generated textures, and the look chosen for a level. Figures are posed into a list of parts,
 * each with its own matrix, and measured from those matrices. The textures are checked through
 * their bytes, and the name and level rules through small tables of expected answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "apps/strikeline/FigureModel.hpp"
#include "apps/strikeline/SceneRenderer.hpp"
#include "apps/strikeline/SurfaceTextures.hpp"

namespace sl::client {
namespace {

// The lowest and highest points of a posed figure's solids (their unit boxes' corners).
struct Span {
    float low = 1e9f, high = -1e9f;
};
// A matrix like these takes a box to a box, so its extreme heights lie at the eight corners. For a
// rounder solid inside the box the result is an outer bound. An empty list leaves low above high,
// which the height checks would reject.
Span spanOf(const std::vector<ModelPart>& parts) {
    Span s;
    for (const ModelPart& p : parts)
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    const float h = (p.model * glm::vec4(x, y, z, 1.0f)).y;
                    s.low = std::min(s.low, h);
                    s.high = std::max(s.high, h);
                }
    return s;
}

// The identity matrix puts the figure at the origin, so heights can be read directly with the
// ground at 0.
std::vector<ModelPart> posed(FigureKind kind, FigurePose pose, int variant = 0) {
    std::vector<ModelPart> parts;
    poseFigure(figureLook(kind, variant), pose, glm::mat4(1.0f), parts);
    return parts;
}

TEST(FigureModel, StandsOnItsFeetAtItsHeightAndLiesDownInDeath) {
    // The hit boxes the rules use: a soldier's head at 1.6, the brute's at 1.7, both feet on
    // the ground; the drawn figure must stand where they are.
    struct Case {
        FigureKind kind;
        float height;
    };
    for (const Case c : {Case{FigureKind::Soldier, 1.8f}, Case{FigureKind::Zombie, 1.76f},
                         Case{FigureKind::Brute, 1.98f}}) {
        const Span standing = spanOf(posed(c.kind, {}));
        EXPECT_NEAR(standing.low, 0.0f, 0.08f) << "feet on the ground";
        EXPECT_NEAR(standing.high, c.height, 0.12f) << "head at the figure's height";

        FigurePose dead;
        dead.clip = Clip::Death;
        dead.seconds = 0.1f;
        // A tenth of a second into the fall a soldier must still reach above 1.8 * 0.7 = 1.26, so
        // the death is a movement and not a jump to the lying pose.
        EXPECT_GT(spanOf(posed(c.kind, dead)).high, c.height * 0.7f) << "still falling";
        // Long enough for the fall to be over; the same bounds then hold for all three kinds.
        dead.seconds = 3.0f;
        const Span lying = spanOf(posed(c.kind, dead));
        EXPECT_LT(lying.high, 0.8f) << "lies on the ground";
        EXPECT_GT(lying.low, -0.3f) << "not sunk into it";
    }
}

TEST(FigureModel, LegsMoveWithTheDistanceWalkedAndTheCharactersDiffer) {
    FigurePose a;
    a.clip = Clip::Walk;
    FigurePose b = a;
    // Only the stride differs between the two poses, with the clip's time unchanged, so any
    // movement comes from the distance walked.
    b.stride = 0.4f;
    const auto first = posed(FigureKind::Soldier, a), later = posed(FigureKind::Soldier, b);
    // The loop pairs parts by index, which needs both poses to give the same number of them.
    ASSERT_EQ(first.size(), later.size());
    float moved = 0.0f;
    // Column 3 of a model matrix is its translation, so this finds the largest shift of any part's
    // centre. A part that only turns in place adds nothing.
    for (std::size_t i = 0; i < first.size(); ++i)
        moved = std::max(moved, glm::length(glm::vec3(first[i].model[3] - later[i].model[3])));
    EXPECT_GT(moved, 0.1f) << "a step moves a limb by a hand's width at least";

    // Each of the five characters differs from every other in build, colours or gear.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) {
            const FigureLook p = figureLook(FigureKind::Hero, i),
                             q = figureLook(FigureKind::Hero, j);
            EXPECT_TRUE(p.top != q.top || p.headgear != q.headgear || p.build != q.build)
                << i << " and " << j;
            EXPECT_GT(glm::length(p.top - q.top), 0.1f) << i << " and " << j << ": own colours";
        }
}

TEST(SurfaceTextures, EachSurfaceVariesAboutTheContentsOwnColour) {
    for (int s = kGround; s < kSurfaceCount; ++s) {
        const auto texels = makeSurfaceTexture(static_cast<Surface>(s));
        // Three bytes per texel, in a square of kSurfaceSize on each side.
        ASSERT_EQ(texels.size(), static_cast<std::size_t>(kSurfaceSize * kSurfaceSize * 3));
        double sum = 0.0;
        int low = 255, high = 0;
        for (std::uint8_t t : texels) {
            sum += t;
            // The explicit int is needed because the texel is a std::uint8_t and std::min cannot
            // deduce one type from the two.
            low = std::min<int>(low, t);
            high = std::max<int>(high, t);
        }
        // Stored halved: 128 is the content's colour unchanged.
        EXPECT_NEAR(sum / static_cast<double>(texels.size()), 128.0, 25.0) << "surface " << s;
        EXPECT_GT(high - low, 15) << "surface " << s << " has a pattern";
        // Made a second time and compared byte for byte, so the pattern may not depend on a clock
        // or on a random state carried between calls.
        EXPECT_EQ(texels, makeSurfaceTexture(static_cast<Surface>(s))) << "the same every time";
    }
    // The parent can decide where the name alone does not: "Body" is metal under Car1 and plain
    // under Soldier. Numbered names such as Fence2 and Crate4 must match as well.
    struct Named {
        const char* name;
        const char* parent;
        Surface surface;
    };
    for (const Named n : {Named{"Ground", "Level03", kGround}, Named{"Fence2", "Level03", kBrick},
                          Named{"Roof", "Building1", kRoof}, Named{"Crate4", "Level03", kWood},
                          Named{"Body", "Car1", kMetal}, Named{"Body", "Soldier", kPlain},
                          Named{"Target", "", kPlain}})
        EXPECT_EQ(surfaceForName(n.name, n.parent), n.surface) << n.name << " of " << n.parent;
}

// Checks both ends of each range, where an off-by-one would show: 1 to 8, 9 to 16 and 17 to 24 are
// eight levels each, with 0 and 25 standing alone.
TEST(LookMode, LevelsFallIntoTheirModes) {
    EXPECT_EQ(lookModeForLevel(0), LookMode::Yard);
    EXPECT_EQ(lookModeForLevel(1), LookMode::Compound);
    EXPECT_EQ(lookModeForLevel(8), LookMode::Compound);
    EXPECT_EQ(lookModeForLevel(9), LookMode::Battle);
    EXPECT_EQ(lookModeForLevel(16), LookMode::Battle);
    EXPECT_EQ(lookModeForLevel(17), LookMode::Survival);
    EXPECT_EQ(lookModeForLevel(24), LookMode::Survival);
    EXPECT_EQ(lookModeForLevel(25), LookMode::Finale);
}

}  // namespace
}  // namespace sl::client
