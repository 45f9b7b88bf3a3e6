#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace sl::client {

// The surfaces the world is drawn with: each a tiling texture made by code, laid over the
// object's own colour (its brightness varies about 1, so the content's colours stay the
// colours a player sees).
enum Surface : int {
    kPlain = 0,
    kGround,   // packed earth with pebbles
    kGrass,    // blades and clumps
    kRoad,     // asphalt with grit
    kPlaster,  // rendered walls
    kBrick,    // brick courses
    kRoof,     // roof tiles
    kWood,     // planks of crates and towers
    kMetal,    // brushed metal of vehicles, barrels and guns
    kCloth,    // woven cloth of uniforms
    kSurfaceCount
};

inline constexpr int kSurfaceSize = 128;  // texels along each side

// The RGB texels of `surface`, kSurfaceSize x kSurfaceSize, rows from the bottom; the same
// every time (no randomness beyond a fixed hash).
std::vector<std::uint8_t> makeSurfaceTexture(Surface surface);

// The surface an object of this name is drawn with (its own name, then its parent's): ground,
// walls, roofs, crates, vehicles and so on by the names the content gives them; kPlain for
// anything else.
Surface surfaceForName(std::string_view name, std::string_view parentName);

}  // namespace sl::client
